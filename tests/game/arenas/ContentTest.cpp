// The "arenas" level as shipped: its chain of arenas, their props and the drops the
// props' hooks release.
#include "game/economy/LoadCars.h"
#include "game/registry/AllComponents.h"
#include "game/world/Arena.h"
#include "game/world/ArenaManager.h"
#include "game/world/Crumpler.h"
#include "game/world/ImpactAUX.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

namespace {

class ArenasContent : public ::testing::Test {
  protected:
    void SetUp() override {
        game::registerAllComponents();
        engine::content::setRoot(SD_CONTENT_DIR);
        world.system<engine::PrefsSystem>();
        auto& scenes = world.system<engine::SceneManager>();
        std::string err;
        ASSERT_TRUE(scenes.loadBuildList(err)) << err;
        const int index = scenes.indexOf("arenas");
        ASSERT_GE(index, 0) << "the level is in the build list";
        ASSERT_TRUE(scenes.loadNow(index, err)) << err;
    }
    engine::World world;
};

TEST_F(ArenasContent, TwoArenasOfAtLeastEightDeformableWrecksAllListedForTheRestore) {
    auto* manager = world.find("/Arenas")->getComponent<game::ArenaManager>();
    ASSERT_EQ(manager->ArenaCount(), 2);
    EXPECT_EQ(manager->paths.size(), 2u);
    EXPECT_EQ(manager->ShopPos().size(), 2u);
    auto* restore = world.find("/Level/Restore")->getComponent<game::LoadCars>();
    size_t listed = restore->carsLv1.size() + restore->carsLv2.size();
    size_t props = 0;
    for (const auto& arena : manager->Arenas()) {
        engine::GameObject* a = arena->gameObject();
        auto wrecks = a->getComponentsInChildren<game::ImpactAUX>(true);
        EXPECT_GE(wrecks.size(), 8u) << a->name();
        for (game::ImpactAUX* w : wrecks) {
            EXPECT_NE(w->getComponent<game::Crumpler>(), nullptr) << w->gameObject()->path();
            EXPECT_GT(w->MoneyToGive(), 0.0f);
            EXPECT_FALSE(w->OnInicialDestroy().empty());
            EXPECT_FALSE(w->OnHalfDestroy().empty());
        }
        props += wrecks.size();
    }
    EXPECT_EQ(listed, props);
}

TEST_F(ArenasContent, DropsAppearBesideTheWreck) {
    engine::GameObject* wreck = world.find("/Arenas/Arena0/Props/Wreck2");
    auto* aux = wreck->getComponent<game::ImpactAUX>();
    aux->DropGasolineItem();
    aux->DropGrowUpItem();
    engine::GameObject* canister = world.find("/GasCanister");
    engine::GameObject* growUp = world.find("/GrowUpItem");
    ASSERT_NE(canister, nullptr);
    ASSERT_NE(growUp, nullptr);
    const engine::Vector3 at = wreck->transform().position();
    EXPECT_LT((canister->transform().position() - at).magnitude(), 3.5f);
    EXPECT_LT((growUp->transform().position() - at).magnitude(), 3.5f);
    // The drops are not part of the wreck: they stay when its arena is switched off.
    world.find("/Arenas/Arena0")->setActive(false);
    EXPECT_TRUE(canister->activeInHierarchy());
}

}  // namespace
