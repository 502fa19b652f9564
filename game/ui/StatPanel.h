// What the two stat displays (Ui_General, UI_Personal) share: the three value groups
// (fuel, money, level), each switched on by its flag, with an optional text and bar and
// a hook fired after the group is refreshed; and the panel turned toward the camera.
#pragma once

#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"

namespace engine {
class Component;
class GameObject;
class TextLabel;
class ProgressSlider;
}  // namespace engine

namespace game {

class Status_Player;

class StatPanel {
  public:
    engine::EventHook lifeFeel;            // after each refresh of the Life (fuel) group
    engine::EventHook pointsFeel;          // after each refresh of the Points group
    engine::EventHook levelFeel;           // after each refresh of the Level group
    engine::Ref<engine::GameObject> myUI;  // the panel turned toward the camera
    bool Life = false;
    bool Points = false;
    bool Level = false;
    engine::Ref<engine::TextLabel> textForLife;
    engine::Ref<engine::ProgressSlider> sliderForLife;
    engine::Ref<engine::TextLabel> textForPoints;
    engine::Ref<engine::ProgressSlider> sliderForPoints;
    engine::Ref<engine::TextLabel> textForLevel;
    engine::Ref<engine::ProgressSlider> sliderForLevel;
    bool lookatscreen = false;  // turn myUI toward the camera every frame

  protected:
    StatPanel() = default;
    virtual ~StatPanel() = default;

    // Refreshes the enabled groups from 'stat' in the order fuel, money, level, each
    // followed by its hook.
    void refreshGroups(const Status_Player& stat);
    // Fills the fuel group's widgets, which the two displays show differently.
    virtual void showFuel(const Status_Player& stat) = 0;

    // Turns myUI toward cam when lookatscreen is on; a missing one is a configuration
    // fault of 'self' (a component of type 'typeName').
    void turnToCamera(const engine::Component& self, const char* typeName);

    engine::Ref<engine::GameObject> cam;  // the object tagged "MainCamera"
};

// Turns 'panel' so its forward axis points at 'target', world up as up.
void faceTowards(engine::GameObject& panel, const engine::GameObject& target);

}  // namespace game
