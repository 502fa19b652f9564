// The stage logic of a prop part: a payment of moneyToGive + "Income" per stage, the
// stage hooks, haptic presets, drops, the arena count-down and the destroyed-prop record.
#include "game/player/Status_Player.h"
#include "game/progress/SaveKeys.h"
#include "game/world/Arena.h"
#include "game/world/ImpactAUX.h"
#include "platform/feedback/Haptics.h"
#include "tests/game/arenas/ArenaFixture.h"

#include <gtest/gtest.h>

namespace arenas_test {
namespace {

using engine::HapticPreset;

class Stages : public ArenaWorld {
  protected:
    void SetUp() override {
        ArenaWorld::SetUp();
        store().setInt("Income", 4);
        ASSERT_TRUE(load(level(6, 8)));
        player = find("/Player")->getComponent<game::Status_Player>();
        arena = find("/Manager/Arena0")->getComponent<game::Arena>();
        propObject = find("/Manager/Arena0/Props/Car2");
        prop = propObject->getComponent<game::ImpactAUX>();
        prop->OnInicialDestroy().addListener([this] { hooks += "1"; });
        prop->OnHalfDestroy().addListener([this] { hooks += "2"; });
        prop->OnFullDestroy().addListener([this] { hooks += "3"; });
        prop->OnGasItem.addListener([this] { hooks += "G"; });
        haptics().clearRecord();
    }
    engine::Haptics& haptics() { return world.system<engine::Haptics>(); }
    int advance(int index, float damage) {
        return prop->AdvanceStage(index, damage, player, arena, *propObject);
    }

    game::Status_Player* player = nullptr;
    game::Arena* arena = nullptr;
    engine::GameObject* propObject = nullptr;
    game::ImpactAUX* prop = nullptr;
    std::string hooks;
};

TEST_F(Stages, EachStagePaysItsAmountPlusIncomeWithItsHookAndPreset) {
    ASSERT_EQ(player->currentPoints, 20.0f);
    player->CurrentGas = 90;   // above half: no canister
    int i = advance(0, 0.5f);  // not above the threshold: nothing
    EXPECT_EQ(i, 0);
    EXPECT_EQ(player->currentPoints, 20.0f);
    i = advance(i, 3.0f);  // far past 1.7, still one stage
    EXPECT_EQ(i, 1);
    EXPECT_EQ(player->currentPoints, 34.0f);  // 10 + Income 4
    EXPECT_EQ(store().getFloat("playerMoney"), 34.0f);
    EXPECT_EQ(haptics().playCount(HapticPreset::SlowLightImpact), 1);
    i = advance(i, 3.0f);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(player->currentPoints, 48.0f);
    EXPECT_FALSE(store().hasKey("destroyed Car2 in Arena0"));
    i = advance(i, 3.0f);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(player->currentPoints, 62.0f);
    EXPECT_EQ(hooks, "123");
    EXPECT_EQ(haptics().playCount(HapticPreset::SlowLightImpact), 2);
    EXPECT_EQ(haptics().playCount(HapticPreset::LightImpact), 1);
    // The record, and the arena counted the prop down (6 -> 5: its gate opened).
    EXPECT_EQ(store().getString("destroyed Car2 in Arena0"), "car");
    EXPECT_EQ(arena->QtdCars(), 5);
    EXPECT_EQ(store().getInt("currentArena"), 1);
    // A destroyed part pays nothing more.
    EXPECT_EQ(advance(i, 9.0f), 3);
    EXPECT_EQ(player->currentPoints, 62.0f);
    // Fuel above half: the chance did not grow.
    EXPECT_EQ(arena->inicialChanceGas, 6.0f);
}

TEST_F(Stages, FullDestructionWithLowFuelRollsTheCanisterAgainstTheArena) {
    player->CurrentGas = 50;        // exactly half: a canister may drop
    arena->inicialChanceGas = 149;  // every roll is at most 149
    EXPECT_EQ(advance(2, 2.0f), 3);
    EXPECT_EQ(hooks, "G3");
    EXPECT_EQ(arena->inicialChanceGas, 0.0f);
    // A miss grows the chance by 0.175.
    game::ImpactAUX* other = find("/Manager/Arena0/Props/Car3")->getComponent<game::ImpactAUX>();
    arena->inicialChanceGas = 0.5f;  // below every roll
    other->AdvanceStage(2, 2.0f, player, arena, *other->gameObject());
    EXPECT_FLOAT_EQ(arena->inicialChanceGas, 0.675f);
}

TEST_F(Stages, HooksThatAreNotSetAreSkippedAndTheStageStillPays) {
    game::ImpactAUX* bare = find("/Manager/Arena0/Props/Car4")->getComponent<game::ImpactAUX>();
    int i = 0;
    for (int call = 0; call < 3; ++call) i = bare->AdvanceStage(i, 2.0f, player, arena, *bare->gameObject());
    EXPECT_EQ(i, 3);
    EXPECT_EQ(player->currentPoints, 20.0f + 3 * 14.0f);
    EXPECT_TRUE(store().hasKey("destroyed Car4 in Arena0"));
}

TEST_F(ArenaWorld, StageHooksLoadByTheirPropertyNames) {
    ASSERT_TRUE(load(level(6, 8, R"(,
        { "name": "Stage1", "active": false }, { "name": "Stage2", "active": false }, { "name": "Stage3", "active": false },
        { "name": "Lone", "components": [ { "type": "ImpactAUX", "moneyToGive": 1,
          "OnInicialDestroy": [ { "target": "/Stage1", "call": "SetActive", "arg": true } ],
          "OnHalfDestroy": [ { "target": "/Stage2", "call": "SetActive", "arg": true } ],
          "OnFullDestroy": [ { "target": "/Stage3", "call": "SetActive", "arg": true } ] } ] })")));
    auto* player = find("/Player")->getComponent<game::Status_Player>();
    auto* arena = find("/Manager/Arena0")->getComponent<game::Arena>();
    engine::GameObject* lone = find("/Lone");
    auto* prop = lone->getComponent<game::ImpactAUX>();
    std::vector<bool> shown;
    for (int index = 0; index < 3;) {
        index = prop->AdvanceStage(index, 3.0f, player, arena, *lone);
        for (const char* flag : {"/Stage1", "/Stage2", "/Stage3"}) shown.push_back(find(flag)->activeSelf());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true, true, false, true, true, true}));
}

}  // namespace
}  // namespace arenas_test
