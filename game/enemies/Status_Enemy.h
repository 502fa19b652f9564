// One enemy's values (life, level, speed, damage) with their bases, the hook
// targets that change them, and death.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"

namespace game {

// Names are enough for the references below; the .cpp includes the full types.
class Generator_Enemie;
class UI_Enemy;

class Status_Enemy : public engine::Component {
  public:
    engine::EventHook levelUpFeel;
    engine::EventHook takeDamageFeel;
    engine::EventHook dieFeel;
    engine::EventHook addSpeedFeel;
    engine::EventHook removeSpeedFeel;
    engine::EventHook resetSpeedFeel;
    engine::EventHook addDamageFeel;
    engine::EventHook removeDamageFeel;
    engine::EventHook resetDamageFeel;
    // Editor bases; a scene that leaves one out gets 0.
    float Life = 0.0f;
    float CurrentLife = 0.0f;
    int level = 0;
    int currentLevel = 0;
    float Speed = 0.0f;
    float currentSpeed = 0.0f;
    float Damage = 0.0f;
    float currentDamage = 0.0f;
    // Set by the generator right after it creates the enemy. When empty, Die skips the count.
    engine::Ref<Generator_Enemie> mygen;

    void onStart() override;

    void attSpeed();
    void UpLevel();
    void AddSpeed(float s);
    void RemoveSpeed(float s);
    void ResetSpeed();
    void AddDamage(float r);
    void RemoveDamage(float r);
    void ResetDamage();
    void TakeDamage(float dmg);
    void Die();

  private:
    void refreshUi();
    // Looked up once in onStart; refreshUi logs a fault while it is empty.
    engine::Ref<UI_Enemy> myui;
};

}  // namespace game
