// Dresses a display car in changing cosmetics: chassis material, add-on pieces
// and wheel sets, at random on a timer or stepping through configured themes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Material;
class ParticleSystem;
}  // namespace engine

namespace game {

// Indices into carAddons' lists; a negative slot index shows nothing in that slot.
struct carTheme {
    int Mat = 0;
    int aFront = -1;
    int aMiddle = -1;
    int aBack = -1;
    int wheelF = -1;
    int wheelB = -1;
};

class carAddons : public engine::Component {
  public:
    float RandomizeCarTimer = 1.0f;
    engine::Ref<engine::ParticleSystem> changeParticle;
    engine::Ref<engine::ParticleSystem> flashParticle;
    engine::Ref<engine::GameObject> car;
    std::vector<std::shared_ptr<engine::Material>> ChassisMaterials;
    std::vector<engine::Ref<engine::GameObject>> AddonFront;
    std::vector<engine::Ref<engine::GameObject>> AddonMiddle;
    std::vector<engine::Ref<engine::GameObject>> AddonBack;
    std::vector<engine::Ref<engine::GameObject>> WheelFront;
    std::vector<engine::Ref<engine::GameObject>> WheelBack;
    std::vector<carTheme> Theme;
    bool useThemes = false;
    bool jumpThroughThemes = false;

    void onFrame() override;

    void disableAllObjects();
    void carSet(carTheme Set);
    void RandomizeCar();

    float getTime() const { return time; }
    int getNextTheme() const { return nextTheme; }

  private:
    void stepTheme();
    void setChassis(int index);
    void burst();
    // Shows or hides a piece by switching its renderer; the object stays active.
    void showPiece(const engine::Ref<engine::GameObject>& piece, bool show);
    void showFrom(const std::vector<engine::Ref<engine::GameObject>>& list, int index);

    float time = 0.0f;
    int nextTheme = 0;
};

}  // namespace game
