#include "game/decor/RotateObject.h"

#include "platform/core/World.h"

namespace game {

// The flags are sampled once; changing X, Y or Z afterwards has no effect.
void RotateObject::onStart() {
    xvalue = X ? 1.0f : 0.0f;
    yvalue = Y ? 1.0f : 0.0f;
    zvalue = Z ? 1.0f : 0.0f;
}

void RotateObject::onFrame() {
    // At speed 90, a 0.02 s frame turns 1.8 degrees.
    float d = speed * world().time().deltaTime();
    transform().rotate({xvalue * d, yvalue * d, zvalue * d});
}

void rotate::onFrame() {
    float dt = world().time().deltaTime();
    // World-axis spin: pre-multiply the world rotation.
    engine::Quaternion q = engine::Quaternion::euler(rotation * dt);
    transform().setRotation(q * transform().rotation());
}

void SelfDestruct::onStart() {
    world().destroy(gameObject(), timeToSelfDestruct);
}

}  // namespace game
