#include "game/shell/GateBanner.h"

#include "game/world/Arena.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/math/IntCast.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"

#include <cmath>

namespace game {

using engine::Vector2;
using engine::Vector3;

const char* GateBanner::glyphFor(Vector2 dir) {
    // Counter-clockwise from +x, in steps of 45 degrees.
    static const char* const kArrows[8] = {"\u2192", "\u2197", "\u2191", "\u2196",
                                           "\u2190", "\u2199", "\u2193", "\u2198"};
    if (dir == Vector2::zero()) return kArrows[2];
    const float a = std::atan2(dir.y, dir.x);
    int i = engine::mathf::clampCast<int>(std::round(a / (3.14159265f / 4.0f)));
    i = ((i % 8) + 8) % 8;
    return kArrows[i];
}

bool GateBanner::ArrowShown() const {
    return arrow && arrow->activeSelf();
}

std::string GateBanner::Target() const {
    return target ? target->gameObject()->path() : std::string();
}

void GateBanner::onStart() {
    if (banner) banner->setActive(false);
    if (arrow) arrow->setActive(false);
    world().forEachObject([this](engine::GameObject& o) {
        for (Arena* a : o.getComponents<Arena>()) {
            // The listeners hold this handle and test it on each call instead of keeping a raw
            // pointer to the arena.
            engine::Ref<Arena> ref(a);
            Hooked h;
            h.arena = ref;
            h.open = a->OpenGate.addListener([this, ref] {
                if (ref) Opened(*ref);
            });
            h.close = a->CloseGate.addListener([this, ref] {
                if (ref) Closed(*ref);
            });
            hooked.push_back(h);
        }
    });
}

void GateBanner::onDestroy() {
    for (auto& h : hooked) {
        // An arena that is already gone has no hooks left to unsubscribe from.
        if (!h.arena) continue;
        h.arena->OpenGate.removeListener(h.open);
        h.arena->CloseGate.removeListener(h.close);
    }
    hooked.clear();
}

void GateBanner::Opened(Arena& arena) {
    // The hook replays on every later destruction; the banner shows once per opening.
    if (target.get() == &arena) return;
    // A second arena opening takes over the target and restarts the banner; a later close of the
    // first one is then ignored.
    target = &arena;
    bannerLeft = bannerSeconds;
    if (banner) banner->setActive(true);
    if (arrow) arrow->setActive(true);
    aimArrow();
}

void GateBanner::Closed(Arena& arena) {
    if (target.get() != &arena) return;
    target = nullptr;
    if (arrow) arrow->setActive(false);
    if (banner) banner->setActive(false);
    bannerLeft = 0.0f;
}

Vector3 GateBanner::exitOf(const Arena& arena) const {
    // The centre of the trigger zone is preferred, because the object's own position may lie away
    // from it.
    if (auto* zone = arena.getComponent<engine::Collider>()) return zone->bounds().center;
    return arena.gameObject()->transform().position();
}

void GateBanner::aimArrow() {
    if (!arrowGlyph || !target) return;
    engine::Camera* cam = engine::Camera::current(world());
    engine::GameObject* player = world().findWithTag("Player");
    if (!cam || !player) return;
    const Vector2 screen = world().system<engine::UiSystem>().screenSize();
    const Vector3 car = cam->worldToScreenPoint(player->transform().position(), screen);
    const Vector3 goal = cam->worldToScreenPoint(exitOf(*target), screen);
    Vector2 dir(goal.x - car.x, goal.y - car.y);
    if (goal.z <= 0.0f) dir = Vector2(-dir.x, -dir.y);  // behind the camera the projection flips
    arrowGlyph->setText(glyphFor(dir));
}

void GateBanner::onFrame() {
    if (bannerLeft > 0.0f) {
        bannerLeft -= world().time().unscaledDeltaTime();
        if (bannerLeft <= 0.0f && banner) banner->setActive(false);
    }
    if (target && !target->gameObject()->activeInHierarchy()) {
        // The arena was switched off some other way (a level change): nothing left to point at.
        target = nullptr;
        // Just the arrow is hidden here; a banner still on screen runs out on its own clock.
        if (arrow) arrow->setActive(false);
    }
    aimArrow();
}

}  // namespace game
