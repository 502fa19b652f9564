#include "game/economy/ActiveCar.h"

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Registry.h"

namespace game {

namespace {

const engine::ComponentType* typeNamed(const char* name) { return engine::ComponentRegistry::instance().find(name); }

engine::Component* componentOfType(engine::GameObject& o, const engine::ComponentType& type) {
    for (const auto& c : o.components())
        if (!c->destroyRequested() && std::type_index(typeid(*c)) == type.type) return c.get();
    return nullptr;
}

// The objects a list-of-references field names (written as object paths).
std::vector<engine::GameObject*> objectsOf(const engine::Component& c, const char* field) {
    std::vector<engine::GameObject*> out;
    const engine::ComponentType* type = engine::ComponentRegistry::instance().typeOf(c);
    const engine::FieldInfo* f = type ? type->field(field) : nullptr;
    if (!f) return out;
    const engine::Json list = f->write(c);
    if (!list.is_array()) return out;
    for (const auto& p : list) {
        engine::GameObject* o = p.is_string() ? c.world().find(p.get<std::string>()) : nullptr;
        if (!o) engine::log::configFault(c.gameObject()->path(), c.typeName(), std::string("an empty entry in ") + field);
        out.push_back(o);
    }
    return out;
}

const engine::FieldInfo* forceField(const engine::ComponentType& type) {
    if (const engine::FieldInfo* f = type.field("destructionForce"); f && f->read) return f;
    if (const engine::FieldInfo* f = type.field("DestructionForce"); f && f->read) return f;
    return nullptr;
}

}  // namespace

ActiveCar ActiveCar::of(engine::GameObject* player) {
    ActiveCar car;
    const engine::ComponentType* type = typeNamed("CarControllerr");
    if (!player || !type) return car;
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
        if (car.controller_ || !o.activeInHierarchy()) return;
        if (engine::Component* c = componentOfType(o, *type)) {
            car.controller_ = c;
            return;
        }
        for (const auto& ch : o.children()) walk(*ch);
    };
    walk(*player);
    return car;
}

int ActiveCar::meshWheelCount() const {
    return controller_ ? static_cast<int>(objectsOf(*controller_, "meshWheels").size()) : 0;
}

void ActiveCar::addDestructionForce(float amount) const {
    if (!controller_) return;
    const engine::ComponentType* type = typeNamed("WheelDestroy");
    const engine::FieldInfo* f = type ? forceField(*type) : nullptr;
    for (engine::GameObject* wheel : objectsOf(*controller_, "meshWheels")) {
        engine::Component* trigger = (wheel && type) ? componentOfType(*wheel, *type) : nullptr;
        if (!trigger || !f) {
            engine::log::configFault(wheel ? wheel->path() : controller_->gameObject()->path(), "CarControllerr",
                                     "a mesh wheel without a WheelDestroy");
            continue;
        }
        const engine::Json now = f->write(*trigger);
        engine::LoadContext ctx;
        ctx.world = &controller_->world();
        f->read(*trigger, engine::floatJson(now.get<float>() + amount), ctx);
    }
}

float ActiveCar::destructionForce(int i) const {
    if (!controller_) return -1.0f;
    const auto wheels = objectsOf(*controller_, "meshWheels");
    const engine::ComponentType* type = typeNamed("WheelDestroy");
    const engine::FieldInfo* f = type ? forceField(*type) : nullptr;
    if (i < 0 || i >= static_cast<int>(wheels.size()) || !wheels[static_cast<size_t>(i)] || !f) return -1.0f;
    engine::Component* trigger = componentOfType(*wheels[static_cast<size_t>(i)], *type);
    return trigger ? f->write(*trigger).get<float>() : -1.0f;
}

void ActiveCar::growWheels(float amount) const {
    if (!controller_) return;
    for (engine::GameObject* wheel : objectsOf(*controller_, "meshWheels"))
        if (wheel) wheel->transform().setLocalScale(wheel->transform().localScale() + engine::Vector3(amount, amount, amount));
    for (engine::GameObject* o : objectsOf(*controller_, "wheels"))
        if (auto* w = o ? o->getComponent<engine::WheelCollider>() : nullptr) w->setRadius(w->radius() + amount);
}

void ActiveCar::invokeDamageBuy(int) const {}
void ActiveCar::invokeSpeedBuy(int) const {}

}  // namespace game
