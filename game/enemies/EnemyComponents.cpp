#include "game/enemies/EnemyComponents.h"

#include "game/enemies/Enemy_Basics.h"
#include "game/enemies/Generator_Enemie.h"
#include "game/enemies/Status_Enemy.h"
#include "game/enemies/UI_Enemy.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/scene/FieldRange.h"
#include "platform/scene/Registry.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"

namespace game {

void registerEnemyComponents(engine::ComponentRegistry& r) {
    r.add<Enemy_Basics>("Enemy_Basics")
        .field("walkFeel", &Enemy_Basics::walkFeel)
        .field("canIFollow", &Enemy_Basics::canIFollow)
        .field("visionDistance", &Enemy_Basics::visionDistance)
        .field("radius", &Enemy_Basics::radius)
        .field("fovAngle", &Enemy_Basics::fovAngle, engine::inRange(0.0f, 360.0f))
        .field("meshResolution", &Enemy_Basics::meshResolution,
               engine::inRange(0.0f, Enemy_Basics::kMaxRaysPerDegree))
        .field("playerMask", &Enemy_Basics::playerMask)
        .field("obstacleMask", &Enemy_Basics::obstacleMask)
        .field("viewMeshFilter", &Enemy_Basics::viewMeshFilter)
        .readonly("chasing", &Enemy_Basics::Chasing)
        .readonly("timerPatrol", &Enemy_Basics::TimerPatrol)
        .readonly("timerBetwinPatrol", &Enemy_Basics::TimerBetwinPatrol)
        .readonly("randomPos", &Enemy_Basics::RandomPos);
    r.add<Status_Enemy>("Status_Enemy")
        .field("levelUpFeel", &Status_Enemy::levelUpFeel)
        .field("takeDamageFeel", &Status_Enemy::takeDamageFeel)
        .field("dieFeel", &Status_Enemy::dieFeel)
        .field("addSpeedFeel", &Status_Enemy::addSpeedFeel)
        .field("removeSpeedFeel", &Status_Enemy::removeSpeedFeel)
        .field("resetSpeedFeel", &Status_Enemy::resetSpeedFeel)
        .field("addDamageFeel", &Status_Enemy::addDamageFeel)
        .field("removeDamageFeel", &Status_Enemy::removeDamageFeel)
        .field("resetDamageFeel", &Status_Enemy::resetDamageFeel)
        .field("Life", &Status_Enemy::Life)
        .field("CurrentLife", &Status_Enemy::CurrentLife)
        .field("level", &Status_Enemy::level)
        .field("currentLevel", &Status_Enemy::currentLevel)
        .field("Speed", &Status_Enemy::Speed)
        .field("currentSpeed", &Status_Enemy::currentSpeed)
        .field("Damage", &Status_Enemy::Damage)
        .field("currentDamage", &Status_Enemy::currentDamage)
        .field("mygen", &Status_Enemy::mygen)
        .method("attSpeed", &Status_Enemy::attSpeed)
        .method("UpLevel", &Status_Enemy::UpLevel)
        .method("AddSpeed", &Status_Enemy::AddSpeed)
        .method("RemoveSpeed", &Status_Enemy::RemoveSpeed)
        .method("ResetSpeed", &Status_Enemy::ResetSpeed)
        .method("AddDamage", &Status_Enemy::AddDamage)
        .method("RemoveDamage", &Status_Enemy::RemoveDamage)
        .method("ResetDamage", &Status_Enemy::ResetDamage)
        .method("TakeDamage", &Status_Enemy::TakeDamage)
        .method("Die", &Status_Enemy::Die);
    r.add<Generator_Enemie>("Generator_Enemie")
        .field("enemiesNumber", &Generator_Enemie::enemiesNumber)
        .field("generationDistance", &Generator_Enemie::generationDistance)
        .field("timeToRespawn", &Generator_Enemie::timeToRespawn)
        .field("enemiesToGen", &Generator_Enemie::enemiesToGen)
        .field("numberOfLivingEnemies", &Generator_Enemie::numberOfLivingEnemies)
        .field("distancetospawn", &Generator_Enemie::distancetospawn)
        .readonly("timer", &Generator_Enemie::Timer)
        .method("respawnall", &Generator_Enemie::respawnall);
    r.add<UI_Enemy>("UI_Enemy")
        .field("lifeFeel", &UI_Enemy::lifeFeel)
        .field("myUI", &UI_Enemy::myUI)
        .field("Life", &UI_Enemy::Life)
        .field("Level", &UI_Enemy::Level)
        .field("textForLife", &UI_Enemy::textForLife)
        .field("sliderForLife", &UI_Enemy::sliderForLife)
        .field("textForLevel", &UI_Enemy::textForLevel)
        .field("sliderForLevel", &UI_Enemy::sliderForLevel)
        .field("lookatscreen", &UI_Enemy::lookatscreen)
        .method("attUI", &UI_Enemy::attUI)
        .method("lookingatscreen", &UI_Enemy::lookingatscreen);
}

}  // namespace game
