// The destruction stages and the loot of a full destruction: strict thresholds, one
// stage per deformation, the fuel rule, the canister-excludes-grow-up rule, the chance
// growth, and the drop frequencies of the fresh rolls.
#include "game/world/Arena.h"
#include "game/world/ImpactAUX.h"
#include "tests/game/arenas/ArenaFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace arenas_test {
namespace {

using game::LootRolls;
using game::PropStages::next;

TEST(PropStages, OneStagePerDeformationWithStrictThresholds) {
    struct Case {
        int index;
        float damage;
        int expect;
    };
    const Case cases[] = {
        {0, 0.5f, 0},    {0, 0.5001f, 1}, {0, 5.0f, 1},  // far past 1.7: still only stage 1
        {1, 1.0f, 1},    {1, 1.0001f, 2}, {1, 5.0f, 2}, {1, 0.2f, 1}, {2, 1.7f, 2},
        {2, 1.7001f, 3}, {2, 1.2f, 2},    {3, 9.0f, 3}, {7, 9.0f, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(next(c.index, c.damage), c.expect) << "index " << c.index << " damage " << c.damage;
    // Repeated deformations at a damage of 5: 0 -> 1 -> 2 -> 3, then it stays.
    int i = 0;
    for (int call = 1; call <= 5; ++call) {
        i = next(i, 5.0f);
        EXPECT_EQ(i, std::min(call, 3));
    }
}

class Loot : public ArenaWorld {
  protected:
    void SetUp() override {
        ArenaWorld::SetUp();
        ASSERT_TRUE(load(level(8, 8)));
        arena = find("/Manager/Arena0")->getComponent<game::Arena>();
        prop = find("/Manager/Arena0/Props/Car0")->getComponent<game::ImpactAUX>();
        prop->OnGasItem.addListener([this] { ++gas; });
    }
    game::Arena* arena = nullptr;
    game::ImpactAUX* prop = nullptr;
    int gas = 0;
};

TEST_F(Loot, FuelRuleChanceGrowthAndTheCanisterExcludingTheGrowUp) {
    struct Case {
        const char* name;
        float currentGas, tank;
        float chanceGas, chanceGrowUp;
        int rollGas, rollGrowUp;
        bool expectGas, expectGrowUp;
        float expectChanceGas;  // right after the roll
    };
    const Case cases[] = {
        {"fuel above half: no canister, no growth", 50.1f, 100, 6, 1, 1, 50, false, false, 6},
        {"fuel above half: the grow-up roll still counts", 80, 100, 6, 1, 1, 1, false, true, 6},
        {"exactly half allows a canister", 50, 100, 6, 1, 6, 50, true, false, 0},
        {"roll above the chance misses and grows it", 10, 100, 6, 1, 7, 50, false, false, 6.175f},
        {"a canister excludes the grow-up item", 0, 100, 6, 1, 3, 1, true, false, 0},
        {"a miss leaves the grow-up roll", 0, 100, 6, 1, 149, 1, false, true, 6.175f},
        {"grown chance reaches the next roll", 0, 100, 7.05f, 1, 7, 79, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arena->inicialChanceGas = c.chanceGas;
        arena->inicialChanceGrowUp = c.chanceGrowUp;
        gas = 0;
        LootRolls rolls;
        rolls.gas = c.rollGas;
        rolls.growUp = c.rollGrowUp;
        game::LootResult r = prop->DropLoot(*arena, c.currentGas, c.tank, rolls);
        EXPECT_EQ(r.gasDropped, c.expectGas);
        EXPECT_EQ(gas, c.expectGas ? 1 : 0);
        EXPECT_EQ(r.growUpDropped, c.expectGrowUp);
        EXPECT_FLOAT_EQ(arena->inicialChanceGas, c.expectChanceGas);
        EXPECT_FLOAT_EQ(arena->inicialChanceGrowUp, c.expectGrowUp ? 0.0f : c.chanceGrowUp);
    }
}

TEST_F(Loot, SecondCanisterWithinTwoSecondsCannotDropAndOneGrowUpPerArena) {
    LootRolls sure;
    sure.gas = 1;
    sure.growUp = 79;
    ASSERT_TRUE(prop->DropLoot(*arena, 0, 100, sure).gasDropped);
    world.tick(1.0f);
    EXPECT_FALSE(prop->DropLoot(*arena, 0, 100, sure).gasDropped);  // the chance is 0
    EXPECT_FLOAT_EQ(arena->inicialChanceGas, 0.175f);               // the miss still grows it
    for (int i = 0; i < 60; ++i) world.tick(1.0f / 60);
    // The reload put the chance back to 6 two seconds after the drop.
    EXPECT_FLOAT_EQ(arena->inicialChanceGas, 6.0f);
    EXPECT_TRUE(prop->DropLoot(*arena, 0, 100, sure).gasDropped);

    LootRolls growUp;
    growUp.gas = 149;
    growUp.growUp = 1;
    EXPECT_TRUE(prop->DropLoot(*arena, 100, 100, growUp).growUpDropped);
    EXPECT_FALSE(prop->DropLoot(*arena, 100, 100, growUp).growUpDropped);
    // The other arena keeps its own chance.
    auto* other = find("/Manager/Arena1")->getComponent<game::Arena>();
    EXPECT_EQ(other->inicialChanceGrowUp, 1.0f);
}

TEST(LootRolls, FreshRollsCoverTheirRangesUniformly) {
    // Many seeds: every value of both ranges appears, nothing outside them, and the drop
    // frequencies at the default chances are 6/149 and 1/79.
    const int n = 100000;
    int gasHits = 0, growHits = 0, gasMin = 1000, gasMax = 0, growMin = 1000, growMax = 0;
    std::vector<int> seen(150, 0);
    for (int i = 0; i < n; ++i) {
        LootRolls r = LootRolls::draw(static_cast<uint32_t>(i * 2654435761u));
        gasMin = std::min(gasMin, r.gas);
        gasMax = std::max(gasMax, r.gas);
        growMin = std::min(growMin, r.growUp);
        growMax = std::max(growMax, r.growUp);
        ++seen[static_cast<size_t>(r.gas)];
        if (r.gas <= 6) ++gasHits;
        if (r.growUp <= 1) ++growHits;
    }
    EXPECT_EQ(gasMin, 1);
    EXPECT_EQ(gasMax, 149);
    EXPECT_EQ(growMin, 1);
    EXPECT_EQ(growMax, 79);
    for (int v = 1; v <= 149; ++v) EXPECT_GT(seen[static_cast<size_t>(v)], 0) << v;
    // Tolerance: 4 standard deviations of the binomial frequency.
    auto tol = [n](double p) { return 4.0 * std::sqrt(p * (1 - p) / n); };
    EXPECT_NEAR(static_cast<double>(gasHits) / n, 6.0 / 149, tol(6.0 / 149));
    EXPECT_NEAR(static_cast<double>(growHits) / n, 1.0 / 79, tol(1.0 / 79));
}

}  // namespace
}  // namespace arenas_test
