#include "game/economy/PPrefsUpgrades.h"

#include "game/economy/ActiveCar.h"
#include "game/economy/ButtonUpgrade.h"
#include "game/economy/UpgradeCatalogue.h"
#include "game/economy/UpgradeEffects.h"
#include "game/player/Player_Basics.h"
#include "game/player/Status_Player.h"
#include "game/progress/SavedProgress.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"

#include <string>

namespace game {

namespace cat = UpgradeCatalogue;

void PPrefsUpgrades::onCreate() {
    // The player has to be found first, because setCarActive reaches the models through it. When a
    // bought car is stored, no model is switched on here; BuyNewCarPref does that during the
    // restore.
    player = world().findWithTag("Player");
    // No car was ever bought: the first model is the one in use.
    if (!SavedProgress::has(world(), SaveKeys::indexBuyCar)) setCarActive(0, true);
}

Status_Player* PPrefsUpgrades::status() const {
    return player ? player->getComponent<Status_Player>() : nullptr;
}
Player_Basics* PPrefsUpgrades::basics() const {
    return player ? player->getComponent<Player_Basics>() : nullptr;
}

int PPrefsUpgrades::carCount() const {
    Player_Basics* pb = basics();
    return pb ? static_cast<int>(pb->cars.size()) : 0;
}

bool PPrefsUpgrades::setCarActive(int index, bool active) {
    Player_Basics* pb = basics();
    // Switches this one model and no other, so a caller changing cars makes two calls. A missing
    // player, an index out of range and an empty slot all end in the same report and false.
    if (!pb || index < 0 || index >= static_cast<int>(pb->cars.size()) ||
        !pb->cars[static_cast<size_t>(index)]) {
        engine::log::configFault(gameObject()->path(), "PPrefsUpgrades",
                                 "no car model " + std::to_string(index));
        return false;
    }
    pb->cars[static_cast<size_t>(index)]->setActive(active);
    return true;
}

void PPrefsUpgrades::BuyNewCarPref() {
    const int k = SavedProgress::readInt(world(), SaveKeys::indexBuyCar);
    if (k < 0 || k >= carCount()) {
        // A stored index beyond the scene's models: report it and keep to the first model,
        // so that exactly one model drives.
        engine::log::configFault(
            gameObject()->path(), "PPrefsUpgrades",
            "stored indexBuyCar " + std::to_string(k) + " has no car model; using model 0");
        setCarActive(0, true);
    } else {
        // With k = 2, model 1 goes off and model 2 on, while model 0 keeps the state it had. With
        // k = 0 there is no earlier model to switch off.
        if (k >= 1) setCarActive(k - 1, false);
        setCarActive(k, true);
    }
    if (Status_Player* s = status()) s->ResetSpeed();
}

void PPrefsUpgrades::lightPip(engine::Button* button, int level) {
    ButtonUpgrade* u = upgradeOf(button);
    if (!u) {
        engine::log::configFault(gameObject()->path(), "PPrefsUpgrades",
                                 "buy button without a ButtonUpgrade");
        return;
    }
    u->lightPip(level);
}

void PPrefsUpgrades::restoreLevel(const cat::TrackInfo& track, engine::Button* button, int level) {
    if (track.needsCar && !ActiveCar::of(player.get())) return;
    if (ButtonUpgrade* u = upgradeOf(button); u && level >= u->qtdOfBalls) return;
    applyUpgradeEffect(track, {world(), player.get(), status(), basics()}, Apply::Restore);
    lightPip(button, level);
    runUpgradeCarHook(track, player.get(), level);
}

}  // namespace game
