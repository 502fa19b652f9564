#include "game/ui/UI_Personal.h"

#include "game/player/Status_Player.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <limits>

namespace game {

void UI_Personal::onCreate() {
    me = gameObject();
}

void UI_Personal::onStart() {
    // The camera is looked up once, by tag; until this has run, lookingatscreen reports a fault if
    // turning is switched on.
    cam = world().findWithTag("MainCamera");
    me = gameObject();
}

void UI_Personal::onFrame() {
    keepAboveCar();
    lookingatscreen();
}

void UI_Personal::keepAboveCar() {
    if (!myUI || !me || !cam || !lookatscreen) return;
    engine::Camera* camera = cam->getComponent<engine::Camera>();
    engine::BoxCollider* body = me->getComponent<engine::BoxCollider>();
    engine::UiRect* panel = myUI->getComponentInChildren<engine::UiRect>();
    if (!camera || !body || !panel) return;
    engine::Transform& t = myUI->transform();
    if (!rested) {
        restPosition = t.localPosition();
        rested = true;
    }
    t.setLocalPosition(restPosition);
    const engine::Vector2 screen = world().system<engine::UiSystem>().screenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;

    // The highest point of the car's body on screen (y grows up the screen).
    // (The box's eight corners, worked out here: the collider's own triangle list allocates.)
    const engine::Transform& ct = body->transform();
    const engine::Vector3 mid = engine::Vector3::scale(body->center(), ct.lossyScale());
    const engine::Vector3 half = body->scaledHalfExtents();
    float carTop = -std::numeric_limits<float>::infinity();
    for (int c = 0; c < 8; ++c) {
        const engine::Vector3 corner(c & 1 ? half.x : -half.x, c & 2 ? half.y : -half.y,
                                     c & 4 ? half.z : -half.z);
        const engine::Vector3 s =
            camera->worldToScreenPoint(ct.position() + ct.rotation() * (mid + corner), screen);
        if (s.z > 0.0f) carTop = std::max(carTop, s.y);
    }
    if (carTop == -std::numeric_limits<float>::infinity()) return;

    // The panel's lowest corner, as turned toward the camera; moved up the screen (along the
    // camera's up, at the same depth) by what it lacks, measured again since the view is a
    // perspective one.
    const engine::Vector2 size = panel->sizeDelta, pivot = panel->pivot;
    const engine::Vector3 up = cam->transform().up();
    for (int pass = 0; pass < 3; ++pass) {
        faceTowards(*myUI, *cam);
        const engine::Transform& pt = panel->gameObject()->transform();
        engine::Vector3 low;
        float bottom = std::numeric_limits<float>::infinity();
        for (float cx : {-pivot.x * size.x, (1.0f - pivot.x) * size.x})
            for (float cy : {-pivot.y * size.y, (1.0f - pivot.y) * size.y}) {
                const engine::Vector3 w = pt.transformPoint({cx, cy, 0.0f});
                const engine::Vector3 s = camera->worldToScreenPoint(w, screen);
                if (s.z > 0.0f && s.y < bottom) {
                    bottom = s.y;
                    low = w;
                }
            }
        const float lack = carTop + roofGap * screen.y - bottom;
        if (bottom == std::numeric_limits<float>::infinity() || lack <= 0.5f) return;
        const float perMetre = camera->worldToScreenPoint(low + up, screen).y - bottom;
        if (perMetre <= 1e-3f) return;
        t.setPosition(t.position() + up * (lack / perMetre));
    }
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
