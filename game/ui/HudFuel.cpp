#include "game/ui/HudFuel.h"

#include "game/player/Status_Player.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <cmath>

namespace game {

void HudFuel::Refresh() {
    if (!player) player = world().findWithTag("Player");
    Status_Player* stat = player ? player->getComponent<Status_Player>() : nullptr;
    if (!stat) {
        engine::log::configFault(gameObject()->path(), "HudFuel",
                                 "no Status_Player on an object tagged \"Player\"");
        return;
    }
    // One step's burn can take the tank a little below 0: that reads as empty.
    const float fuel = std::isfinite(stat->CurrentGas) ? std::max(stat->CurrentGas, 0.0f) : 0.0f;
    if (bar) {
        const float capacity = std::isfinite(stat->Gas) && stat->Gas > 0.0f ? stat->Gas : 1.0f;
        if (bar->maxValue() != capacity) bar->setMaxValue(capacity);
        if (bar->value() != std::min(fuel, capacity)) bar->setValue(fuel);
    }
    if (text && engine::mathf::roundHalfEven(fuel) != shownUnits) {
        shownUnits = engine::mathf::roundHalfEven(fuel);
        std::string shown = engine::numtext::rounded(fuel);
        if (text->text != shown) text->setText(std::move(shown));
    }
}

}  // namespace game
