// What a trace shows for a component's field (--watch OBJECT/Type.field): the text the
// registry writes for field 'field' of registered type 'type' (which 'c' is, or derives
// from), "no field NAME" when the type has no such field, "no type NAME" when no type of
// that name is registered.
#pragma once

#include "platform/core/Component.h"
#include "platform/scene/FieldValue.h"
#include "platform/scene/Registry.h"

#include <string>

namespace testing_support {

inline std::string watched(const engine::Component& c, const char* type, const char* field) {
    const engine::ComponentType* t = engine::ComponentRegistry::instance().find(type);
    if (!t) return std::string("no type ") + type;
    const engine::FieldInfo* f = t->field(field);
    return f ? f->write(c).text() : std::string("no field ") + field;
}

}  // namespace testing_support
