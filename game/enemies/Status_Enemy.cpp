/*
 * Keeps an enemy's working values apart from their bases and fires a hook for each requested
 * change. Life and level changes are also pushed to the display and speed changes to the
 * navigation agent, while damage changes stay in the number. Life running out leads to Die, which
 * reports to the spawner before the object is destroyed.
 */
#include "game/enemies/Status_Enemy.h"

#include "game/enemies/Generator_Enemie.h"
#include "game/enemies/UI_Enemy.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"

namespace game {

void Status_Enemy::onStart() {
    currentLevel = level;
    currentSpeed = Speed;
    CurrentLife = Life;
    currentDamage = Damage;
    myui = getComponent<UI_Enemy>();
    // Needs both the copied values and myui from above, because the display reads its numbers back
    // from this component.
    refreshUi();
    attSpeed();
}

void Status_Enemy::refreshUi() {
    if (myui)
        myui->attUI();
    else
        engine::log::configFault(gameObject()->path(), "Status_Enemy", "no UI_Enemy on the enemy");
}

void Status_Enemy::attSpeed() {
    if (auto* agent = getComponent<engine::NavMeshAgent>())
        agent->speed = currentSpeed;
    else
        engine::log::configFault(gameObject()->path(), "Status_Enemy", "no NavMeshAgent on the enemy");
}

void Status_Enemy::UpLevel() {
    currentLevel += 1;
    refreshUi();
    levelUpFeel.invoke();
}

void Status_Enemy::AddSpeed(float s) {
    currentSpeed += s;
    addSpeedFeel.invoke();
    attSpeed();
}

void Status_Enemy::RemoveSpeed(float s) {
    currentSpeed -= s;
    removeSpeedFeel.invoke();
    attSpeed();
}

// Drops every earlier change at once: 3.5 raised by 2 and lowered by 1 is 4.5, and returns to 3.5.
void Status_Enemy::ResetSpeed() {
    currentSpeed = Speed;
    resetSpeedFeel.invoke();
    attSpeed();
}

void Status_Enemy::AddDamage(float r) {
    currentDamage += r;
    addDamageFeel.invoke();
}

void Status_Enemy::RemoveDamage(float r) {
    currentDamage -= r;
    removeDamageFeel.invoke();
}

void Status_Enemy::ResetDamage() {
    currentDamage = Damage;
    resetDamageFeel.invoke();
}

void Status_Enemy::TakeDamage(float dmg) {
    CurrentLife -= dmg;
    refreshUi();
    takeDamageFeel.invoke();
    // Exactly zero counts as dead, so hits of 60 and 40 kill an enemy with 100 life. The damage
    // hook has already fired by then.
    if (CurrentLife <= 0.0f) Die();
}

void Status_Enemy::Die() {
    // Each call counts off once, even a second one before the object is gone.
    if (mygen) mygen->numberOfLivingEnemies -= 1;
    dieFeel.invoke();
    world().destroy(gameObject());
}

}  // namespace game
