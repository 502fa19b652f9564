#include "app/Watch.h"

#include "platform/core/World.h"
#include "platform/scene/Registry.h"

namespace app {

bool Watch::parse(const std::string& text, std::string& error) {
    text_ = text;
    size_t dot = text.rfind('.');
    size_t lastSlash = text.rfind('/');
    if (dot == std::string::npos || dot + 1 >= text.size() ||
        (lastSlash != std::string::npos && dot < lastSlash) || dot == 0) {
        error =
            "--watch \"" + text + "\": expected OBJECT/Component.field or OBJECT.position|rotation|active";
        return false;
    }
    field_ = text.substr(dot + 1);
    std::string head = text.substr(0, dot);
    size_t slash = head.rfind('/');
    std::string last = slash == std::string::npos ? head : head.substr(slash + 1);
    if (const auto* t = engine::ComponentRegistry::instance().find(last)) {
        component_ = t->name;
        objectPath_ = slash == std::string::npos ? std::string() : head.substr(0, slash);
        if (!t->field(field_)) {
            error = "--watch \"" + text + "\": " + t->name + " has no field \"" + field_ + "\"";
            return false;
        }
    } else {
        objectPath_ = head;
        if (field_ != "position" && field_ != "rotation" && field_ != "active" && field_ != "localPosition" &&
            field_ != "activeSelf") {
            error = "--watch \"" + text + "\": \"" + last + "\" is not a component type and \"" + field_ +
                    "\" is not position, rotation or active";
            return false;
        }
    }
    if (objectPath_.empty()) {
        error = "--watch \"" + text + "\": no object path";
        return false;
    }
    return true;
}

engine::FieldData Watch::read(engine::World& world) const {
    engine::GameObject* obj = world.find(objectPath_);
    if (!obj) return nullptr;
    if (component_.empty()) {
        if (field_ == "position")
            return engine::FieldCodec<engine::Vector3>::write(obj->transform().position());
        if (field_ == "localPosition")
            return engine::FieldCodec<engine::Vector3>::write(obj->transform().localPosition());
        if (field_ == "rotation")
            return engine::FieldCodec<engine::Vector3>::write(obj->transform().eulerAngles());
        if (field_ == "activeSelf") return obj->activeSelf();
        return obj->activeInHierarchy();
    }
    const auto& reg = engine::ComponentRegistry::instance();
    for (const auto& c : obj->components()) {
        const engine::ComponentType* t = reg.typeOf(*c);
        if (t && t->name == component_) {
            const engine::FieldInfo* f = t->field(field_);
            return f ? f->write(*c) : engine::FieldData();
        }
    }
    return nullptr;
}

}  // namespace app
