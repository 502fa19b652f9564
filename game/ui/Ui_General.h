// The screen-wide display of the player's values (fuel, money, level). Sits on
// the object tagged "UI" and reads the Status_Player of the object tagged
// "Player". It never polls: Status_Player calls attUI after every change.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"

#include <string>

namespace engine {
class TextLabel;
class ProgressSlider;
class Transform;
}  // namespace engine

namespace game {

class Ui_General : public engine::Component {
  public:
    engine::EventHook lifeFeel;            // after each refresh of the Life (fuel) group
    engine::EventHook pointsFeel;          // after each refresh of the Points group
    engine::EventHook levelFeel;           // after each refresh of the Level group
    std::string UINAME;                    // a configured name; no logic reads it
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

    void onCreate() override;
    void onFrame() override { lookingatscreen(); }

    // Refreshes the enabled groups from the player's Status_Player.
    void attUI();
    void lookingatscreen();

  private:
    engine::Ref<engine::GameObject> cam;  // the object tagged "MainCamera"
    engine::Ref<engine::GameObject> player;
};

// Turns 'panel' so its forward axis points at 'target', world up as up (shared by the displays).
void faceTowards(engine::GameObject& panel, const engine::GameObject& target);

}  // namespace game
