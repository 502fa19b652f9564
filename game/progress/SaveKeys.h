// Every key the game keeps in the preference store: its string, value type and
// what an absent key means. Readers and writers use these definitions and the
// typed accessors in SavedProgress.h; no key string is spelled anywhere else.
//
// Rules shared by all keys:
// - Integer keys read 0 when absent.
// - Float keys are read only after a has-key test (the reader chooses the fallback).
// - The destroyed-prop records are strings, tested only for presence.
// - Keys are deleted in two places only, both through SavedProgress: a new round
//   (eraseRound: the destroyed-prop records and currentArena) and the settings menu's
//   reset (eraseProgress: every key outside the settings' own prefix).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace game {

enum class SaveType { Int, Float, String };

struct IntKey {
    std::string_view name;
};
struct FloatKey {
    std::string_view name;
};

// One row of the key registry, for documentation, tests and tools.
struct SaveKeyInfo {
    std::string_view name;
    SaveType type;
    std::string_view absentMeans;
};

namespace SaveKeys {

// Money, car and shop.
inline constexpr FloatKey playerMoney{"playerMoney"};
inline constexpr IntKey indexBuyCar{"indexBuyCar"};
inline constexpr IntKey BuyCarPrice{"BuyCarPrice"};
inline constexpr IntKey Income{"Income"};

// Upgrade levels, one per track (number of levels bought).
inline constexpr IntKey damageIndex{"damageIndex"};
inline constexpr IntKey damageAreaIndex{"damageAreaIndex"};
inline constexpr IntKey speedIndex{"speedIndex"};
inline constexpr IntKey incomeIndex{"incomeIndex"};
inline constexpr IntKey fuelCapacityIndex{"fuelCapacityIndex"};
inline constexpr IntKey fuelConsumeIndex{"fuelConsumeIndex"};

// World progress.
inline constexpr IntKey currentArena{"currentArena"};
// Always written together; only the presence of spawnPointX is tested.
inline constexpr FloatKey spawnPointX{"spawnPointX"};
inline constexpr FloatKey spawnPointY{"spawnPointY"};
inline constexpr FloatKey spawnPointZ{"spawnPointZ"};

// Destroyed-prop records: "destroyed " + prop object name + " in " + arena object name,
// string value "car"; only the key's presence matters.
inline constexpr std::string_view destroyedPrefix = "destroyed ";
inline constexpr std::string_view destroyedInfix = " in ";
inline constexpr std::string_view destroyedValue = "car";
std::string destroyedProp(std::string_view propObjectName, std::string_view arenaObjectName);

// The whole registry. The destroyed-prop family is listed by its pattern.
inline constexpr std::array<SaveKeyInfo, 15> all = {{
    {"playerMoney", SaveType::Float, "money starts at Status_Player.Points; a stored 0 counts as present"},
    {"indexBuyCar", SaveType::Int, "no car was ever bought: car model 0, value 0"},
    {"BuyCarPrice", SaveType::Int, "the next car costs PopUpBuyArea.newCarPrice"},
    {"Income", SaveType::Int, "0: props pay only their own amount"},
    {"damageIndex", SaveType::Int, "level 0"},
    {"damageAreaIndex", SaveType::Int, "level 0"},
    {"speedIndex", SaveType::Int, "level 0"},
    {"incomeIndex", SaveType::Int, "level 0"},
    {"fuelCapacityIndex", SaveType::Int, "level 0"},
    {"fuelConsumeIndex", SaveType::Int, "level 0"},
    {"currentArena", SaveType::Int, "arena 0"},
    {"spawnPointX", SaveType::Float, "the player keeps the position the scene gives it"},
    {"spawnPointY", SaveType::Float, "written with spawnPointX"},
    {"spawnPointZ", SaveType::Float, "written with spawnPointX"},
    {"destroyed <prop> in <arena>", SaveType::String, "the prop is in the world"},
}};

}  // namespace SaveKeys
}  // namespace game
