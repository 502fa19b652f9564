#include "game/enemies/Generator_Enemie.h"

#include "game/enemies/Status_Enemy.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"

namespace game {

namespace {
constexpr const char* kName = "Generator_Enemie";
}

void Generator_Enemie::onStart() {
    player = world().findWithTag("Player");
    if (!player) engine::log::configFault(gameObject()->path(), kName, "no object tagged \"Player\"");
    for (int i = numberOfLivingEnemies; i < enemiesNumber; ++i) startRoutine(spawnEnemy());
}

void Generator_Enemie::respawnall() {
    int missing = enemiesNumber - numberOfLivingEnemies;
    for (int i = 0; i < missing; ++i) startRoutine(spawnEnemy());
}

void Generator_Enemie::onFrame() {
    if (!player) return;  // reported at start
    if (engine::Vector3::distance(transform().position(), player->transform().position()) <= distancetospawn)
        return;
    if (numberOfLivingEnemies >= enemiesNumber) return;
    timer += world().time().deltaTime();
    if (timer >= timeToRespawn) {
        // enemiesNumber is read again before each start.
        for (int i = numberOfLivingEnemies; i < enemiesNumber; ++i) startRoutine(spawnEnemy());
        timer = 0.0f;
    }
}

engine::Routine Generator_Enemie::spawnEnemy() {
    // Everything up to the wait runs inside the call that starts the routine.
    engine::Vector3 p = randomPos();
    if (enemiesToGen.empty()) {
        engine::log::configFault(gameObject()->path(), kName, "enemiesToGen is empty");
        co_return;
    }
    const auto& tpl = enemiesToGen[static_cast<size_t>(
        world().random().rangeInclusive(0, static_cast<int>(enemiesToGen.size()) - 1))];
    engine::GameObject* enemy = engine::SceneLoader::instantiate(world(), tpl, p, transform().rotation());
    if (!enemy) co_return;  // a broken template was reported by the loader; nothing to count
    if (auto* status = enemy->getComponent<Status_Enemy>())
        status->mygen = this;
    else
        engine::log::configFault(enemy->path(), kName, "the enemy template has no Status_Enemy");
    numberOfLivingEnemies += 1;
    co_await engine::NextFrame{};
}

engine::Vector3 Generator_Enemie::randomPos() {
    engine::Vector3 r = world().random().insideUnitSphere();
    engine::Vector3 s = transform().position();
    // Height is world 0, not the generator's own. With generationDistance 5 and r.x 0.4 the enemy
    // stands 2 units along x.
    return {s.x + generationDistance * r.x, 0.0f, s.z + generationDistance * r.z};
}

}  // namespace game
