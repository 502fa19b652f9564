#include "game/ui/Ui_General.h"

#include "game/player/Status_Player.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/World.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"

namespace game {

void Ui_General::onCreate() {
    cam = world().findWithTag("MainCamera");
    // The object is found once; attUI fetches just the component anew.
    player = world().findWithTag("Player");
}

void Ui_General::attUI() {
    // Looked up again on every refresh: nothing is cached between refreshes.
    Status_Player* stat = player ? player->getComponent<Status_Player>() : nullptr;
    if (!stat) {
        engine::log::configFault(gameObject()->path(), "Ui_General",
                                 "no Status_Player on an object tagged \"Player\"");
        return;
    }
    refreshGroups(*stat);
}

void Ui_General::showFuel(const Status_Player& stat) {
    if (sliderForLife) sliderForLife->setValue(stat.CurrentGas);
    if (textForLife) textForLife->setText(engine::numtext::general(stat.CurrentGas));
}

}  // namespace game
