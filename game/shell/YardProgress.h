// The HUD's third box: the yard being played, as "YARD 3/8", and how many more wrecks
// must go before its gate opens ("4 TO GATE"), "GATE OPEN" once it has, and "CLEARED"
// when the whole chain is. Finds the scene's ArenaManager at start and listens to its
// arenas' OpenGate hooks; a scene without a chain of arenas (a bonus course) hides the
// box. Sits on the HUD; writes its labels at a late frame only when what they say changes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Color.h"

#include <string>
#include <vector>

namespace engine {
class TextLabel;
}  // namespace engine

namespace game {

class Arena;
class ArenaManager;

class YardProgress : public engine::Component {
  public:
    engine::Ref<engine::GameObject> box;      // shown only in a scene with a chain of arenas
    engine::Ref<engine::TextLabel> yardText;  // "YARD n/N"
    engine::Ref<engine::TextLabel> gateText;  // wrecks to go, "GATE OPEN" or "CLEARED"
    engine::Color closedColor{1.0f, 0.82f, 0.48f, 1.0f};
    engine::Color openColor{0.61f, 0.94f, 0.54f, 1.0f};

    void onStart() override;
    void onLateFrame() override;
    void onDestroy() override;

    // The lines for arena 'index' (0-based) of 'count', with 'standing' wrecks left in it and
    // its gate 'open' or not; an index at or past the count is the chain done.
    static std::string yardLine(int index, int count);
    static std::string gateLine(int index, int count, int standing, bool open);

  private:
    struct Hooked {
        engine::Ref<Arena> arena;
        int listener = -1;
        bool open = false;
    };
    engine::Ref<ArenaManager> manager;
    std::vector<Hooked> arenas;
    // What the labels show now: they are written again only when one of these changes.
    struct Shown {
        int index = -1, count = -1, standing = -1;
        bool open = false;
    } shown;
};

}  // namespace game
