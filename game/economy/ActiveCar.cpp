#include "game/economy/ActiveCar.h"

#include "game/player/CarControllerr.h"
#include "game/player/WheelGrind.h"
#include "platform/core/EventHook.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/WheelCollider.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

namespace {

// An empty list returns before the range check, so a car without hooks logs nothing. With two
// entries, levels 0 and 1 are valid and level 2 is logged.
void invokeEntry(const CarControllerr& c, const std::vector<engine::EventHook>& hooks, int level,
                 const char* list) {
    if (hooks.empty()) return;
    if (level < 0 || level >= static_cast<int>(hooks.size())) {
        engine::log::configFault(c.gameObject()->path(), "CarControllerr",
                                 std::string(list) + " has no entry " + std::to_string(level));
        return;
    }
    hooks[static_cast<size_t>(level)].invoke();
}

}  // namespace

ActiveCar ActiveCar::of(engine::GameObject* player) {
    ActiveCar car;
    if (!player) return car;
    // Depth-first search, parent before children, stopping at the first match. An inactive object
    // ends its whole branch. A controller already marked for destruction is passed over, but its
    // children are still searched. The std::function gives the lambda a name it can call itself
    // by.
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
        if (car.controller_ || !o.activeInHierarchy()) return;
        if (auto* c = o.getComponent<CarControllerr>(); c && !c->destroyRequested()) {
            car.controller_ = c;
            return;
        }
        for (const auto& ch : o.children()) walk(*ch);
    };
    walk(*player);
    return car;
}

void ActiveCar::addDestructionForce(float amount) const {
    if (!controller_) return;
    for (const auto& wheel : controller_->meshWheels) {
        auto* trigger = wheel ? wheel->getComponent<WheelGrind>() : nullptr;
        if (!trigger) {
            engine::log::configFault(wheel ? wheel->path() : controller_->gameObject()->path(),
                                     "CarControllerr", "a mesh wheel without a WheelDestroy");
            continue;
        }
        trigger->setDestructionForce(trigger->DestructionForce() + amount);
    }
}

float ActiveCar::destructionForce(int i) const {
    if (!controller_ || i < 0 || i >= static_cast<int>(controller_->meshWheels.size())) return -1.0f;
    const auto& wheel = controller_->meshWheels[static_cast<size_t>(i)];
    auto* trigger = wheel ? wheel->getComponent<WheelGrind>() : nullptr;
    return trigger ? trigger->DestructionForce() : -1.0f;
}

// The same amount is added to scale and radius, not multiplied: 0.1 takes scale 1 to 1.1 and
// radius 0.4 to 0.5. The visible wheels and the colliders are separate lists and need not match in
// length.
void ActiveCar::growWheels(float amount) const {
    if (!controller_) return;
    const engine::Vector3 d(amount, amount, amount);
    for (const auto& wheel : controller_->meshWheels)
        if (wheel) wheel->transform().setLocalScale(wheel->transform().localScale() + d);
    for (const auto& w : controller_->wheels)
        if (w) w->setRadius(w->radius() + amount);
}

void ActiveCar::invokeDamageBuy(int level) const {
    if (controller_) invokeEntry(*controller_, controller_->onDamageBuy, level, "onDamageBuy");
}

void ActiveCar::invokeSpeedBuy(int level) const {
    if (controller_) invokeEntry(*controller_, controller_->onSpeedBuy, level, "onSpeedBuy");
}

}  // namespace game
