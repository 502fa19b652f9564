#include "platform/scene/ComponentListing.h"

#include "platform/scene/JsonView.h"
#include "platform/scene/Registry.h"

#include <nlohmann/json.hpp>

namespace engine {

std::string listComponents(const ComponentRegistry& registry) {
    std::string out;
    for (const auto& name : registry.names()) {
        const ComponentType* t = registry.find(name);
        if (!t) continue;
        out += "type " + t->name + " order " + std::to_string(t->executionOrder) + "\n";
        if (!t->hooks.empty()) {
            out += "  hooks";
            for (const auto& h : t->hooks) out += " " + h;
            out += "\n";
        }
        // A new component, never attached: its fields hold their defaults. Read-only values
        // are computed from the running object, so they are listed without one.
        const auto fresh = t->create();
        for (const auto& f : t->fields) {
            if (!f.read)
                out += "  readonly " + f.name + ": " + f.typeName + "\n";
            else
                out +=
                    "  field " + f.name + ": " + f.typeName + " = " + toJson(f.write(*fresh)).dump() + "\n";
            for (const auto& a : f.aliases) out += "    alias " + a + "\n";
        }
        for (const auto& m : t->methods) out += "  method " + m.name + "(" + m.argType + ")\n";
    }
    return out;
}

}  // namespace engine
