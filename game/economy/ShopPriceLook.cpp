#include "game/economy/ShopPriceLook.h"

#include "game/economy/PopUpBuyArea.h"
#include "game/player/Status_Player.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

namespace game {

void ShopPriceLook::onLateFrame() {
    PopUpBuyArea* shop = getComponent<PopUpBuyArea>();
    engine::GameObject* player = shop ? shop->player.get() : nullptr;
    Status_Player* status = player ? player->getComponent<Status_Player>() : nullptr;
    if (!status) return;
    const float money = status->currentPoints;
    if (rows_.size() < shop->priceTexts.size()) rows_.resize(shop->priceTexts.size());
    for (size_t i = 0; i < shop->priceTexts.size(); ++i) {
        engine::TextLabel* label = shop->priceTexts[i].get();
        engine::Button* button = i < shop->buttons.size() ? shop->buttons[i].get() : nullptr;
        // The same test as the purchase's: enough money is money >= price.
        const bool maxed = label && label->getText() == "MAX";
        const bool isShort = !maxed && i < shop->prices.size() && !(money >= shop->prices[i]);
        apply(rows_[i], label, button, isShort);
    }
    apply(newCar_, shop->newCarPriceText.get(), newCarButton.get(),
          money < static_cast<float>(shop->newCarPrice));
}

void ShopPriceLook::apply(Row& row, engine::TextLabel* label, engine::Button* button, bool isShort) {
    if (!row.seen) {
        row.text = label ? label->color : engine::Color::white();
        row.tint = button ? button->normalColor : engine::Color::white();
        row.seen = true;
    } else if (row.isShort == isShort) {
        return;
    }
    row.isShort = isShort;
    if (label) label->color = isShort ? shortPriceColor : row.text;
    if (button) {
        button->normalColor = isShort ? shortButtonTint : row.tint;
        button->setInteractable(button->interactable());  // shows the new normal look now
    }
}

bool ShopPriceLook::shortOf(int track) const {
    return track >= 0 && static_cast<size_t>(track) < rows_.size() &&
           rows_[static_cast<size_t>(track)].seen && rows_[static_cast<size_t>(track)].isShort;
}

}  // namespace game
