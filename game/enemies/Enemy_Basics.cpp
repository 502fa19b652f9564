#include "game/enemies/Enemy_Basics.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>

namespace game {

using engine::Vector3;

namespace {
constexpr const char* kName = "Enemy_Basics";
}

void Enemy_Basics::onStart() {
    storeReferences();
    viewMesh = std::make_shared<engine::Mesh>("ablublé");
    viewMesh->markDynamic();
    if (viewMeshFilter) viewMeshFilter->setMesh(viewMesh);
}

void Enemy_Basics::storeReferences() {
    if (auto* body = getComponent<engine::Rigidbody>()) rb = body;
    anim = getComponent<engine::Animator>();
    agent = getComponent<engine::NavMeshAgent>();
    player = world().findWithTag("Player");
    if (!player) engine::log::configFault(gameObject()->path(), kName, "no object tagged \"Player\"");
    if (!agent) engine::log::configFault(gameObject()->path(), kName, "no NavMeshAgent");
    if (!anim) engine::log::configFault(gameObject()->path(), kName, "no Animator");
}

void Enemy_Basics::onFrame() {
    Movement();
    fov();
}

void Enemy_Basics::onLateFrame() {
    // The cone is only something to look at: its rays are cast on frames that are drawn.
    auto* render = world().findSystem<engine::RenderSystem>();
    if (render && render->drawsThisFrame()) drawFieldOfView();
}

void Enemy_Basics::Movement() {
    if (!player || !agent || !anim) return;  // reported when the references were taken
    float d = Vector3::distance(transform().position(), player->transform().position());
    if (d < visionDistance && canIFollow)
        agent->setDestination(player->transform().position());
    else
        patrol();

    bool moving = agent->velocity().magnitude() > 0.2f;
    if (!moving && rb) moving = rb->velocity().magnitude() > 0.2f;
    if (moving) {
        anim->setBool("Walking", true);
        walkFeel.invoke();
    } else {
        anim->setBool("Walking", false);
    }
}

void Enemy_Basics::patrol() {
    // The timer starts at 0, so the first patrol frame picks a point at once. Later, a timer at
    // -0.02 with a new wait of 5 becomes 4.98.
    timerPatrol -= world().time().deltaTime();
    if (timerPatrol > 0.0f) {
        agent->setDestination(randomPos);
        return;
    }
    // A whole number of seconds, 4 to 7; the overshoot below zero carries over.
    timerBetwinPatrol = static_cast<float>(world().random().rangeInclusive(4, 7));
    randomPos = randomizePos();
    timerPatrol += timerBetwinPatrol;
    agent->setDestination(randomPos);
}

Vector3 Enemy_Basics::randomizePos() {
    Vector3 r = world().random().insideUnitSphere();
    Vector3 p = transform().position();
    // The point is taken around the current position, so the enemy drifts instead of circling a
    // home. The sphere's vertical part is dropped to keep the height; a sample x of 0.4 moves the
    // target 3 units along x.
    return {p.x + 7.5f * r.x, p.y, p.z + 7.5f * r.z};
}

void Enemy_Basics::fov() {
    auto& physics = world().system<engine::PhysicsWorld>();
    Vector3 pos = transform().position();
    chasing = false;
    physics.overlapSphere(pos, radius, seen, playerMask);
    if (seen.empty()) return;
    Vector3 toTarget = seen.front()->transform().position() - pos;
    if (Vector3::angle(transform().forward(), toTarget) >= fovAngle * 0.5f) return;
    float dist = toTarget.magnitude();
    chasing = !physics.raycast(pos, toTarget.normalized(), dist, obstacleMask).has_value();
}

Enemy_Basics::viewCastInfo Enemy_Basics::ViewCast(float globalAngle) {
    Vector3 dir = Vector3::fromHeading(globalAngle);
    Vector3 pos = transform().position();
    auto hit = world().system<engine::PhysicsWorld>().raycast(pos, dir, radius, obstacleMask);
    if (hit) return viewCastInfo(true, hit->point, hit->distance, globalAngle);
    // A miss still yields a point, at full radius, so the cone keeps its outline where nothing
    // blocks it.
    return viewCastInfo(false, pos + dir * radius, radius, globalAngle);
}

void Enemy_Basics::drawFieldOfView() {
    if (!viewMesh) return;
    // Values set by code past the loader's ranges still cost at most kMaxViewRays rays.
    const int n = std::min(engine::mathf::roundToInt(fovAngle * meshResolution), kMaxViewRays);
    if (n <= 0) {
        // No ray to cast: an empty cone rather than a triangle list of negative length.
        viewMesh->clear();
        return;
    }
    float step = fovAngle / static_cast<float>(n);
    float yaw = transform().eulerAngles().y;
    // The cone is redrawn in place every frame: the vertex array keeps its storage, and the
    // fan of triangles is rebuilt only when the number of rays changed.
    const size_t vertexCount = static_cast<size_t>(n) + 1, indexCount = static_cast<size_t>(3 * (n - 1));
    std::vector<Vector3>& vertices = viewMesh->editVertices();
    const bool sameFan = vertices.size() == vertexCount && viewMesh->triangles().size() == indexCount;
    vertices.resize(vertexCount);
    vertices[0] = Vector3::zero();
    const engine::Matrix4x4 toLocal = transform().worldToLocalMatrix();  // once, not per ray
    for (int i = 0; i < n; ++i) {
        viewCastInfo cast = ViewCast(yaw - fovAngle / 2.0f + step * static_cast<float>(i));
        vertices[static_cast<size_t>(i) + 1] = toLocal.multiplyPoint3x4(cast.point);
    }
    viewMesh->markModified();
    if (!sameFan) {
        std::vector<int> triangles(indexCount);
        for (int i = 0; i < n - 1; ++i) {
            triangles[static_cast<size_t>(3 * i)] = 0;
            triangles[static_cast<size_t>(3 * i + 1)] = i + 1;
            triangles[static_cast<size_t>(3 * i + 2)] = i + 2;
        }
        viewMesh->setTriangles(std::move(triangles));
    }
    viewMesh->recalculateNormals();
    viewMesh->recalculateBounds();
}

}  // namespace game
