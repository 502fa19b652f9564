// Finds the way for the autoplay driver: along the level's navigation mesh when it has
// one, else straight at the goal when nothing stands in between, else around what stands
// there on a coarse grid of the ground found by sphere queries against the solid scenery
// (walls, closed gates, other wrecks).
#pragma once

#include "app/autoplay/Sight.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <optional>
#include <vector>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace app::autoplay {

struct Sight;

class Router {
  public:
    // The point to drive at next on the way from the car to 'to'. 'goal' (may be null) is the
    // object being driven into: its own colliders do not block the way. Nothing when no way
    // is known.
    std::optional<engine::Vector3> next(engine::World& world, const Sight& sight, const engine::Vector3& to,
                                        const engine::GameObject* goal);
    // Whether a way from the car to 'to' is known (the same search as next()).
    bool reachable(engine::World& world, const Sight& sight, const engine::Vector3& to,
                   const engine::GameObject* goal);
    // Whether the car can drive straight at 'to' (the goal's own colliders aside).
    bool clearTo(engine::World& world, const Sight& sight, const engine::Vector3& to,
                 const engine::GameObject* goal) {
        return clearLine(world, sight, sightCar(sight), to, goal);
    }
    // Zones to keep out of (a shop or a gate zone that is not the goal): routes go round them.
    // The zones are copied: the Sight they come from is gone by the next frame.
    void setAvoid(const std::vector<const Seen*>& zones) {
        avoid_.clear();
        for (const Seen* z : zones) avoid_.push_back(*z);
    }
    // Whether a point lies in or next to one of the zones to keep out of.
    bool avoided(const engine::Vector3& p) const;
    // Forgets the scenery seen so far (a new scene).
    void reset();

  private:
    static engine::Vector3 sightCar(const Sight& sight);
    // The ground in cells of about a metre; each cell's look at the scenery is taken when a
    // search first needs it and taken again once it is a few seconds old.
    struct Grid {
        float x0 = 0, z0 = 0, cell = 1.0f, y = 0.9f;
        int nx = 0, nz = 0;
        std::vector<unsigned char> solid;
        std::vector<double> seenAt;
        bool valid() const { return nx > 0 && nz > 0; }
        bool inside(int i, int j) const { return i >= 0 && j >= 0 && i < nx && j < nz; }
    };
    bool clearLine(engine::World& world, const Sight& sight, const engine::Vector3& from,
                   const engine::Vector3& to, const engine::GameObject* goal) const;
    void findGround(engine::World& world);
    void measureCar(const Sight& sight);
    void ensureGrid(engine::World& world, const Sight& sight);
    bool solidAt(engine::World& world, const Sight& sight, int cell, double now);
    std::optional<std::vector<engine::Vector3>> gridPath(engine::World& world, const Sight& sight,
                                                         const engine::Vector3& to,
                                                         const engine::GameObject* goal);

    Grid grid_;
    std::vector<unsigned char> marks_;  // per search: cells under wrecks and zones to avoid
    std::vector<float> cost_;
    std::vector<int> from_;
    std::optional<float> rayHeight_;      // world height of the rays that look for obstacles
    std::vector<Seen> avoid_;             // zones to keep out of, as seen when they were set
    engine::Vector2 half_{0.95f, 0.95f};  // half sizes (x, z) of the way the car needs
    const engine::GameObject* measured_ = nullptr;
    float halfWidth_ = 1e30f;  // the car body's half width, the least seen
};

}  // namespace app::autoplay
