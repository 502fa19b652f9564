// A watched value for traces: "/Car/Status_Player.CurrentGas" (a component field)
// or "/Car.position" / ".rotation" (Euler degrees) / ".active" (in the scene).
#pragma once

#include "platform/scene/FieldValue.h"

#include <string>

namespace engine {
class World;
}

namespace app {

class Watch {
  public:
    // False with an error for text that is not OBJECT.field or OBJECT/Component.field.
    bool parse(const std::string& text, std::string& error);
    const std::string& text() const { return text_; }
    // The current value, or null when the object or component is not there.
    engine::FieldData read(engine::World& world) const;

  private:
    std::string text_, objectPath_, component_, field_;
};

}  // namespace app
