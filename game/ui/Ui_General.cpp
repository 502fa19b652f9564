/*
 * Shows the player's fuel, points and level in screen-wide widgets and supplies faceTowards, which
 * both displays use. The player and camera are found by tag on creation; attUI then reads the stat
 * sheet on request.
 */
#include "game/ui/Ui_General.h"

#include "game/player/Status_Player.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/World.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"

namespace game {

void faceTowards(engine::GameObject& panel, const engine::GameObject& target) {
    engine::Transform& t = panel.transform();
    // The direction runs from panel to target: a panel at z 0 and a target at z 5 give (0, 0, 5),
    // which becomes the panel's forward axis.
    const engine::Vector3 dir = target.transform().position() - t.position();
    t.setRotation(engine::Quaternion::lookRotation(dir, engine::Vector3::up()));
}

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
    if (Life) {
        // Only the value is set here, so the bar's maximum must already suit the tank; UI_Personal
        // sets its own from Gas.
        if (sliderForLife) sliderForLife->setValue(stat->CurrentGas);
        if (textForLife) textForLife->setText(engine::numtext::general(stat->CurrentGas));
        lifeFeel.invoke();
    }
    if (Points) {
        if (sliderForPoints) sliderForPoints->setValue(stat->currentPoints);
        if (textForPoints) textForPoints->setText(engine::numtext::general(stat->currentPoints));
        pointsFeel.invoke();
    }
    if (Level) {
        if (sliderForLevel) sliderForLevel->setValue(static_cast<float>(stat->currentLevel));
        if (textForLevel) textForLevel->setText(engine::numtext::integer(stat->currentLevel));
        levelFeel.invoke();
    }
}

void Ui_General::lookingatscreen() {
    // This runs every frame, so the switch is tested before anything that could log a fault.
    if (!lookatscreen) return;
    if (!myUI || !cam) {
        engine::log::configFault(gameObject()->path(), "Ui_General",
                                 "lookatscreen needs myUI and a \"MainCamera\"");
        return;
    }
    faceTowards(*myUI, *cam);
}

}  // namespace game
