// How grinding looks and feels, on the player's car: each grinding wheel (a WheelDestroy
// with a "Sparks" ParticleSystem child) throws sparks from where it meets the prop, along the
// way its rim moves there (the tangent of its spin) and away from the prop, at a rate that
// grows with the grinding force; and the main camera shakes by an amount that grows with the
// wheels' summed force, from a small floor (nothing while no wheel grinds). Emission follows the latest
// physics step, so the sparks stop the frame the grinding does (those in the air finish their life). The
// shake is the camera's view offset (Camera.viewOffset), so it never fights the follow camera; this component
// takes back what it added before adding the next offset.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace engine {
class Camera;
class ParticleSystem;
}  // namespace engine

namespace game {

class WheelDestroy;

class GrindFeel : public engine::Component {
  public:
    float sparksWhileGrinding = 150.0f;  // sparks per second from a wheel that grinds at all
    float sparksPerForce = 60.0f;        // more per second for each unit of grinding force
    float maxSparks = 450.0f;            // per wheel and second
    float throwAway = 0.6f;              // how much the throw leans away from the prop (0: tangent only)
    float throwUp = 0.35f;               // and upwards
    float shakeWhileGrinding = 0.02f;    // metres of shake while any wheel grinds, however softly
    float shakePerForce = 0.015f;        // more for each unit of the wheels' summed force
    float maxShake = 0.12f;              // metres
    float shakeFrequency = 30.0f;        // offset changes per second

    // The shake amplitude of the latest frame (0 while nothing grinds).
    float shake() const { return shake_; }
    // Wheels grinding in the latest frame.
    int grindingWheels() const { return grindingWheels_; }

    // Sparks per second for a wheel grinding with this force (none when it does not grind).
    float sparkRate(bool grinding, float force) const;
    // Shake amplitude while 'wheels' wheels grind with this summed force (0 for no wheel).
    float shakeFor(int wheels, float summedForce) const;
    // The direction a wheel at 'centre' spinning about 'axle' throws sparks from 'contact'
    // while the car moves at 'velocity': the rim's motion there, leaned away from the contact
    // and upwards; straight back against the motion when the contact lies on the axle.
    engine::Vector3 throwDirection(const engine::Vector3& centre, const engine::Vector3& contact,
                                   const engine::Vector3& axle, const engine::Vector3& velocity) const;

    void onActivate() override;
    void onDeactivate() override;
    void onLateFrame() override;

  private:
    struct Wheel {
        engine::Ref<WheelDestroy> grinder;
        engine::Ref<engine::ParticleSystem> sparks;
        float owed = 0.0f;  // sparks due but not yet emitted (fractions of one)
    };
    void collectWheels();
    void applyShake(float amplitude);
    float random01();

    std::vector<Wheel> wheels_;
    engine::Ref<engine::Camera> camera_;
    engine::Vector3 shakeOffset_;   // what this component added to the camera's view offset
    engine::Vector3 shakeWritten_;  // the view offset it left
    engine::Vector3 shakeAim_;      // the current random offset, held until the next change
    engine::Vector3 lastPosition_;  // the car's, for its motion between frames
    bool hadPosition_ = false;
    float shake_ = 0.0f;
    float nextChange_ = 0.0f;
    int grindingWheels_ = 0;
    uint32_t rng_ = 0x2545f491u;
};

}  // namespace game
