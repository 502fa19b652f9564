#include "app/autoplay/Router.h"

#include "app/autoplay/Sight.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/math/IntCast.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <queue>
#include <string>

namespace app::autoplay {

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kRoom = 0.1f;        // kept between the car's body and the scenery
constexpr float kClimb = 0.35f;      // metres above the ground the car drives over (kerbs, pads)
constexpr double kCellLife = 3.0;    // seconds a cell's look at the scenery stays good (gates move)
constexpr int kMaxExpanded = 60000;  // cells a search may expand
constexpr int kMaxCells = 160000;
constexpr float kAvoidMargin = 2.0f;  // the car's half length, and a little more

// Whether the segment a-b (on the ground plane) crosses the box around c with half sizes e.
bool segmentCrossesBox(const Vector3& a, const Vector3& b, const Vector3& c, float ex, float ez) {
    float t0 = 0.0f, t1 = 1.0f;
    const float d[2] = {b.x - a.x, b.z - a.z}, o[2] = {a.x - c.x, a.z - c.z}, e[2] = {ex, ez};
    for (int k = 0; k < 2; ++k) {
        if (std::fabs(d[k]) < 1e-6f) {
            if (std::fabs(o[k]) > e[k]) return false;
            continue;
        }
        float lo = (-e[k] - o[k]) / d[k], hi = (e[k] - o[k]) / d[k];
        if (lo > hi) std::swap(lo, hi);
        t0 = std::max(t0, lo);
        t1 = std::min(t1, hi);
        if (t0 > t1) return false;
    }
    return true;
}

bool under(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// Scenery that stays where it is: not the car, not the ground, not a body that moves.
bool isScenery(const engine::Collider& c, const Sight& sight) {
    const GameObject* o = c.gameObject();
    if (under(o, sight.car.get())) return false;
    static const int groundLayer = engine::layers::indexOf("Ground");
    if (groundLayer >= 0 && o->layer() == groundLayer) return false;
    for (const GameObject* p = o; p; p = p->parent())
        if (p->compareTag("Ground")) return false;
    if (engine::Rigidbody* rb = c.attachedRigidbody(); rb && !rb->isKinematic()) return false;
    return true;
}

bool isProp(const GameObject* o, const Sight& sight) {
    for (const auto& s : sight.things)
        if (s.kind == Kind::Prop && under(o, s.object.get())) return true;
    return false;
}

}  // namespace

bool Router::avoided(const Vector3& p) const {
    for (const Seen& z : avoid_)
        if (std::fabs(p.x - z.position.x) <= z.extents.x + kAvoidMargin &&
            std::fabs(p.z - z.position.z) <= z.extents.z + kAvoidMargin)
            return true;
    return false;
}

Vector3 Router::sightCar(const Sight& sight) {
    return sight.carPosition;
}

void Router::reset() {
    grid_ = Grid();
    measured_ = nullptr;
    rayHeight_.reset();
}

void Router::findGround(engine::World& world) {
    bool any = false;
    float top = 0.0f;
    for (GameObject* g : world.findAllWithTag("Ground"))
        for (auto* c : g->getComponentsInChildren<engine::Collider>()) {
            top = any ? std::max(top, c->bounds().max().y) : c->bounds().max().y;
            any = true;
        }
    if (any) rayHeight_ = top + 0.8f;
}

bool Router::clearLine(engine::World& world, const Sight& sight, const Vector3& from, const Vector3& to,
                       const GameObject* goal) const {
    auto& physics = world.system<engine::PhysicsWorld>();
    Vector3 d = to - from;
    d.y = 0.0f;
    const float len = d.magnitude();
    if (len < 1e-3f) return true;
    for (const Seen& z : avoid_)
        if (segmentCrossesBox(from, to, z.position, z.extents.x + kAvoidMargin, z.extents.z + kAvoidMargin))
            return false;
    // Wrecks other than the goal, widened by the car as on the grid, so both agree.
    for (const auto& s : sight.things)
        if (s.kind == Kind::Prop && s.object.get() != goal &&
            segmentCrossesBox(from, to, s.position, s.extents.x + half_.x, s.extents.z + half_.y))
            return false;
    d = d / len;
    // A wreck is driven into; the solid parts of a zone (a pump, a post) are driven round.
    const bool ramming = goal && isProp(goal, sight);
    const Vector3 side(d.z, 0.0f, -d.x);
    const float w = half_.x;
    for (float off : {0.0f, -w, w, -0.5f * w, 0.5f * w}) {
        // At the height of the car's body on the ground, whether or not the car is in the air.
        Vector3 o = from + side * off;
        o.y = rayHeight_ ? *rayHeight_ : from.y + 0.2f;
        // Through the car's own colliders, the goal's and anything that moves.
        float left = len;
        for (int hops = 0; hops < 16 && left > 0.0f; ++hops) {
            auto hit = physics.raycast(o, d, left);
            if (!hit || !hit->collider) break;
            const bool passable =
                (ramming && under(hit->collider->gameObject(), goal)) || !isScenery(*hit->collider, sight);
            if (!passable) return false;
            const float step = hit->distance + 0.05f;
            o = o + d * step;
            left -= step;
        }
    }
    return true;
}

void Router::measureCar(const Sight& sight) {
    GameObject* car = sight.car.get();
    if (!car) return;
    engine::Bounds body;
    bool any = false;
    for (auto* c : car->getComponents<engine::Collider>()) {
        if (c->isTrigger() || !c->enabled()) continue;
        if (!any)
            body = c->bounds();
        else
            body.encapsulate(c->bounds());
        any = true;
    }
    // The body turns with the drive direction, so the way it needs is as wide as the body is
    // across: the narrower side of its bounds, the least seen (the bounds of a turned body are
    // wider than the body).
    if (!any) return;
    if (measured_ != car) {
        measured_ = car;
        halfWidth_ = 1e30f;
    }
    halfWidth_ = std::min(halfWidth_, std::min(body.extents.x, body.extents.z));
    half_ = {halfWidth_ + kRoom, halfWidth_ + kRoom};
}

void Router::ensureGrid(engine::World& world, const Sight& sight) {
    if (grid_.valid()) return;
    const Vector3 car = sight.carPosition;
    engine::Bounds area(Vector3(car.x, 0.0f, car.z), Vector3(200.0f, 0.0f, 200.0f));
    bool any = false;
    for (GameObject* g : world.findAllWithTag("Ground"))
        for (auto* c : g->getComponentsInChildren<engine::Collider>()) {
            if (!any)
                area = c->bounds();
            else
                area.encapsulate(c->bounds());
            any = true;
        }
    Grid g;
    const Vector3 mn = area.min(), mx = area.max();
    while ((mx.x - mn.x) / g.cell * (mx.z - mn.z) / g.cell > kMaxCells) g.cell *= 1.5f;
    g.x0 = mn.x;
    g.z0 = mn.z;
    g.nx = std::max(1, engine::mathf::clampCast<int>(std::ceil((mx.x - mn.x) / g.cell)));
    g.nz = std::max(1, engine::mathf::clampCast<int>(std::ceil((mx.z - mn.z) / g.cell)));
    g.y = (rayHeight_ ? *rayHeight_ - 0.8f : car.y - 0.6f) + 1.0f;
    g.solid.assign(static_cast<size_t>(g.nx) * g.nz, 0);
    g.seenAt.assign(static_cast<size_t>(g.nx) * g.nz, -1e30);
    grid_ = std::move(g);
}

bool Router::solidAt(engine::World& world, const Sight& sight, int k, double now) {
    Grid& g = grid_;
    if (now - g.seenAt[k] <= kCellLife) return g.solid[k] != 0;
    const int i = k % g.nx, j = k / g.nx;
    const Vector3 c(g.x0 + (i + 0.5f) * g.cell, g.y, g.z0 + (j + 0.5f) * g.cell);
    bool solid = false;
    for (engine::Collider* col : world.system<engine::PhysicsWorld>().overlapSphere(c, half_.x)) {
        if (!isScenery(*col, sight) || isProp(col->gameObject(), sight)) continue;
        // Floors and kerbs the car drives over are not in the way.
        if (col->bounds().max().y < g.y - 1.0f + kClimb) continue;
        solid = true;
        break;
    }
    g.solid[k] = solid ? 1 : 0;
    g.seenAt[k] = now;
    return solid;
}

std::optional<std::vector<Vector3>> Router::gridPath(engine::World& world, const Sight& sight,
                                                     const Vector3& to, const GameObject* goal) {
    ensureGrid(world, sight);
    const Grid& g = grid_;
    const double now = world.time().time();
    auto cellOf = [&](const Vector3& p, int& i, int& j) {
        i = engine::mathf::clampCast<int>(std::floor((p.x - g.x0) / g.cell));
        j = engine::mathf::clampCast<int>(std::floor((p.z - g.z0) / g.cell));
    };
    auto centre = [&](int i, int j) {
        return Vector3(g.x0 + (i + 0.5f) * g.cell, 0.0f, g.z0 + (j + 0.5f) * g.cell);
    };
    // Wrecks other than the goal block the cells under their footprint, widened by the car, and
    // so do the zones to keep out of.
    const int n = g.nx * g.nz;
    marks_.assign(n, 0);
    auto stamp = [&](const Vector3& c, float ex, float ez) {
        int i0, j0, i1, j1;
        cellOf(c - Vector3(ex, 0, ez), i0, j0);
        cellOf(c + Vector3(ex, 0, ez), i1, j1);
        for (int j = std::max(0, j0); j <= std::min(g.nz - 1, j1); ++j)
            for (int i = std::max(0, i0); i <= std::min(g.nx - 1, i1); ++i) {
                const Vector3 p = centre(i, j);
                if (std::fabs(p.x - c.x) < ex && std::fabs(p.z - c.z) < ez) marks_[j * g.nx + i] = 1;
            }
    };
    const Seen* goalSeen = nullptr;
    for (const auto& s : sight.things) {
        if (s.object.get() == goal) goalSeen = &s;
        if (s.kind == Kind::Prop && s.object.get() != goal)
            stamp(s.position, s.extents.x + half_.x, s.extents.z + half_.y);
    }
    for (const Seen& z : avoid_) stamp(z.position, z.extents.x + kAvoidMargin, z.extents.z + kAvoidMargin);
    auto blocked = [&](int k) { return marks_[k] != 0 || solidAt(world, sight, k, now); };
    // A wreck is reached when the car is against it; a zone when the car is at its middle.
    auto isGoal = [&](int i, int j) {
        const Vector3 c = centre(i, j);
        if (goalSeen && goalSeen->kind == Kind::Prop) {
            const float m = half_.x + 1.0f + g.cell * 0.5f;
            return std::fabs(c.x - goalSeen->position.x) <= goalSeen->extents.x + m &&
                   std::fabs(c.z - goalSeen->position.z) <= goalSeen->extents.z + m;
        }
        return std::fabs(c.x - to.x) <= g.cell && std::fabs(c.z - to.z) <= g.cell;
    };
    int si, sj;
    cellOf(sight.carPosition, si, sj);
    if (!g.inside(si, sj)) return std::nullopt;
    cost_.assign(n, 1e30f);
    from_.assign(n, -1);
    std::vector<float>& cost = cost_;
    std::vector<int>& from = from_;
    int ti, tj;
    cellOf(to, ti, tj);
    auto h = [&](int i, int j) {
        const float dx = std::fabs(static_cast<float>(i - ti)), dz = std::fabs(static_cast<float>(j - tj));
        return (std::max(dx, dz) + 0.4142f * std::min(dx, dz)) * g.cell;
    };
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    const int start = sj * g.nx + si;
    cost[start] = 0.0f;
    open.push({h(si, sj), start});
    int found = -1;
    int expanded = 0;
    while (!open.empty() && ++expanded < kMaxExpanded) {
        auto [f, k] = open.top();
        open.pop();
        const int i = k % g.nx, j = k / g.nx;
        if (f > cost[k] + h(i, j) + 1e-3f) continue;
        if (isGoal(i, j)) {
            found = k;
            break;
        }
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                if (!di && !dj) continue;
                const int ni = i + di, nj = j + dj;
                if (!g.inside(ni, nj)) continue;
                const int nk = nj * g.nx + ni;
                // A car pressed against something starts in blocked cells: it may leave them.
                const bool escaping =
                    std::hypot(static_cast<float>(ni - si), static_cast<float>(nj - sj)) * g.cell < 2.5f;
                if (!escaping && !isGoal(ni, nj) && blocked(nk)) continue;
                // No cutting corners between two blocked cells.
                if (!escaping && di && dj && (blocked(j * g.nx + ni) || blocked(nj * g.nx + i))) continue;
                const float c = cost[k] + (di && dj ? 1.4142f : 1.0f) * g.cell;
                if (c < cost[nk]) {
                    cost[nk] = c;
                    from[nk] = k;
                    open.push({c + h(ni, nj), nk});
                }
            }
    }
    if (found < 0) return std::nullopt;
    std::vector<Vector3> path;
    for (int k = found; k >= 0 && k != start; k = from[k]) path.push_back(centre(k % g.nx, k / g.nx));
    std::reverse(path.begin(), path.end());
    // The straight stretches of the path: keep the cells where its direction turns.
    std::vector<Vector3> corners;
    for (size_t a = 0; a < path.size(); ++a) {
        if (a + 1 == path.size()) {
            corners.push_back(path[a]);
            break;
        }
        const Vector3 prev = a == 0 ? centre(si, sj) : path[a - 1];
        const Vector3 d1 = path[a] - prev, d2 = path[a + 1] - path[a];
        if (std::fabs(d1.x - d2.x) > 1e-3f || std::fabs(d1.z - d2.z) > 1e-3f) corners.push_back(path[a]);
    }
    return corners;
}

std::optional<Vector3> Router::next(engine::World& world, const Sight& sight, const Vector3& to,
                                    const GameObject* goal) {
    const Vector3 car = sight.carPosition;
    if (!rayHeight_) findGround(world);
    measureCar(sight);
    if (clearLine(world, sight, car, to, goal)) return to;

    if (auto* nav = world.findSystem<engine::NavSystem>(); nav && nav->hasNavMesh()) {
        engine::NavMeshPath path;
        // The mesh is baked once: a leg through a gate closed since, or through scenery the
        // bake left out, is checked against what stands there now.
        if (nav->calculatePath(car, to, path) && path.status == engine::NavMeshPathStatus::Complete &&
            path.corners.size() >= 2) {
            bool clear = true;
            Vector3 from = car;
            for (size_t i = 1; i < path.corners.size() && clear; ++i) {
                Vector3 c = path.corners[i];
                c.y = car.y;
                clear = clearLine(world, sight, from, c, goal);
                from = c;
            }
            if (clear) {
                for (const Vector3& c : path.corners) {
                    Vector3 d = c - car;
                    d.y = 0.0f;
                    if (d.magnitude() > 1.0f) return c;
                }
                return to;
            }
        }
    }

    auto path = gridPath(world, sight, to, goal);
    if (!path) return std::nullopt;
    if (path->empty()) return to;
    // The farthest corner in plain view, so the car does not zigzag over the cells.
    Vector3 best = path->front();
    for (size_t i = 0; i < path->size() && i < 6; ++i) {
        const Vector3 c((*path)[i].x, car.y, (*path)[i].z);
        if (i > 0 && !clearLine(world, sight, car, c, goal)) break;
        best = c;
    }
    return best;
}

bool Router::reachable(engine::World& world, const Sight& sight, const Vector3& to, const GameObject* goal) {
    return next(world, sight, to, goal).has_value();
}

}  // namespace app::autoplay
