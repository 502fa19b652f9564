#include "game/ui/UI_Personal.h"

#include "game/player/Status_Player.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/World.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"

namespace game {

void UI_Personal::onCreate() {
    me = gameObject();
}

void UI_Personal::onStart() {
    cam = world().findWithTag("MainCamera");
    me = gameObject();
}

void UI_Personal::attUI() {
    Status_Player* stat = me ? me->getComponent<Status_Player>() : nullptr;
    if (!stat) {
        engine::log::configFault(gameObject()->path(), "UI_Personal",
                                 "no Status_Player on the display's object");
        return;
    }
    refreshGroups(*stat);
}

void UI_Personal::showFuel(const Status_Player& stat) {
    // The bar rescales to the tank before taking the fuel, so a bigger tank shows at once.
    if (sliderForLife) {
        sliderForLife->setMaxValue(stat.Gas);
        sliderForLife->setValue(stat.CurrentGas);
    }
    if (textForLife)
        textForLife->setText(engine::numtext::rounded(stat.CurrentGas) + " / " +
                             engine::numtext::rounded(stat.Gas));
}

}  // namespace game
