#include "game/decor/OffsetTex.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace game {

void OffsetTex::onStart() {
    rend = getComponent<engine::MeshRenderer>();
    if (!rend) engine::log::configFault(gameObject()->path(), "OffsetTex", "no MeshRenderer on the object");
}

void OffsetTex::onFrame() {
    if (!rend) return;  // reported at start
    // Recomputed from the clock, not accumulated: no drift, and still while time is paused.
    float t = static_cast<float>(world().time().time());
    engine::Material* m = rend->material();  // the renderer's own instance
    if (m) m->setTextureOffset("_BaseMap", {t * scrollSpeedX, t * scrollSpeedY});
}

}  // namespace game
