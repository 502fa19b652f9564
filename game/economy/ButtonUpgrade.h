// The buy button of one upgrade track: its row of level pips (built from a pip
// template under a holder whose layout arranges them), its price label and the
// feedback played when the player cannot afford the next level. Pip k stands for
// level k + 1; a lit pip is a level bought.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/math/Color.h"
#include "platform/scene/TemplateRef.h"

namespace engine {
class TextLabel;
class Button;
}  // namespace engine

namespace game {

class ButtonUpgrade : public engine::Component {
  public:
    engine::TemplateRef ballPrefab;              // one level pip
    engine::Ref<engine::GameObject> ballHolder;  // parent of the pips
    int qtdOfBalls = 0;                          // number of pips (the track's maximum level)
    engine::Ref<engine::TextLabel> priceText;
    engine::FeedbackPlayer cannotBuyFeel;

    engine::GameObject* BallHolder() const { return ballHolder.get(); }
    void setBallHolder(engine::Ref<engine::GameObject> v) { ballHolder = v; }
    int QtdOfBalls() const { return qtdOfBalls; }
    void setQtdOfBalls(int v) { qtdOfBalls = v; }
    engine::TextLabel* PriceText() const { return priceText.get(); }
    void setPriceText(engine::Ref<engine::TextLabel> v) { priceText = v; }
    engine::FeedbackPlayer& CannotBuyFeel() { return cannotBuyFeel; }

    // Builds the pips: qtdOfBalls instances of ballPrefab under ballHolder.
    void onCreate() override;

    static engine::Color litColor() { return {253 / 255.0f, 189 / 255.0f, 44 / 255.0f, 1.0f}; }
    static engine::Color unlitColor() { return {103 / 255.0f, 90 / 255.0f, 130 / 255.0f, 1.0f}; }

    // Sets the colour of pip k (child k of ballHolder). A missing pip is a scene fault:
    // reported once and skipped. False when there was no such pip.
    bool setPipColor(int k, const engine::Color& c);
    bool lightPip(int k) { return setPipColor(k, litColor()); }
    // Colour of pip k, or alpha -1 when there is no such pip (tests, traces).
    engine::Color pipColor(int k) const;
    int pipCount() const;
};

// The ButtonUpgrade on a buy button, or null.
ButtonUpgrade* upgradeOf(engine::Button* b);

}  // namespace game
