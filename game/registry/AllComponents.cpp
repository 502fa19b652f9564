/*
 * Fills the shared component registry by passing it to one register function per engine module and
 * game family. A static flag lets the first call do the work and makes later ones return at once.
 * A new family needs its own call in this list before its types can be found.
 */
#include "game/registry/AllComponents.h"

#include "game/analytics/AnalyticsComponents.h"
#include "game/decor/DecorComponents.h"
#include "game/economy/EconomyComponents.h"
#include "game/enemies/EnemyComponents.h"
#include "game/flow/FlowComponents.h"
#include "game/player/PlayerComponents.h"
#include "game/player/WheelFuelComponents.h"
#include "game/shell/ShellComponents.h"
#include "game/ui/DisplayComponents.h"
#include "game/world/WorldComponents.h"
#include "platform/audio/AudioRegistration.h"
#include "platform/feedback/FeedbackRegistration.h"
#include "platform/mesh/MeshCodec.h"
#include "platform/nav/NavRegistration.h"
#include "platform/physics/PhysicsRegistry.h"
#include "platform/render/RenderCodecs.h"
#include "platform/scene/Registry.h"
#include "platform/ui/UiRegistration.h"

namespace game {

void registerAllComponents() {
    // One flag for the whole process, to match the single registry instance; without it a repeated
    // call would add every type again.
    static bool done = false;
    if (done) return;
    // Set before the registering starts, so a nested call from a register function would return
    // instead of recursing.
    done = true;
    [[maybe_unused]] auto& r = engine::ComponentRegistry::instance();
    // Engine modules (each adds its line here when it lands).
    engine::registerPhysicsComponents(r);
    engine::registerNavComponents(r);
    engine::registerUiComponents(r);
    engine::registerFeedbackComponents(r);
    engine::registerMeshComponents(r);
    engine::registerRenderComponents(r);
    engine::registerAudioComponents(r);
    // Game families.
    registerWorldComponents(r);
    registerEconomyComponents(r);
    registerDecorComponents(r);
    registerAnalyticsComponents(r);
    registerFlowComponents(r);
    registerEnemyComponents(r);
    registerPlayerComponents(r);
    registerWheelFuelComponents(r);
    registerDisplayComponents(r);
    registerShellComponents(r);
}

}  // namespace game
