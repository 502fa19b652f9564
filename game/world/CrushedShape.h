// How a destructible prop settles as it is destroyed: each time the prop's Crumpler
// reaches a new destruction stage, the prop's body (the object of the Crumpler's mesh)
// sinks to a configured share of its height over a short ease, so every stage reads as a
// new shape (dented, crushed, flattened) and what is left is low enough to drive over.
// The stage is read from the Crumpler itself, so whatever the level's stage hooks play
// (a scale punch of the whole prop, bursts), the prop still sinks, and a punch of the
// prop's root composes with the body's sink instead of undoing it.
//
// The prop's BoxCollider (on this object) follows what is left: after each mesh update or
// sink step it is refitted to the bulk of the dented vertices (a few stray vertices do not
// hold it open), never growing, so the crushed prop never blocks the car on empty space.
// After each mesh update the body's normals are recomputed over the whole mesh, so every
// dent of a frame shades as dented, not only the last one the Crumpler refreshed.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace engine {
class BoxCollider;
}

namespace game {

class Crumpler;

class CrushedShape : public engine::Component {
  public:
    // Height of the body at stages 1, 2 and 3, as a share of its height at start (0..1].
    std::vector<float> stageHeights{0.85f, 0.65f, 0.4f};
    // Seconds the body takes to sink to a stage's height.
    float settleTime = 0.25f;
    // Share of the vertices left out at each end of an axis when the box is refitted.
    float strayShare = 0.03f;

    void onCreate() override;
    void onFrame() override;
    void onLateFrame() override;

    // Sinks the body to the height of 'stage' (1..3); never raises it; other stages are reported.
    void Crush(int stage);

    // The height share the body is sinking to (1 before the first stage).
    float TargetHeight() const { return targetHeight; }
    // The object that sinks: the Crumpler's mesh object (this one when the mesh is here).
    engine::GameObject* Body() const;
    // Refits the box to the prop's current dented, sunk body now.
    void FitCollider();

  private:
    engine::Ref<Crumpler> crumpler;
    engine::Ref<engine::BoxCollider> box;
    engine::Ref<engine::GameObject> body;
    engine::Vector3 baseScale = engine::Vector3::one();
    float startHeight = 1.0f, targetHeight = 1.0f, settleElapsed = 0.0f;
    bool settling = false;
    bool needsFit = false;
    int stageSeen = 0;
    uint64_t fittedVersion = 0;
    std::vector<float> scratch;
};

}  // namespace game
