// How the shop's prices read: a level or car the player cannot afford shows its price label
// in the short-money colour and its buy button dimmed, and goes back to its own look on the
// frame the money reaches the price (checked every late frame, after the frame's payments).
// A finished track keeps its "MAX" label in its own colour (its button is disabled anyway).
// Purchases are untouched: a dimmed button still takes the press and plays its refusal.
//
// The dim is the button's normal tint, so the refusal flash (which changes the image's own
// colour) still shows over it. Sits on the shop object beside PopUpBuyArea.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Color.h"

#include <vector>

namespace engine {
class Button;
class TextLabel;
}  // namespace engine

namespace game {

class PopUpBuyArea;
class Status_Player;

class ShopPriceLook : public engine::Component {
  public:
    engine::Color shortPriceColor{1.0f, 0.33f, 0.28f, 1.0f};  // price label when money is short
    engine::Color shortButtonTint{0.5f, 0.5f, 0.5f, 1.0f};    // buy button when money is short
    engine::Ref<engine::Button> newCarButton;                 // optional: the buy-car button

    void onLateFrame() override;

    // Whether a track's price label shows the short-money look right now (tests, traces).
    bool shortOf(int track) const;

  private:
    // One price label and its button, with the looks they had before this component changed them.
    struct Row {
        bool seen = false;
        bool isShort = false;
        engine::Color text;
        engine::Color tint;
    };
    void apply(Row& row, engine::TextLabel* label, engine::Button* button, bool isShort);

    std::vector<Row> rows_;  // by track
    Row newCar_;
};

}  // namespace game
