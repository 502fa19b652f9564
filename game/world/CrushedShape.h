// How a destructible prop settles as it is destroyed: at each destruction stage
// (Crush, called by the stage hooks of ImpactAUX) the prop sinks to a configured share
// of its height over a short ease, so every stage reads as a new shape (dented, crushed,
// flattened) and what is left is low enough to drive over. Its BoxCollider follows the
// dented mesh: after each mesh update of the prop's Crumpler the box is refitted to the
// bulk of the vertices (a few stray vertices do not hold it open), never larger than
// the box the prop was built with, so the crushed prop never blocks the car on empty
// space. The ease scales the object, so the collider and the shadow follow it too.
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
    // Height of the prop at stages 1, 2 and 3, as a share of its height at start (0..1].
    std::vector<float> stageHeights{0.85f, 0.65f, 0.4f};
    // Seconds the prop takes to sink to a stage's height.
    float settleTime = 0.25f;
    // Share of the vertices left out at each end of an axis when the box is refitted.
    float strayShare = 0.03f;

    void onCreate() override;
    void onFrame() override;
    void onLateFrame() override;

    // Sinks the prop to the height of 'stage' (1..3); other stages are reported once.
    void Crush(int stage);

    // The height share the prop is sinking to (1 before the first stage).
    float TargetHeight() const { return targetHeight; }
    // Refits the box to the prop's current dented mesh now.
    void FitCollider();

  private:
    engine::Ref<Crumpler> crumpler;
    engine::Ref<engine::BoxCollider> box;
    engine::Vector3 baseScale = engine::Vector3::one();
    float startHeight = 1.0f, targetHeight = 1.0f, settleElapsed = 0.0f;
    bool settling = false;
    uint64_t fittedVersion = 0;
    std::vector<float> scratch;
};

}  // namespace game
