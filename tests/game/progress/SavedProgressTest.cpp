// The saved-key registry and its typed access: key strings, types and absent rules.
#include "game/progress/SaveKeys.h"
#include "game/progress/SavedProgress.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

namespace game {
namespace {

TEST(SaveKeys, DestroyedPropKeyIsAPlainConcatenation) {
    EXPECT_EQ(SaveKeys::destroyedProp("Car_3", "Arena1"), "destroyed Car_3 in Arena1");
    // Names with spaces are taken verbatim; nothing is trimmed or escaped.
    EXPECT_EQ(SaveKeys::destroyedProp("Old Van", " Arena 2"), "destroyed Old Van in  Arena 2");
    EXPECT_EQ(SaveKeys::destroyedProp("", ""), "destroyed  in ");
}

TEST(SaveKeys, RegistryNamesEveryKeyOnceWithItsType) {
    std::set<std::string> names;
    for (const auto& k : SaveKeys::all) {
        EXPECT_TRUE(names.insert(std::string(k.name)).second) << k.name;
        EXPECT_FALSE(k.absentMeans.empty()) << k.name;
    }
    // The typed constants agree with the registry rows.
    auto typeOf = [](std::string_view n) {
        for (const auto& k : SaveKeys::all)
            if (k.name == n) return k.type;
        ADD_FAILURE() << "no registry row for " << n;
        return SaveType::String;
    };
    for (FloatKey k :
         {SaveKeys::playerMoney, SaveKeys::spawnPointX, SaveKeys::spawnPointY, SaveKeys::spawnPointZ})
        EXPECT_EQ(typeOf(k.name), SaveType::Float) << k.name;
    for (IntKey k : {SaveKeys::indexBuyCar, SaveKeys::BuyCarPrice, SaveKeys::Income, SaveKeys::damageIndex,
                     SaveKeys::damageAreaIndex, SaveKeys::speedIndex, SaveKeys::incomeIndex,
                     SaveKeys::fuelCapacityIndex, SaveKeys::fuelConsumeIndex, SaveKeys::currentArena})
        EXPECT_EQ(typeOf(k.name), SaveType::Int) << k.name;
    // Case matters: "Income" and "incomeIndex" are different keys.
    EXPECT_NE(SaveKeys::Income.name, SaveKeys::incomeIndex.name);
}

TEST(SavedProgress, AbsentRules) {
    engine::World world;
    world.system<engine::PrefsSystem>();
    // Empty store: integers read 0, floats take the reader's fallback, no spawn point.
    EXPECT_EQ(SavedProgress::readInt(world, SaveKeys::indexBuyCar), 0);
    EXPECT_EQ(SavedProgress::readFloat(world, SaveKeys::playerMoney, 25.0f), 25.0f);
    EXPECT_FALSE(SavedProgress::readSpawnPoint(world).has_value());
    EXPECT_FALSE(SavedProgress::isPropDestroyed(world, "Car_3", "Arena1"));

    // A stored 0 is present.
    SavedProgress::write(world, SaveKeys::playerMoney, 0.0f);
    EXPECT_EQ(SavedProgress::readFloat(world, SaveKeys::playerMoney, 25.0f), 0.0f);
    SavedProgress::write(world, SaveKeys::currentArena, 2);
    EXPECT_EQ(SavedProgress::readInt(world, SaveKeys::currentArena), 2);
    EXPECT_EQ(SavedProgress::store(world).getInt("currentArena"), 2);
}

TEST(SavedProgress, SpawnPointIsThreeFloatsReadByTheXKey) {
    engine::World world;
    auto& store = world.system<engine::PrefsSystem>();
    SavedProgress::writeSpawnPoint(world, engine::Vector3(1.5f, 2.25f, -3.0f));
    EXPECT_EQ(store.type("spawnPointX"), engine::PrefsStore::ValueType::Float);
    EXPECT_EQ(store.getFloat("spawnPointY"), 2.25f);
    auto p = SavedProgress::readSpawnPoint(world);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, engine::Vector3(1.5f, 2.25f, -3.0f));
}

int loggedContaining(const std::string& part) {
    int n = 0;
    for (const auto& e : engine::log::recent()) n += e.text.find(part) != std::string::npos;
    return n;
}

// NaN and the infinities never come from play; a hand-edited or damaged store may hold them.
// They read as absent, with a warning naming the key, instead of poisoning the run.
TEST(SavedProgress, NonFiniteStoredFloatsReadAsAbsentWithAWarning) {
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (float bad : values) {
        SCOPED_TRACE(bad);
        engine::log::clearRecent();
        engine::World world;
        auto& store = world.system<engine::PrefsSystem>();
        store.setFloat("playerMoney", bad);
        EXPECT_EQ(SavedProgress::readFloat(world, SaveKeys::playerMoney, 25.0f), 25.0f);
        EXPECT_EQ(loggedContaining("\"playerMoney\" holds "), 1);
        // One bad coordinate is enough to drop the spawn point.
        SavedProgress::writeSpawnPoint(world, engine::Vector3(1, 2, 3));
        store.setFloat("spawnPointZ", bad);
        EXPECT_FALSE(SavedProgress::readSpawnPoint(world).has_value());
        EXPECT_EQ(loggedContaining("\"spawnPointZ\" holds "), 1);
    }
    // Finite extremes are values like any other.
    engine::World world;
    world.system<engine::PrefsSystem>().setFloat("playerMoney", std::numeric_limits<float>::max());
    EXPECT_EQ(SavedProgress::readFloat(world, SaveKeys::playerMoney, 25.0f),
              std::numeric_limits<float>::max());
}

TEST(SavedProgress, StoredCountersStopAtTheIntegerRange) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    EXPECT_EQ(SavedProgress::addClamped(kMax, 1), kMax);
    EXPECT_EQ(SavedProgress::addClamped(kMax - 1, 2), kMax);
    EXPECT_EQ(SavedProgress::addClamped(kMax - 2, 2), kMax);
    EXPECT_EQ(SavedProgress::addClamped(kMin, -1), kMin);
    EXPECT_EQ(SavedProgress::addClamped(4, 2), 6);
    EXPECT_EQ(SavedProgress::addClamped(-1, 1), 0);
}

TEST(SavedProgress, DestroyedPropRecord) {
    engine::World world;
    auto& store = world.system<engine::PrefsSystem>();
    SavedProgress::writeDestroyedProp(world, "Car_3", "Arena1");
    EXPECT_EQ(store.getString("destroyed Car_3 in Arena1"), "car");
    EXPECT_TRUE(SavedProgress::isPropDestroyed(world, "Car_3", "Arena1"));
    // Another arena's prop of the same name stands.
    EXPECT_FALSE(SavedProgress::isPropDestroyed(world, "Car_3", "Arena2"));
}

// The only two places the game deletes keys. A new round takes the wrecks and the arena chain
// back to the start and keeps everything the player has earned; the reset keeps the settings.
TEST(SavedProgress, ErasingARoundKeepsWhatThePlayerEarned) {
    engine::World world;
    auto& store = world.system<engine::PrefsSystem>();
    SavedProgress::write(world, SaveKeys::playerMoney, 320.0f);
    for (IntKey k : {SaveKeys::indexBuyCar, SaveKeys::BuyCarPrice, SaveKeys::Income, SaveKeys::damageIndex,
                     SaveKeys::damageAreaIndex, SaveKeys::speedIndex, SaveKeys::incomeIndex,
                     SaveKeys::fuelCapacityIndex, SaveKeys::fuelConsumeIndex, SaveKeys::currentArena})
        SavedProgress::write(world, k, 3);
    SavedProgress::writeSpawnPoint(world, {1, 2, 3});
    SavedProgress::writeDestroyedProp(world, "Car_3", "Arena1");
    SavedProgress::writeDestroyedProp(world, "Old Van", "Arena 2");
    store.setString("destroyedCar", "car");  // not the record pattern (no space): kept
    store.setFloat("settings.music", 0.5f);

    EXPECT_EQ(SavedProgress::eraseRound(world), 2);
    EXPECT_FALSE(SavedProgress::isPropDestroyed(world, "Car_3", "Arena1"));
    EXPECT_FALSE(SavedProgress::isPropDestroyed(world, "Old Van", "Arena 2"));
    EXPECT_FALSE(SavedProgress::has(world, SaveKeys::currentArena));
    EXPECT_TRUE(store.hasKey("destroyedCar"));
    EXPECT_EQ(SavedProgress::readFloat(world, SaveKeys::playerMoney, 0.0f), 320.0f);
    for (IntKey k : {SaveKeys::indexBuyCar, SaveKeys::BuyCarPrice, SaveKeys::Income, SaveKeys::damageIndex,
                     SaveKeys::damageAreaIndex, SaveKeys::speedIndex, SaveKeys::incomeIndex,
                     SaveKeys::fuelCapacityIndex, SaveKeys::fuelConsumeIndex})
        EXPECT_EQ(SavedProgress::readInt(world, k), 3) << k.name;
    ASSERT_TRUE(SavedProgress::readSpawnPoint(world).has_value());

    EXPECT_GT(SavedProgress::eraseProgress(store, "settings."), 0);
    EXPECT_FALSE(SavedProgress::has(world, SaveKeys::playerMoney));
    EXPECT_FALSE(SavedProgress::has(world, SaveKeys::indexBuyCar));
    EXPECT_FALSE(SavedProgress::readSpawnPoint(world).has_value());
    EXPECT_TRUE(store.hasKey("settings.music"));
}

}  // namespace
}  // namespace game
