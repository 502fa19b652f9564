#include "game/shell/MoneyPopups.h"

#include "game/shell/PopIn.h"
#include "game/world/PropPayments.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/scene/InstancePool.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace game {

std::string MoneyPopups::text(float amount) {
    return "+$" + engine::numtext::general(amount);
}

void MoneyPopups::onActivate() {
    // A few popups built now, so that a payment reuses one instead of building it.
    if (!popup.empty()) world().system<engine::InstancePool>().reserve(popup, kReserved);
    taken.reserve(static_cast<size_t>(std::max(1, maxPopups)) + 1);
    listener = world().system<PropPayments>().addListener([this](const PropPayment& p) { spawn(p); });
}

void MoneyPopups::onDeactivate() {
    if (listener >= 0) world().system<PropPayments>().removeListener(listener);
    listener = -1;
    // Frames stop while the component is off, so popups left behind would neither move nor expire.
    for (auto& l : live)
        if (l.obj) world().destroy(l.obj.get());
    live.clear();
}

float MoneyPopups::scale() {
    auto* canvas = getComponentInParent<engine::Canvas>();
    return canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
}

engine::Vector2 MoneyPopups::canvasSize() {
    return world().system<engine::UiSystem>().screenSize() / scale();
}

float MoneyPopups::topLimit() {
    const engine::Vector2 size = canvasSize();
    return std::max(sideMargin, size.y - topMargin);
}

bool MoneyPopups::clearRect(engine::LayoutRect& out) {
    if (!keepClear || !keepClear->activeInHierarchy()) return false;
    auto* rect = keepClear->getComponent<engine::UiRect>();
    engine::Camera* cam = engine::Camera::current(world());
    if (!rect || !cam) return false;
    const engine::Vector2 screen = world().system<engine::UiSystem>().screenSize();
    const engine::Vector2 size = rect->sizeDelta, pivot = rect->pivot;
    const engine::Transform& t = keepClear->transform();
    bool any = false;
    for (float cx : {-pivot.x * size.x, (1.0f - pivot.x) * size.x})
        for (float cy : {-pivot.y * size.y, (1.0f - pivot.y) * size.y}) {
            const engine::Vector3 s = cam->worldToScreenPoint(t.transformPoint({cx, cy, 0.0f}), screen);
            if (s.z <= 0.0f) return false;
            const engine::Vector2 p(s.x, s.y);
            out = any ? engine::LayoutRect{{std::min(out.min.x, p.x), std::min(out.min.y, p.y)},
                                           {std::max(out.max.x, p.x), std::max(out.max.y, p.y)}}
                      : engine::LayoutRect{p, p};
            any = true;
        }
    const float k = scale();
    out = {{out.min.x / k - gap, out.min.y / k - gap}, {out.max.x / k + gap, out.max.y / k + gap}};
    return true;
}

void MoneyPopups::spawn(const PropPayment& p) {
    for (auto& l : live) {
        if (!l.obj || l.age > mergeSeconds) continue;
        if (engine::Vector3::distance(l.source, p.position) > mergeDistance) continue;
        l.amount += p.amount;
        setText(l);
        return;
    }
    if (popup.empty()) {
        engine::log::configFault(gameObject()->path(), "MoneyPopups", "popup template is not set");
        return;
    }
    auto& ui = world().system<engine::UiSystem>();
    const engine::Vector2 screen = ui.screenSize();
    const float k = scale();
    // Where the prop shows on screen; off to the side of the view it pops at the screen's middle.
    engine::Vector2 at(screen.x * 0.5f, screen.y * 0.5f);
    if (engine::Camera* cam = engine::Camera::current(world())) {
        const engine::Vector3 s = cam->worldToScreenPoint(p.position + worldOffset, screen);
        if (s.z > 0.0f) at = {s.x, s.y};
    }
    engine::Vector2 units(at.x / k, at.y / k);
    const engine::Vector2 size = canvasSize();

    if (static_cast<int>(live.size()) >= std::max(1, maxPopups)) {
        if (live.front().obj) world().destroy(live.front().obj.get());
        live.erase(live.begin());
    }
    // Popups come and go at every payment: their objects are kept and reused.
    engine::GameObject* obj = world().system<engine::InstancePool>().instantiate(popup, gameObject());
    if (!obj) return;
    engine::Vector2 box(0.0f, 0.0f);
    if (auto* rect = obj->getComponent<engine::UiRect>()) box = rect->sizeDelta;
    const engine::Vector2 half = box * 0.5f;
    const float top = topLimit() - half.y;  // highest centre below the HUD strip
    const float lowX = sideMargin + half.x, highX = std::max(lowX, size.x - sideMargin - half.x);
    units.x = std::clamp(units.x, lowX, highX);
    units.y = std::clamp(units.y, sideMargin + half.y, std::max(sideMargin + half.y, top - rise));

    // A popup whose rise would cross the car's panel starts above it, or beside it when the
    // HUD strip leaves no room above.
    engine::LayoutRect panel;
    if (clearRect(panel)) {
        const bool column = units.x + half.x > panel.min.x && units.x - half.x < panel.max.x;
        const bool crosses = units.y - half.y < panel.max.y && units.y + rise + half.y > panel.min.y;
        if (column && crosses) {
            const float above = panel.max.y + half.y;
            if (above <= top) {
                units.y = above;
            } else {
                const float left = panel.min.x - half.x, right = panel.max.x + half.x;
                const bool leftFirst = units.x < panel.center().x;
                const bool leftFits = left >= lowX, rightFits = right <= highX;
                units.x =
                    (leftFirst && leftFits) || !rightFits ? std::max(left, lowX) : std::min(right, highX);
                units.y = std::min(units.y, top - rise);
            }
        }
    }
    Live l{obj, units, std::clamp(top - units.y, 0.0f, rise), units.y, box, 0.0f, p.position, p.amount, {}};
    for (auto* label : obj->getComponentsInChildren<engine::TextLabel>(true))
        l.labels.emplace_back(label, label->color.a);
    setText(l);
    ++spawned;
    live.push_back(std::move(l));
    layout();
}

void MoneyPopups::setText(Live& l) {
    // Every label of the popup (a shadow and the text) shows the amount.
    lastText = text(l.amount);
    for (auto& [label, base] : l.labels)
        if (label) label->setText(lastText);
}

void MoneyPopups::layout() {
    // Newest first: each popup rises on its own path, never comes down, and is pushed up
    // above anything already placed that it would overlap (the panel, newer popups). A new
    // popup grows in, so what it pushes moves up smoothly instead of jumping.
    taken.clear();
    engine::LayoutRect panel;
    if (clearRect(panel)) taken.push_back(panel);
    const float limit = topLimit();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        Live& l = *it;
        if (!l.obj) continue;
        const float t = lifetime > 0.0f ? std::min(1.0f, l.age / lifetime) : 1.0f;
        const float grow = growSeconds > 0.0f ? PopIn::easeOut(std::min(1.0f, l.age / growSeconds)) : 1.0f;
        const engine::Vector2 half = l.size * (0.5f * grow);
        float y = std::max(l.y, l.start.y + l.climb * PopIn::easeOut(t));
        for (size_t pass = 0; pass <= taken.size(); ++pass) {
            bool moved = false;
            for (const engine::LayoutRect& r : taken) {
                const bool overlap = l.start.x + half.x + gap > r.min.x &&
                                     l.start.x - half.x - gap < r.max.x && y + half.y + gap > r.min.y &&
                                     y - half.y - gap < r.max.y;
                if (!overlap) continue;
                y = r.max.y + gap + half.y;
                moved = true;
            }
            if (!moved) break;
        }
        if (y + half.y > limit + 0.5f) {  // pushed into the HUD strip
            world().destroy(l.obj.get());
            l.obj = nullptr;
            continue;
        }
        l.y = y;
        taken.push_back({{l.start.x - half.x, y - half.y}, {l.start.x + half.x, y + half.y}});
        if (auto* rect = l.obj->getComponent<engine::UiRect>()) rect->setAnchoredPosition({l.start.x, y});
        l.obj->transform().setLocalScale({grow, grow, 1.0f});
        // Full colour for most of the rise, then a fade.
        const float alpha = t < 0.6f ? 1.0f : std::max(0.0f, 1.0f - (t - 0.6f) / 0.4f);
        for (auto& [label, base] : l.labels)
            if (label) label->color.a = base * alpha;
    }
    live.erase(std::remove_if(live.begin(), live.end(), [](const Live& l) { return !l.obj; }), live.end());
}

void MoneyPopups::onFrame() {
    const float dt = world().time().deltaTime();
    for (auto& l : live) {
        if (!l.obj) continue;
        l.age += dt;
        if (l.age >= lifetime) {
            world().destroy(l.obj.get());
            l.obj = nullptr;
        }
    }
    layout();
}

}  // namespace game
