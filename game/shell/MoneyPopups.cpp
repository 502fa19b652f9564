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
    listener = world().system<PropPayments>().addListener([this](const PropPayment& p) { spawn(p); });
}

void MoneyPopups::onDeactivate() {
    if (listener >= 0) world().system<PropPayments>().removeListener(listener);
    listener = -1;
    for (auto& l : live)
        if (l.obj) world().destroy(l.obj.get());
    live.clear();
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
    auto* canvas = getComponentInParent<engine::Canvas>();
    const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    // Where the prop shows on screen; off to the side of the view it pops at the screen's middle.
    engine::Vector2 at(screen.x * 0.5f, screen.y * 0.5f);
    if (engine::Camera* cam = engine::Camera::current(world())) {
        const engine::Vector3 s = cam->worldToScreenPoint(p.position + worldOffset, screen);
        if (s.z > 0.0f) at = {s.x, s.y};
    }
    engine::Vector2 units(at.x / scale, at.y / scale);
    const engine::Vector2 size(screen.x / scale, screen.y / scale);
    units.y = std::clamp(units.y, sideMargin, std::max(sideMargin, size.y - topMargin - rise));

    if (static_cast<int>(live.size()) >= std::max(1, maxPopups)) {
        if (live.front().obj) world().destroy(live.front().obj.get());
        live.erase(live.begin());
    }
    // Popups come and go at every payment: their objects are kept and reused.
    engine::GameObject* obj = world().system<engine::InstancePool>().instantiate(popup, gameObject());
    if (!obj) return;
    if (auto* rect = obj->getComponent<engine::UiRect>()) {
        const float w = rect->sizeDelta.x * 0.5f;
        units.x = std::clamp(units.x, sideMargin + w, std::max(sideMargin + w, size.x - sideMargin - w));
    }
    Live l{obj, units, 0.0f, p.position, p.amount, {}};
    for (auto* label : obj->getComponentsInChildren<engine::TextLabel>(true))
        l.labels.emplace_back(label, label->color.a);
    setText(l);
    ++spawned;
    live.push_back(std::move(l));
    place(live.back());
}

void MoneyPopups::setText(Live& l) {
    // Every label of the popup (a shadow and the text) shows the amount.
    lastText = text(l.amount);
    for (auto& [label, base] : l.labels)
        if (label) label->setText(lastText);
}

void MoneyPopups::place(Live& l) {
    auto* rect = l.obj->getComponent<engine::UiRect>();
    const float t = lifetime > 0.0f ? std::min(1.0f, l.age / lifetime) : 1.0f;
    if (rect) rect->setAnchoredPosition({l.start.x, l.start.y + rise * PopIn::easeOut(t)});
    // Full colour for most of the rise, then a fade.
    const float alpha = t < 0.6f ? 1.0f : std::max(0.0f, 1.0f - (t - 0.6f) / 0.4f);
    for (auto& [label, base] : l.labels)
        if (label) label->color.a = base * alpha;
}

void MoneyPopups::onFrame() {
    const float dt = world().time().deltaTime();
    for (auto& l : live) {
        if (!l.obj) continue;
        l.age += dt;
        if (l.age >= lifetime) {
            world().destroy(l.obj.get());
            l.obj = nullptr;
            continue;
        }
        place(l);
    }
    live.erase(std::remove_if(live.begin(), live.end(), [](const Live& l) { return !l.obj; }), live.end());
}

}  // namespace game
