// The destruction stages of a prop, run at the start of every Deform: payments at the
// damage thresholds, drops and the destroyed-prop record (the rules are in ImpactAUX.h).
#include "game/player/Status_Player.h"
#include "game/world/Arena.h"
#include "game/world/Crumpler.h"
#include "game/world/ImpactAUX.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace game {

void Crumpler::FindStageReferences() {
    engine::GameObject* p = world().findWithTag("Player");
    player = p;
    statusPlayer_ = p ? p->getComponent<Status_Player>() : nullptr;
    impactAUX_ = getComponentInParent<ImpactAUX>();
    // Reported here, once, rather than on every dent: Deform stays free of allocations.
    if (!impactAUX_)
        engine::log::configFault(gameObject()->path(), "Crumpler", "no ImpactAUX on the prop or above it");
    arena_ = Arena::nearest(*gameObject());
}

void Crumpler::GivePlayerMoney() {
    if (index > 2) return;
    ImpactAUX* prop = impactAUX_.get();
    if (!prop) return;  // reported once at set-up
    index = prop->AdvanceStage(index, AverageStructuralDamage(), statusPlayer_.get(), arena_.get(),
                               *gameObject());
}

}  // namespace game
