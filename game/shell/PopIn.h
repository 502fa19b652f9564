// A short ease for UI that appears: each time its object becomes active, it grows
// from 'fromScale' to full size over 'duration' seconds of real time (so it also
// runs while the game is paused). Input is never blocked while it runs.
#pragma once

#include "platform/core/Component.h"

namespace game {

class PopIn : public engine::Component {
  public:
    float duration = 0.2f;   // seconds, real time
    float fromScale = 0.8f;  // scale at the start of the ease

    void onActivate() override;
    void onFrame() override;
    float Progress() const {
        return duration > 0.0f ? (elapsed < duration ? elapsed / duration : 1.0f) : 1.0f;
    }

    // Ease-out curve 0..1 -> 0..1 (quick start, soft landing).
    static float easeOut(float t);

  private:
    void applyScale();
    float elapsed = 0.0f;
};

}  // namespace game
