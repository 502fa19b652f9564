// One enemy's behaviour: chases the player's car within its pursuit range,
// otherwise wanders to random nearby points; drives its walk animation from its
// speed and redraws its vision cone, cut short by obstacles, after all frame work.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"
#include "platform/core/Layers.h"
#include "platform/math/Vector3.h"

#include <memory>
#include <vector>

namespace engine {
class Animator;
class Collider;
class Mesh;
class MeshFilter;
class NavMeshAgent;
class Rigidbody;
}  // namespace engine

namespace game {

class Enemy_Basics : public engine::Component {
  public:
    // The result of one vision ray.
    struct viewCastInfo {
        bool hit;
        engine::Vector3 point;
        float dst;
        float angle;
        viewCastInfo(bool _hit, engine::Vector3 _point, float _dst, float _angle)
            : hit(_hit), point(_point), dst(_dst), angle(_angle) {}
    };

    engine::EventHook walkFeel;
    // Editor values; a scene that leaves one out gets false or 0.
    bool canIFollow = false;
    float visionDistance = 0.0f;
    float radius = 0.0f;
    float fovAngle = 0.0f;        // degrees, 0..360
    float meshResolution = 0.0f;  // view-cone rays per degree, 0..kMaxRaysPerDegree
    // The view cone casts fovAngle * meshResolution rays a frame: at most 360 * 4 = 1440.
    static constexpr float kMaxRaysPerDegree = 4.0f;
    static constexpr int kMaxViewRays = 1440;
    engine::LayerMask playerMask;
    engine::LayerMask obstacleMask;
    engine::Ref<engine::MeshFilter> viewMeshFilter;

    void onStart() override;
    void onFrame() override;
    void onLateFrame() override;

    viewCastInfo ViewCast(float globalAngle);

    bool Chasing() const { return chasing; }
    float TimerPatrol() const { return timerPatrol; }
    float TimerBetwinPatrol() const { return timerBetwinPatrol; }
    engine::Vector3 RandomPos() const { return randomPos; }
    engine::Mesh* ViewMesh() const { return viewMesh.get(); }

  private:
    void storeReferences();
    void Movement();
    void patrol();
    engine::Vector3 randomizePos();
    void fov();
    void drawFieldOfView();

    float timerBetwinPatrol = 0.0f;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::GameObject> player;
    bool chasing = false;
    std::shared_ptr<engine::Mesh> viewMesh;
    std::vector<engine::Collider*> seen;  // fov()'s query result, kept to reuse its storage
    float timerPatrol = 0.0f;
    engine::Vector3 randomPos;
};

}  // namespace game
