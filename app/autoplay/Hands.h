// The autoplay driver's hands: a finger on the joystick area and taps on buttons, given
// to the engine's input module exactly as the window's event pump gives a player's; or,
// for the demo behind the start screen, to the UI's own pointer, which passes under the
// start screen and leaves the player's input alone (see UiSystem::syntheticDown).
#pragma once

#include "platform/math/Vector2.h"
#include "platform/ui/UiTypes.h"

#include <optional>

namespace engine {
class World;
}

namespace app::autoplay {

struct Sight;
struct SeenButton;

class Hands {
  public:
    // Holds the stick pointing along 'dir' (world x, z) with a deflection of 0 to 1; a
    // deflection of 1 or more pushes the finger past the ring.
    void steer(engine::World& world, const Sight& sight, engine::Vector2 dir, float amount);
    // Lifts the finger from the stick (the car coasts, or takes its release boost).
    void letGo(engine::World& world);
    // Starts a tap at the centre of the button: the finger goes down now and up at the next
    // step(). False while another tap is under way.
    bool tap(engine::World& world, const SeenButton& button);
    // Finishes a tap begun on an earlier frame. Call once per frame before acting.
    void step(engine::World& world);

    bool steering() const { return stickHeld_; }
    // Acts through the UI's own pointer instead of the player's input.
    void setSynthetic(bool on) { synthetic_ = on; }
    bool tapping() const { return tapAt_.has_value(); }

  private:
    void down(engine::World& world, engine::Vector2 p);
    void move(engine::World& world, engine::Vector2 p);
    void up(engine::World& world, engine::Vector2 p);
    bool synthetic_ = false;
    bool stickHeld_ = false;
    engine::Vector2 anchor_;  // where the finger went down on the stick
    engine::Vector2 finger_;
    std::optional<engine::Vector2> tapAt_;
};

}  // namespace app::autoplay
