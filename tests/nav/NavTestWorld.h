// A small navigation fixture: a world with a surface baked from boxes and ground
// given as geometry, agents spawned by position, and frame stepping.
#pragma once

#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavRegistration.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/Registry.h"

#include <functional>
#include <string>

namespace navtest {

using engine::Matrix4x4;
using engine::NavMeshAgent;
using engine::NavMeshSourceGeometry;
using engine::Quaternion;
using engine::Vector3;

inline constexpr float kDt = 1.0f / 60.0f;

// A box of 'size' standing on the ground (y = 0) with its footprint centred on (x, z).
inline void addBlock(NavMeshSourceGeometry& g, float x, float z, const Vector3& size, float yaw = 0.0f) {
    g.addBox(Matrix4x4::trs({x, size.y * 0.5f, z}, Quaternion::euler(0, yaw, 0), Vector3::one()), size);
}

// 40 x 40 m ground with a 20 m wall across z = 0 (x from -10 to 10, 1 m thick).
inline NavMeshSourceGeometry wallScene() {
    NavMeshSourceGeometry g;
    g.addGround({0, 0, 0}, 40, 40);
    addBlock(g, 0, 0, {20, 2, 1});
    return g;
}

struct NavWorld {
    engine::World world;
    engine::NavMeshSurface* surface = nullptr;

    NavWorld() {
        static bool registered = false;
        if (!registered) engine::registerNavComponents(engine::ComponentRegistry::instance());
        registered = true;
    }

    // Bakes from the geometry through a NavMeshSurface (as a loaded scene would).
    void bake(const NavMeshSourceGeometry& g, std::function<void(engine::NavMeshSurface&)> tweak = {}) {
        engine::GameObject* o = world.createObject("Surface");
        surface = o->addComponent<engine::NavMeshSurface>();
        surface->extraGeometry() = g;
        if (tweak) tweak(*surface);
        world.flushStarts();
        world.notifySceneLoaded();
    }

    NavMeshAgent* agent(const std::string& name, const Vector3& at, float radius = 0.5f) {
        engine::GameObject* o = world.createObject(name);
        o->transform().setPosition(at);
        auto* a = o->addComponent<NavMeshAgent>();
        a->radius = radius;
        return a;
    }

    // Steps frames until 'done' holds or 'seconds' pass; calls 'each' after every frame.
    bool run(float seconds, const std::function<bool()>& done = {}, const std::function<void()>& each = {}) {
        const int frames = static_cast<int>(seconds / kDt);
        for (int i = 0; i < frames; ++i) {
            world.tick(kDt);
            if (each) each();
            if (done && done()) return true;
        }
        return !done;
    }
};

inline Vector3 pos(const NavMeshAgent* a) {
    return a->gameObject()->transform().position();
}

inline float flatDistance(const Vector3& a, const Vector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

}  // namespace navtest
