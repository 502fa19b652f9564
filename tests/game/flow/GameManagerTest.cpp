#include "game/flow/GameManager.h"
#include "game/registry/AllComponents.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"
#include "tests/support/TestComponents.h"

#include <gtest/gtest.h>

#include <set>

using engine::World;
using testing_support::journal;
using testing_support::journalWith;

namespace {

class GameManagerTest : public ::testing::Test {
  protected:
    // Can be called repeatedly in one test: each call replaces the world, so pointers from the
    // previous one die and scenes is fetched again. A failed ASSERT leaves only this helper, not
    // the calling test.
    void boot(const char* contentDir, int index) {
        game::registerAllComponents();
        testing_support::registerTestComponents();
        engine::content::setRoot(std::string(SD_TEST_DIR) + "/" + contentDir);
        world = std::make_unique<World>();
        std::string err;
        scenes = &world->system<engine::SceneManager>();
        ASSERT_TRUE(scenes->loadBuildList(err)) << err;
        ASSERT_TRUE(scenes->loadNow(index, err)) << err;
        // Drops the entries of the first load, so later counts cover only what the test itself
        // triggers.
        journal().clear();
    }
    // Looked up on every call because a load rebuilds the scene; don't keep the pointer across a
    // tick that loads.
    game::GameManager* gm() { return world->find("/Flow")->getComponent<game::GameManager>(); }
    std::unique_ptr<World> world;
    engine::SceneManager* scenes = nullptr;
};

TEST_F(GameManagerTest, NextSceneFollowsTheBuildOrderThenDrawsFromTheWholeList) {
    // From 0 to 1, from 1 to 2; from the last, any of 0, 1, 2 (the same last one included).
    for (int from : {0, 1}) {
        boot("three", from);
        gm()->NextSceneButton();
        world->tick(1.0f / 60);
        EXPECT_EQ(scenes->activeSceneIndex(), from + 1);
    }
    std::set<int> seen;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        boot("three", 2);
        // Must follow boot, whose new World has its own random state.
        world->random().seed(seed);
        gm()->NextSceneButton();
        world->tick(1.0f / 60);
        seen.insert(scenes->activeSceneIndex());
    }
    // Equality fails both on an index never drawn in the 40 runs and on one outside the list.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST_F(GameManagerTest, SingleSceneNextAlwaysReloadsSceneZero) {
    boot("single", 0);
    for (int i = 0; i < 5; ++i) {
        gm()->NextSceneButton();
        world->tick(1.0f / 60);
        EXPECT_EQ(scenes->activeSceneIndex(), 0);
    }
    EXPECT_EQ(journalWith("level0.create").size(), 5u);
}

TEST_F(GameManagerTest, HoldingWReloadsEveryFrameItIsHeld) {
    boot("three", 0);
    world->tick(1.0f / 60);  // start-up frame
    auto& input = world->system<engine::Input>();
    input.keyDown("W");
    for (int i = 0; i < 3; ++i) world->tick(1.0f / 60);
    input.keyUp("W");
    world->tick(1.0f / 60);
    // Frames after the release would expose a reload that outlasts the key.
    world->tick(1.0f / 60);
    // Each held frame asks for a reload; the hook runs in the old scene before the load.
    EXPECT_EQ(journalWith("level0.create").size(), 3u);
    EXPECT_EQ(journalWith("hud0.mark reload asked").size(), 3u);
    EXPECT_EQ(scenes->activeSceneIndex(), 0);
}

TEST_F(GameManagerTest, ReloadUsesTheIndexNotTheName) {
    boot("three", 2);  // named "Dup", as is index 1
    world->tick(1.0f / 60);
    EXPECT_EQ(gm()->SceneName(), "Dup");
    gm()->ReloadButton();
    world->tick(1.0f / 60);
    EXPECT_EQ(scenes->activeSceneIndex(), 2);
    // The index would be 2 even without a reload; the create entry proves one happened.
    EXPECT_EQ(journalWith("level2.create").size(), 1u);
}

TEST_F(GameManagerTest, LevelNameProgressAndPanels) {
    boot("three", 0);
    world->tick(1.0f / 60);
    EXPECT_EQ(world->find("/Hud/Name")->getComponent<engine::TextLabel>()->text, "Scrap Yard");
    gm()->UiProgressAtt(0.4f);
    EXPECT_FLOAT_EQ(world->find("/Hud/Bar")->getComponent<engine::ProgressSlider>()->value(), 0.4f);
    gm()->UiProgressAtt(7.0f);  // the slider's own range applies
    EXPECT_FLOAT_EQ(world->find("/Hud/Bar")->getComponent<engine::ProgressSlider>()->value(), 1.0f);
    EXPECT_EQ(journalWith("hud0.ping").size(), 2u);
    gm()->WinPhase();
    gm()->FailPhase();  // both may show in one level
    EXPECT_TRUE(world->find("/Hud/Win")->activeSelf());
    EXPECT_TRUE(world->find("/Hud/Lose")->activeSelf());
    EXPECT_EQ(journalWith("hud0.mark win").size(), 1u);
}

}  // namespace
