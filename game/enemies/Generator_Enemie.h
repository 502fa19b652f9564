// Keeps a quota of enemies alive around its position: fills it at start, and
// while the player is far away refills it after a delay.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/scene/TemplateRef.h"

#include <vector>

namespace game {

class Generator_Enemie : public engine::Component {
  public:
    // Editor values; a scene that leaves one out gets 0 (distancetospawn has its own default).
    int enemiesNumber = 0;
    float generationDistance = 0.0f;
    float timeToRespawn = 0.0f;
    std::vector<engine::TemplateRef> enemiesToGen;
    int numberOfLivingEnemies = 0;
    float distancetospawn = 30.0f;

    void onStart() override;
    void onFrame() override;

    void respawnall();
    float Timer() const { return timer; }

  private:
    engine::Routine spawnEnemy();
    engine::Vector3 randomPos();

    engine::Ref<engine::GameObject> player;
    float timer = 0.0f;
};

}  // namespace game
