#include "game/decor/DecorComponents.h"

#include "game/decor/RotateObject.h"
#include "platform/scene/Registry.h"

namespace game {

void registerDecorComponents(engine::ComponentRegistry& r) {
    r.add<RotateObject>("RotateObject")
        .field("X", &RotateObject::X)
        .field("Y", &RotateObject::Y)
        .field("Z", &RotateObject::Z)
        .field("speed", &RotateObject::speed)
        .readonly("xvalue", &RotateObject::getX)
        .readonly("yvalue", &RotateObject::getY)
        .readonly("zvalue", &RotateObject::getZ);
    r.add<rotate>("rotate").field("rotation", &rotate::rotation);
    r.add<SelfDestruct>("SelfDestruct").field("timeToSelfDestruct", &SelfDestruct::timeToSelfDestruct);
}

}  // namespace game
