// Arena selection at start and on entering a trigger zone, the gate count-down with
// its one advance of "currentArena", the spawn point store and the drop chances.
#include "game/economy/PopUpBuyArea.h"
#include "game/player/Status_Player.h"
#include "game/progress/SaveKeys.h"
#include "game/world/Arena.h"
#include "game/world/ArenaManager.h"
#include "game/world/ImpactAUX.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Content.h"
#include "tests/game/arenas/ArenaFixture.h"
#include "tests/support/Watched.h"

#include <gtest/gtest.h>

namespace arenas_test {
namespace {

using engine::Vector3;

game::Arena* arena(engine::World& w, const char* path) {
    return w.find(path)->getComponent<game::Arena>();
}

TEST_F(ArenaWorld, StartSelectsTheStoredArenaItsPathsAndShopAndKeepsTheCarHeight) {
    struct Case {
        const char* name;
        bool stored;
        int value;
        int expectArena;
        bool path0, path1;
        Vector3 shop, spawn;
        const char* fault;  // part of the reported fault, or "" for none
    };
    const Case cases[] = {
        {"no saved arena", false, 0, 0, true, false, {10, 0, 5}, {1, 0.7f, -12}, ""},
        {"saved arena 1", true, 1, 1, true, true, {10, 0, 65}, {-2, 0.7f, 48}, ""},
        {"negative index", true, -4, 0, true, false, {10, 0, 5}, {1, 0.7f, -12}, "saved arena index -4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.clear();
        engine::log::resetFaults();
        engine::log::clearRecent();
        engine::World fresh;
        // Each case gets its own world and store.
        fresh.system<engine::PrefsSystem>();
        if (c.stored) fresh.system<engine::PrefsSystem>().setInt("currentArena", c.value);
        // A spawn point stored by an earlier run is overwritten by the start.
        fresh.system<engine::PrefsSystem>().setFloat("spawnPointX", 77);
        fresh.system<engine::PrefsSystem>().setFloat("spawnPointY", 77);
        fresh.system<engine::PrefsSystem>().setFloat("spawnPointZ", 77);
        std::string err;
        ASSERT_TRUE(engine::SceneLoader::loadSceneText(fresh, level(8, 8), "t.json", err)) << err;
        auto* manager = fresh.find("/Manager")->getComponent<game::ArenaManager>();
        EXPECT_EQ(manager->ArenaCount(), 2);
        EXPECT_EQ(manager->CurrentArena(), c.expectArena);
        EXPECT_EQ(fresh.find("/Manager/Arena0")->activeSelf(), c.expectArena == 0);
        EXPECT_EQ(fresh.find("/Manager/Arena1")->activeSelf(), c.expectArena == 1);
        EXPECT_EQ(fresh.find("/Path0")->activeSelf(), c.path0);
        EXPECT_EQ(fresh.find("/Path1")->activeSelf(), c.path1);
        EXPECT_EQ(fresh.find("/Shop")->transform().position(), c.shop);
        auto& s = fresh.system<engine::PrefsSystem>();
        EXPECT_FLOAT_EQ(s.getFloat("spawnPointX"), c.spawn.x);
        EXPECT_FLOAT_EQ(s.getFloat("spawnPointY"), c.spawn.y);
        EXPECT_FLOAT_EQ(s.getFloat("spawnPointZ"), c.spawn.z);
        // The car takes the spawn point's x and z at the height it was loaded with.
        EXPECT_EQ(fresh.find("/Player")->transform().position(), c.spawn);
        // As a trace watches them: the spawn point found, and the arena a standing prop counts down.
        const std::string arenaPath = "/Manager/Arena" + std::to_string(c.expectArena);
        using testing_support::watched;
        EXPECT_EQ(watched(*manager, "ArenaManager", "checkpoint"),
                  "\"" + arenaPath + "/Spawn" + std::to_string(c.expectArena) + "\"");
        fresh.tick(0.02f);
        EXPECT_EQ(watched(*fresh.find(arenaPath + "/Props/Car0")->getComponent<game::ImpactAUX>(),
                          "ImpactAUX", "arena"),
                  "\"" + arenaPath + "\"");
        // The start never writes the arena index.
        EXPECT_EQ(s.hasKey("currentArena"), c.stored);
        int reported = 0;
        for (const auto& e : engine::log::recent())
            if (e.text.find("config: ") == 0 && e.text.find("saved arena index") != std::string::npos)
                ++reported;
        EXPECT_EQ(reported, c.fault[0] ? 1 : 0);
        if (c.fault[0]) {
            bool named = false;
            for (const auto& e : engine::log::recent()) named |= e.text.find(c.fault) != std::string::npos;
            EXPECT_TRUE(named);
        }
    }
}

// The last gate opened in an earlier run ("currentArena" is the number of arenas or more):
// the chain is done. The game's shop stands in for the bare one, with two stored speed levels
// that its restore would re-apply.
TEST_F(ArenaWorld, StoredIndexPastTheLastArenaSwitchesEveryArenaAndPathOffAndSkipsTheRestore) {
    engine::content::setRoot(SD_CONTENT_DIR);
    std::string text = level(8, 8);
    const std::string shop = R"({ "name": "Shop", "position": [100, 0, 100] })";
    text.replace(text.find(shop), shop.size(),
                 R"({ "template": "templates/shop.json", "name": "Shop", "position": [100, 0, 100],
                      "components": [ { "type": "PopUpBuyArea", "player": "/Player" } ] })");
    for (int stored : {2, 7}) {
        SCOPED_TRACE(stored);
        engine::log::resetFaults();
        engine::log::clearRecent();
        engine::World fresh;
        auto& s = fresh.system<engine::PrefsSystem>();
        s.setInt("currentArena", stored);
        s.setInt("speedIndex", 2);
        // The spawn point stored when the player entered the last arena.
        s.setFloat("spawnPointX", -2);
        s.setFloat("spawnPointY", 0.9f);
        s.setFloat("spawnPointZ", 48);
        std::string err;
        ASSERT_TRUE(engine::SceneLoader::loadSceneText(fresh, text, "t.json", err)) << err;
        for (const char* path : {"/Manager/Arena0", "/Manager/Arena1", "/Path0", "/Path1"})
            EXPECT_FALSE(fresh.find(path)->activeSelf()) << path;
        EXPECT_TRUE(fresh.find("/Manager")->getComponent<game::ArenaManager>()->ChainDone());
        EXPECT_EQ(fresh.find("/Shop")->transform().position(), Vector3(100, 0, 100));
        // No restore: the speed level stays 0 and the working speed is the loaded one.
        EXPECT_EQ(fresh.find("/Shop")->getComponent<game::PopUpBuyArea>()->speedIndex, 0);
        EXPECT_EQ(fresh.find("/Player")->getComponent<game::Status_Player>()->currentSpeed, 10.0f);
        // The stored spawn point is kept and the car starts on it; nothing is reported.
        EXPECT_FLOAT_EQ(s.getFloat("spawnPointZ"), 48);
        EXPECT_EQ(fresh.find("/Player")->transform().position(), Vector3(-2, 0.9f, 48));
        EXPECT_EQ(s.getInt("currentArena"), stored);
        for (const auto& e : engine::log::recent())
            EXPECT_EQ(e.text.find("ArenaManager"), std::string::npos) << e.text;
    }
}

TEST_F(ArenaWorld, EnteringTheLastArenaAfterItsGateOpenedEndsTheChain) {
    store().setInt("currentArena", 1);
    ASSERT_TRUE(load(level(8, 6)));
    game::Arena* a1 = arena(world, "/Manager/Arena1");
    int closed = 0;
    a1->CloseGate.addListener([&] { ++closed; });
    a1->VerifyCar();  // 5 left: the gate opens, "currentArena" becomes 2
    ASSERT_EQ(store().getInt("currentArena"), 2);
    find("/Player")->transform().setPosition({0, 0.7f, 90});
    a1->onZoneEnter(*find("/Player")->getComponent<engine::BoxCollider>());
    EXPECT_EQ(closed, 1);
    for (const char* path : {"/Manager/Arena0", "/Manager/Arena1", "/Path0", "/Path1"})
        EXPECT_FALSE(active(path)) << path;
    // The shop stays at the last arena's place; the spawn point stored on arrival is kept.
    EXPECT_EQ(find("/Shop")->transform().position(), Vector3(10, 0, 65));
    EXPECT_FLOAT_EQ(store().getFloat("spawnPointZ"), 48);
    EXPECT_EQ(faults("ArenaManager"), 0);
}

TEST_F(ArenaWorld, GateOpensAtFiveOrFewerReplaysAndAdvancesTheArenaOnce) {
    ASSERT_TRUE(load(level(8, 3)));
    game::Arena* a0 = arena(world, "/Manager/Arena0");
    ASSERT_EQ(a0->QtdCars(), 8);
    int opened = 0;
    a0->OpenGate.addListener([&] { ++opened; });
    // Full destructions reach the arena through each prop's onFullDestroy listener.
    auto destroyProp = [&](int i) {
        world.find("/Manager/Arena0/Props/Car" + std::to_string(i))
            ->getComponent<game::ImpactAUX>()
            ->OnFullDestroy()
            .invoke();
    };
    destroyProp(0);
    destroyProp(1);
    EXPECT_EQ(a0->QtdCars(), 6);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(active("/Gate0"));
    EXPECT_FALSE(store().hasKey("currentArena"));
    destroyProp(2);  // 5 left: the gate opens and play may move on
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(active("/Gate0"));
    EXPECT_EQ(store().getInt("currentArena"), 1);
    EXPECT_FALSE(a0->RunOnce());
    destroyProp(3);
    destroyProp(4);
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(store().getInt("currentArena"), 1);
    // Nothing switches until the player drives into the zone.
    EXPECT_TRUE(active("/Manager/Arena0"));
    EXPECT_FALSE(active("/Manager/Arena1"));
}

TEST_F(ArenaWorld, AnArenaStartingWithFiveOrFewerOpensOnItsFirstDestruction) {
    store().setInt("currentArena", 1);
    ASSERT_TRUE(load(level(8, 3)));
    game::Arena* a1 = arena(world, "/Manager/Arena1");
    ASSERT_EQ(a1->QtdCars(), 3);
    int opened = 0;
    a1->OpenGate.addListener([&] { ++opened; });
    a1->VerifyCar();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(store().getInt("currentArena"), 2);
}

TEST_F(ArenaWorld, EnteringAnOpenArenaSwitchesToTheNextOne) {
    ASSERT_TRUE(load(level(6, 4)));
    game::Arena* a0 = arena(world, "/Manager/Arena0");
    auto* playerZone = find("/Player")->getComponent<engine::BoxCollider>();
    int closed = 0;
    a0->CloseGate.addListener([&] { ++closed; });
    find("/Player")->transform().setPosition({0, 0.7f, 30});

    // Before the gate opened: only CloseGate replays, the shop stays, runOnce is re-armed.
    a0->VerifyCar();                    // 5 left: opens, advances to 1, disarms
    store().setInt("currentArena", 0);  // as if the index had not moved yet
    a0->onZoneEnter(*playerZone);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(active("/Manager/Arena0"));
    EXPECT_FALSE(active("/Manager/Arena1"));
    EXPECT_EQ(find("/Shop")->transform().position(), Vector3(10, 0, 5));
    EXPECT_TRUE(a0->RunOnce());

    // Something that is not the player changes nothing.
    engine::GameObject* crate = world.createObject("Crate");
    auto* crateZone = crate->addComponent<engine::BoxCollider>();
    a0->VerifyCar();  // advances again (re-armed): "currentArena" 1
    ASSERT_EQ(store().getInt("currentArena"), 1);
    a0->onZoneEnter(*crateZone);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(active("/Manager/Arena0"));

    // The gate is open: entering switches to arena 1 and its paths, the arena entered goes off.
    a0->onZoneEnter(*playerZone);
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(active("/Manager/Arena0"));
    EXPECT_TRUE(active("/Manager/Arena1"));
    EXPECT_TRUE(active("/Path0"));
    EXPECT_TRUE(active("/Path1"));
    EXPECT_EQ(find("/Shop")->transform().position(), Vector3(10, 0, 65));
    auto* manager = find("/Manager")->getComponent<game::ArenaManager>();
    EXPECT_EQ(manager->CurrentArena(), 1);
    EXPECT_EQ(manager->Checkpoint(), find("/Manager/Arena1/Spawn1"));
    // The spawn point is arena 1's, at the car's height now; the car itself is not moved.
    EXPECT_FLOAT_EQ(store().getFloat("spawnPointX"), -2);
    EXPECT_FLOAT_EQ(store().getFloat("spawnPointY"), 0.7f);
    EXPECT_FLOAT_EQ(store().getFloat("spawnPointZ"), 48);
    EXPECT_EQ(find("/Player")->transform().position(), Vector3(0, 0.7f, 30));
    // Arena 1 counted its props when it came on.
    EXPECT_EQ(arena(world, "/Manager/Arena1")->QtdCars(), 4);
}

TEST_F(ArenaWorld, ZoneIsMadeATriggerAndMissingPiecesAreReportedOnce) {
    ASSERT_TRUE(load(level(2, 2, R"(, { "name": "Loose", "components": [ { "type": "Arena" } ] })")));
    EXPECT_TRUE(find("/Manager/Arena0")->getComponent<engine::BoxCollider>()->isTrigger());
    // An arena outside any manager has no zone and no manager: reported, entering does nothing.
    game::Arena* loose = arena(world, "/Loose");
    EXPECT_EQ(loose->Manager(), nullptr);
    EXPECT_EQ(faults("no BoxCollider"), 1);
    loose->onZoneEnter(*find("/Player")->getComponent<engine::BoxCollider>());
    loose->onZoneEnter(*find("/Player")->getComponent<engine::BoxCollider>());
    EXPECT_EQ(faults("no ArenaManager"), 1);
}

TEST_F(ArenaWorld, CanisterChanceIsZeroForTwoSecondsThenSixAndGrowUpStaysZero) {
    ASSERT_TRUE(load(level(8, 8)));
    game::Arena* a0 = arena(world, "/Manager/Arena0");
    a0->inicialChanceGas = 3.5f;  // an editor value other than 6
    a0->StartreloadChanceGas();
    EXPECT_EQ(a0->inicialChanceGas, 0.0f);
    for (int i = 0; i < 95; ++i) world.tick(0.02f);  // 1.9 s
    EXPECT_EQ(a0->inicialChanceGas, 0.0f);
    for (int i = 0; i < 10; ++i) world.tick(0.02f);  // 2.1 s
    EXPECT_EQ(a0->inicialChanceGas, 6.0f);

    a0->StartreloadChanceGrowUp();
    for (int i = 0; i < 300; ++i) world.tick(0.02f);
    EXPECT_EQ(a0->inicialChanceGrowUp, 0.0f);

    // An arena switched off during the wait keeps 0 until the scene loads again.
    a0->StartreloadChanceGas();
    world.tick(0.02f);
    find("/Manager/Arena0")->setActive(false);
    for (int i = 0; i < 150; ++i) world.tick(0.02f);
    find("/Manager/Arena0")->setActive(true);
    EXPECT_EQ(a0->inicialChanceGas, 0.0f);
}

}  // namespace
}  // namespace arenas_test
