#include "game/world/ArenaManager.h"

#include "game/progress/SavedProgress.h"
#include "game/world/Arena.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"

#include <string>

namespace game {

void ArenaManager::onActivate() {
    SetRef();
}

void ArenaManager::onStart() {
    SetStartArena();
}

void ArenaManager::SetRef() {
    // Only arenas active now are listed: the scene loads with all of them active and the
    // start step switches off all but the current one.
    arenas.clear();
    for (Arena* a : gameObject()->getComponentsInChildren<Arena>())
        if (a->enabled()) arenas.emplace_back(a);
    engine::GameObject* p = world().findWithTag("Player");
    player = p;
}

void ArenaManager::SetStartArena() {
    currentArena = StoredArenaIndex();
    SelectArena(true);
    // With the chain done no arena is on and no spawn point can be found: the one stored last
    // stays.
    if (!ChainDone()) getPos();
    if (auto spawn = SavedProgress::readSpawnPoint(world())) {
        if (engine::GameObject* p = player.get())
            p->transform().setPosition(*spawn);
        else
            engine::log::configFault(gameObject()->path(), "ArenaManager",
                                     "no object tagged \"Player\" to move to the spawn point");
    }
}

void ArenaManager::LoadArena() {
    currentArena = StoredArenaIndex();
    SetArena();
}

void ArenaManager::SetArena() {
    SelectArena(false);
    if (!ChainDone()) getPos();
}

int ArenaManager::StoredArenaIndex() {
    const int stored = SavedProgress::readInt(world(), SaveKeys::currentArena);
    // At or past the number of arenas the last gate has opened: the chain is done, and the
    // selection switches every arena and path off. No play writes a negative index.
    if (stored >= 0) return stored;
    engine::log::configFault(
        gameObject()->path(), "ArenaManager",
        "saved arena index " + std::to_string(stored) + " is negative; playing in arena 0");
    return 0;
}

void ArenaManager::SetPathActive(int index, bool active) {
    if (index < 0 || index >= static_cast<int>(paths.size()) || !paths[static_cast<size_t>(index)]) {
        engine::log::configFault(gameObject()->path(), "ArenaManager",
                                 "no path for arena " + std::to_string(index));
        return;
    }
    paths[static_cast<size_t>(index)]->setActive(active);
}

void ArenaManager::SelectArena(bool atStart) {
    if (arenas.empty()) {
        engine::log::configFault(gameObject()->path(), "ArenaManager", "no arenas below the manager");
        return;
    }
    for (int j = 0; j < ArenaCount(); ++j) {
        Arena* arena = arenas[static_cast<size_t>(j)].get();
        if (j == currentArena) {
            if (arena) arena->gameObject()->setActive(true);
            if (currentArena - 1 >= 0) SetPathActive(currentArena - 1, true);
            SetPathActive(currentArena, true);
            if (atStart) CallLoadGame();
            MoveShopToStoredArena();
        } else {
            if (arena) arena->gameObject()->setActive(false);
            SetPathActive(j, false);
        }
    }
}

void ArenaManager::MoveShopToStoredArena() {
    engine::GameObject* s = shop.get();
    if (!s) {
        engine::log::configFault(gameObject()->path(), "ArenaManager", "no shop set");
        return;
    }
    const int i = StoredArenaIndex();
    if (!arenas.empty() && i >= ArenaCount()) return;  // the chain is done: the shop stays
    if (i < 0 || i >= static_cast<int>(shopPos.size()) || !shopPos[static_cast<size_t>(i)]) {
        engine::log::configFault(gameObject()->path(), "ArenaManager",
                                 "no shop position for arena " + std::to_string(i));
        return;
    }
    s->transform().setPosition(shopPos[static_cast<size_t>(i)]->transform().position());
}

void ArenaManager::CallLoadGame() {
    // The shop's restore is reached through the component registry, so the manager does not
    // depend on the shop's library; a shop without a PopUpBuyArea simply has nothing to restore.
    engine::GameObject* s = shop.get();
    if (!s) return;
    const engine::ComponentType* type = engine::ComponentRegistry::instance().find("PopUpBuyArea");
    if (!type) return;
    const engine::MethodInfo* loadGame = type->method("LoadGame");
    if (!loadGame) return;
    engine::Component* target = nullptr;
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
        if (target || !o.activeInHierarchy()) return;
        for (const auto& c : o.components())
            if (!c->destroyRequested() && std::type_index(typeid(*c)) == type->type) {
                target = c.get();
                return;
            }
        for (const auto& ch : o.children()) walk(*ch);
    };
    walk(*s);
    if (!target) return;
    engine::LoadContext ctx;
    ctx.world = &world();
    auto call = loadGame->bind(engine::FieldValue(), ctx);
    if (call) call(*target);
}

void ArenaManager::getPos() {
    engine::GameObject* spawn = world().findWithTag("SpawnPoint");
    if (!spawn) {
        engine::log::configFault(gameObject()->path(), "ArenaManager",
                                 "no active object tagged \"SpawnPoint\"");
        return;
    }
    engine::GameObject* p = player.get();
    if (!p) {
        engine::log::configFault(gameObject()->path(), "ArenaManager", "no object tagged \"Player\"");
        return;
    }
    checkpoint = spawn;
    const engine::Vector3 c = spawn->transform().position();
    SavedProgress::writeSpawnPoint(world(), engine::Vector3(c.x, p->transform().position().y, c.z));
}

}  // namespace game
