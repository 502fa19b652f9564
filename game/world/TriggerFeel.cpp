/*
 * Fires Feel for an entering collider tagged "Player" and, when isMoney is set, pays qMoney into
 * that object's Status_Player before destroying itself. Feel comes first, so it also plays on
 * entries that pay nothing.
 */
#include "game/world/TriggerFeel.h"

#include "game/player/Status_Player.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace game {

void TriggerFeel::onZoneEnter(engine::Collider& other) {
    if (!other.gameObject()->compareTag("Player")) return;
    Feel.invoke();
    if (!isMoney) return;
    Status_Player* stat = other.gameObject()->getComponent<Status_Player>();
    if (!stat) {
        // The zone stays armed for a collider that can take the money.
        engine::log::configFault(
            gameObject()->path(), "TriggerFeel",
            "the collider tagged \"Player\" that entered has no Status_Player on its object");
        return;
    }
    stat->AddPoints(static_cast<float>(qMoney));
    // A zone without isMoney returned earlier, so it stays and can play again.
    world().destroy(this);
}

}  // namespace game
