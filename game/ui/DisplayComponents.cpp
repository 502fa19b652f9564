#include "game/ui/DisplayComponents.h"

#include "game/ui/HudFuel.h"
#include "game/ui/UI_Personal.h"
#include "game/ui/Ui_General.h"
#include "platform/feedback/FeedbackRegistration.h"
#include "platform/scene/Registry.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"

namespace game {

void registerDisplayComponents(engine::ComponentRegistry& r) {
    r.add<Ui_General>("Ui_General")
        .field("lifeFeel", &Ui_General::lifeFeel)
        .field("pointsFeel", &Ui_General::pointsFeel)
        .field("levelFeel", &Ui_General::levelFeel)
        .field("UINAME", &Ui_General::UINAME)
        .field("myUI", &Ui_General::myUI)
        .field("Life", &Ui_General::Life)
        .field("Points", &Ui_General::Points)
        .field("Level", &Ui_General::Level)
        .field("textForLife", &Ui_General::textForLife)
        .field("sliderForLife", &Ui_General::sliderForLife)
        .field("textForPoints", &Ui_General::textForPoints)
        .field("sliderForPoints", &Ui_General::sliderForPoints)
        .field("textForLevel", &Ui_General::textForLevel)
        .field("sliderForLevel", &Ui_General::sliderForLevel)
        .field("lookatscreen", &Ui_General::lookatscreen)
        .method("attUI", &Ui_General::attUI)
        .method("lookingatscreen", &Ui_General::lookingatscreen);

    r.add<UI_Personal>("UI_Personal")
        .field("roofGap", &UI_Personal::roofGap)
        .field("lifeFeel", &UI_Personal::lifeFeel)
        .field("pointsFeel", &UI_Personal::pointsFeel)
        .field("levelFeel", &UI_Personal::levelFeel)
        // The fuel hooks answer to their property names too.
        .field("outOfGasUI", &UI_Personal::outOfGasUI)
        .alias("OutOfGasUI")
        .field("thirdPercentOutOfGasUI", &UI_Personal::thirdPercentOutOfGasUI)
        .alias("ThirdPercentOutOfGasUI")
        .field("thirdPercentOutOfGasUISCALE", &UI_Personal::thirdPercentOutOfGasUISCALE)
        .alias("ThirdPercentOutOfGasUISCALE")
        .field("fuelUiWarningStop", &UI_Personal::fuelUiWarningStop)
        .field("myUI", &UI_Personal::myUI)
        .field("Life", &UI_Personal::Life)
        .field("Points", &UI_Personal::Points)
        .field("Level", &UI_Personal::Level)
        .field("textForLife", &UI_Personal::textForLife)
        .field("sliderForLife", &UI_Personal::sliderForLife)
        .field("textForPoints", &UI_Personal::textForPoints)
        .field("sliderForPoints", &UI_Personal::sliderForPoints)
        .field("textForLevel", &UI_Personal::textForLevel)
        .field("sliderForLevel", &UI_Personal::sliderForLevel)
        .field("lookatscreen", &UI_Personal::lookatscreen)
        .method("attUI", &UI_Personal::attUI)
        .method("lookingatscreen", &UI_Personal::lookingatscreen);

    r.add<HudFuel>("HudFuel")
        .field("text", &HudFuel::text)
        .field("bar", &HudFuel::bar)
        .method("Refresh", &HudFuel::Refresh);
}

}  // namespace game
