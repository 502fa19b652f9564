#include "app/autoplay/Hands.h"

#include "app/autoplay/Sight.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace app::autoplay {

using engine::Vector2;

void Hands::down(engine::World& world, Vector2 p) {
    if (synthetic_)
        world.system<engine::UiSystem>().syntheticDown(p);
    else
        world.system<engine::Input>().pointerDown(p);
}

void Hands::move(engine::World& world, Vector2 p) {
    if (synthetic_)
        world.system<engine::UiSystem>().syntheticMove(p);
    else
        world.system<engine::Input>().pointerMove(p);
}

void Hands::up(engine::World& world, Vector2 p) {
    if (synthetic_)
        world.system<engine::UiSystem>().syntheticUp(p);
    else
        world.system<engine::Input>().pointerUp(p);
}

void Hands::steer(engine::World& world, const Sight& sight, Vector2 dir, float amount) {
    if (tapAt_) return;
    if (!sight.stickArea) return;
    // A scene change lifts the UI's own pointer with the scene.
    if (synthetic_ && stickHeld_ && !world.system<engine::UiSystem>().syntheticHeld()) stickHeld_ = false;
    const engine::LayoutRect area = *sight.stickArea;
    if (!stickHeld_) {
        // A thumb's place: the middle of the area, a little below its centre.
        anchor_ = {area.center().x, area.min.y + area.height() * 0.4f};
        down(world, anchor_);
        stickHeld_ = true;
        finger_ = anchor_;
        return;  // the stick takes its centre from the press; the drag follows next frame
    }
    // The ring's radius as drawn; until it shows, a tenth of the screen's height.
    const float ring = sight.stickRing ? sight.stickRing->height() * 0.5f : sight.screen.y * 0.1f;
    const float len = dir.magnitude();
    Vector2 d = len > 1e-6f ? dir / len : Vector2{0.0f, 0.0f};
    amount = std::clamp(amount, 0.0f, 1.0f);
    // Full deflection goes past the rim so the vector is exactly unit length.
    const float reach = amount >= 1.0f ? ring * 1.5f : ring * amount;
    Vector2 target = anchor_ + d * reach;
    target.x = std::clamp(target.x, 1.0f, sight.screen.x - 1.0f);
    target.y = std::clamp(target.y, 1.0f, sight.screen.y - 1.0f);
    if (Vector2::distance(target, finger_) < 0.25f) return;
    finger_ = target;
    move(world, finger_);
}

void Hands::letGo(engine::World& world) {
    if (!stickHeld_) return;
    up(world, finger_);
    stickHeld_ = false;
}

bool Hands::tap(engine::World& world, const SeenButton& button) {
    if (tapAt_) return false;
    letGo(world);
    tapAt_ = button.rect.center();
    down(world, *tapAt_);
    return true;
}

void Hands::step(engine::World& world) {
    if (!tapAt_) return;
    up(world, *tapAt_);
    tapAt_.reset();
}

}  // namespace app::autoplay
