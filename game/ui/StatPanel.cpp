#include "game/ui/StatPanel.h"

#include "game/player/Status_Player.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"

namespace game {

void faceTowards(engine::GameObject& panel, const engine::GameObject& target) {
    engine::Transform& t = panel.transform();
    const engine::Vector3 dir = target.transform().position() - t.position();
    t.setRotation(engine::Quaternion::lookRotation(dir, engine::Vector3::up()));
}

void StatPanel::refreshGroups(const Status_Player& stat) {
    if (Life) {
        showFuel(stat);
        lifeFeel.invoke();
    }
    if (Points) {
        if (sliderForPoints) sliderForPoints->setValue(stat.currentPoints);
        if (textForPoints) textForPoints->setText(engine::numtext::general(stat.currentPoints));
        pointsFeel.invoke();
    }
    if (Level) {
        if (sliderForLevel) sliderForLevel->setValue(static_cast<float>(stat.currentLevel));
        if (textForLevel) textForLevel->setText(engine::numtext::integer(stat.currentLevel));
        levelFeel.invoke();
    }
}

void StatPanel::turnToCamera(const engine::Component& self, const char* typeName) {
    if (!lookatscreen) return;
    if (!myUI || !cam) {
        engine::log::configFault(self.gameObject()->path(), typeName,
                                 "lookatscreen needs myUI and a \"MainCamera\"");
        return;
    }
    faceTowards(*myUI, *cam);
}

}  // namespace game
