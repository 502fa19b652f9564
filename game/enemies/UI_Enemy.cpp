#include "game/enemies/UI_Enemy.h"

#include "game/enemies/Status_Enemy.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/World.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"

namespace game {

void UI_Enemy::onCreate() {
    me = gameObject();
}

void UI_Enemy::onStart() {
    cam = world().findWithTag("MainCamera");
}

void UI_Enemy::onFrame() {
    lookingatscreen();
}

void UI_Enemy::attUI() {
    auto* source = me ? me->getComponent<Status_Enemy>() : nullptr;
    if (!source) {
        engine::log::configFault(gameObject()->path(), "UI_Enemy", "no Status_Enemy on the enemy");
        return;
    }
    if (Life) {
        // The life points go in unscaled, 75 of 100 as 75 and not 0.75.
        if (sliderForLife) sliderForLife->setValue(source->CurrentLife);
        if (textForLife) textForLife->setText(engine::numtext::general(source->CurrentLife));
        // Fires on every refresh with Life on, so a level-up and the first refresh trigger it too.
        lifeFeel.invoke();
    }
    if (Level) {
        if (sliderForLevel) sliderForLevel->setValue(static_cast<float>(source->currentLevel));
        if (textForLevel) textForLevel->setText(engine::numtext::integer(source->currentLevel));
    }
}

void UI_Enemy::lookingatscreen() {
    if (!lookatscreen) return;
    if (!cam || !myUI) {
        engine::log::configFault(gameObject()->path(), "UI_Enemy",
                                 !cam ? "no object tagged \"MainCamera\"" : "myUI is not set");
        return;
    }
    myUI->transform().lookAt(cam->transform().position(), engine::Vector3::up());
}

}  // namespace game
