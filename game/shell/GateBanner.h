// Tells the player that an arena is cleared: when an arena opens its gate a
// "GATE OPEN" banner shows in the HUD strip for a few seconds, and an arrow beside
// it points from the car towards the arena's exit (its trigger zone,
// as the camera sees it) until the player drives in. Listens to every Arena of the scene (their OpenGate and
// CloseGate hooks), so the scenes need nothing but this component. Sits on the shell's HUD overlay.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <string>
#include <vector>

namespace engine {
class TextLabel;
}  // namespace engine

namespace game {

class Arena;

class GateBanner : public engine::Component {
  public:
    engine::Ref<engine::GameObject> banner;  // the "GATE OPEN" strip
    engine::Ref<engine::GameObject> arrow;   // the pointer in the HUD strip
    engine::Ref<engine::TextLabel> arrowGlyph;
    float bannerSeconds = 3.0f;  // real time the banner stays

    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    bool BannerShown() const { return banner && banner->activeSelf(); }
    bool ArrowShown() const;
    std::string Target() const;

    // The arrow character closest to a screen direction (x right, y up): one of eight.
    static const char* glyphFor(engine::Vector2 dir);

    // Called by the arenas' hooks (public for tests).
    void Opened(Arena& arena);
    void Closed(Arena& arena);

  private:
    struct Hooked {
        engine::Ref<Arena> arena;
        int open = -1;
        int close = -1;
    };
    engine::Vector3 exitOf(const Arena& arena) const;
    void aimArrow();

    std::vector<Hooked> hooked;
    engine::Ref<Arena> target;  // the open gate the arrow points to
    float bannerLeft = 0.0f;
};

}  // namespace game
