// "+$N" popups: at each stage payment of a prop a label in the money colour rises
// from the prop's place on screen and fades out (about a second of game time, so
// it stops while paused). Sits on a screen-space canvas of the shell; 'popup' is
// the label's template. Popups stay below the HUD strip and off the screen edges,
// clear of each other and of 'keepClear' (the car's floating panel, on a world-space
// canvas): one that would rise through the panel starts above it, or beside it when
// there is no room above; a new popup grows in under older ones and pushes them up,
// and one pushed into the HUD strip goes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/scene/TemplateRef.h"
#include "platform/ui/UiTypes.h"

#include <string>
#include <vector>

namespace engine {
class TextLabel;
}

namespace game {

struct PropPayment;

class MoneyPopups : public engine::Component {
  public:
    engine::TemplateRef popup;                      // a UiRect + TextLabel object
    engine::Vector3 worldOffset{0.0f, 1.5f, 0.0f};  // above the paying part
    float rise = 170.0f;                            // canvas units over the popup's life
    float lifetime = 1.0f;                          // seconds
    float topMargin = 430.0f;                       // canvas units kept free under the top edge (HUD)
    float sideMargin = 90.0f;
    engine::Ref<engine::GameObject> keepClear;  // a UiRect whose screen rect popups stay out of
    float gap = 12.0f;                          // canvas units between popups and around keepClear
    float growSeconds = 0.12f;                  // a new popup grows to full size over this
    int maxPopups = 12;                         // the oldest goes when more are due
    static constexpr int kReserved = 3;         // popups built ahead when the screen starts
    // Payments this close (metres) to a popup younger than 'mergeSeconds' add to it, so a ram
    // through several stages at once shows one sum instead of a stack of equal labels.
    float mergeDistance = 2.0f;
    float mergeSeconds = 0.15f;

    void onActivate() override;
    void onDeactivate() override;
    void onFrame() override;

    int Shown() const { return static_cast<int>(live.size()); }
    int Spawned() const { return spawned; }
    const std::string& LastText() const { return lastText; }

    // The popup's text for an amount: "+$" and the amount as the HUD shows money.
    static std::string text(float amount);

  private:
    struct Live {
        engine::Ref<engine::GameObject> obj;
        engine::Vector2 start;  // canvas units from the bottom-left
        float climb = 0.0f;     // its rise, shorter when it starts near the HUD strip
        float y = 0.0f;         // its centre's height as last laid out (it never goes down)
        engine::Vector2 size;   // full size, canvas units
        float age = 0.0f;
        engine::Vector3 source;  // world position of the payment
        float amount = 0.0f;
        std::vector<std::pair<engine::Ref<engine::TextLabel>, float>> labels;  // with their own alpha
    };
    void spawn(const PropPayment& p);
    void layout();
    void setText(Live& l);
    float scale();
    engine::Vector2 canvasSize();
    float topLimit();
    // keepClear's screen rect in canvas units, grown by 'gap'; false when it is not shown.
    bool clearRect(engine::LayoutRect& out);

    std::vector<Live> live;
    std::vector<engine::LayoutRect> taken;  // the layout's placed boxes, kept between frames
    int listener = -1;
    int spawned = 0;
    std::string lastText;
};

}  // namespace game
