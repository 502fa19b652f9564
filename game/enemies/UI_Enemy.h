// The life and level display that travels with one enemy; refreshed only when
// its Status_Enemy asks, its panel optionally turned toward the camera.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"

namespace engine {
class ProgressSlider;
class TextLabel;
class Transform;
}  // namespace engine

namespace game {

class UI_Enemy : public engine::Component {
  public:
    engine::EventHook lifeFeel;
    engine::Ref<engine::GameObject> myUI;
    bool Life = false;  // the groups a scene switches on
    bool Level = false;
    engine::Ref<engine::TextLabel> textForLife;
    engine::Ref<engine::ProgressSlider> sliderForLife;
    engine::Ref<engine::TextLabel> textForLevel;
    engine::Ref<engine::ProgressSlider> sliderForLevel;
    bool lookatscreen = false;

    // 'me' is taken on create, so the enemy's own start can refresh the display.
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    void attUI();
    void lookingatscreen();

  private:
    engine::Ref<engine::GameObject> cam;
    engine::Ref<engine::GameObject> me;
};

}  // namespace game
