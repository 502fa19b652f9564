// The upgrade catalogue: one row per track of the shop, holding everything the shop, the
// restore on load and the new-car offer need to know about it: its saved key (also the
// shop's scene field for the level), its buy method's scene name, its group (the section
// tab it sits under; the tyre and body groups belong to the current car and start again
// with each new car, the fuel group carries over), its last level, its price rule and its
// effect. A track's index is its row's position, which is also its position in
// PopUpBuyArea's prices, priceTexts, buttons and onBuyFeels.
//
// Adding a track is one row here plus its content (a buy button with a ButtonUpgrade, a
// price label and the entries of those arrays in the shop template); the shop registers
// its level field and buy method from the row.
#pragma once

#include "game/progress/SaveKeys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace game::UpgradeCatalogue {

// The shipped rows' indexes, for code and tests that name one track.
enum Track : int {
    TyreDamage = 0,
    TyreDamageArea = 1,
    BodySpeed = 2,
    BodyIncome = 3,
    FuelCapacity = 4,
    FuelConsume = 5
};

// The section a track sits under (its index into sectionsPanels and sections).
enum Group : int { Tyres = 0, Body = 1, Fuel = 2 };
inline constexpr int kSections = 3;

// How a track's next level is priced: with the car (tyreBodyPrice, priceMultiplier) or
// without it (fuelPrice, priceMultiplierFuel).
enum class PriceRule { PerCar, Flat };

// What one level does to the player's car.
enum class Effect {
    DestructionForce,  // the wheels' destruction force rises by perLevel; the car's damage hook runs
    WheelSize,         // the wheels grow by perLevel per axis (mesh and collider)
    WorkingSpeed,      // Status_Player's speed rises by perLevel; the car's speed hook runs
    Income,            // the stored "Income" rises by perLevel (every prop payment reads it)
    TankCapacity,      // Status_Player.Gas rises by perLevel (a restored tank starts full)
    FuelBurn,          // Player_Basics.gasCost falls by perLevel
};

struct TrackInfo {
    std::string_view name;       // for log lines and tests
    IntKey key;                  // stored level; the shop's level field has the same name
    std::string_view buyMethod;  // the shop's method a buy button calls
    Group group;
    int maxLevel;
    PriceRule price;
    Effect effect;
    float perLevel;                              // the effect's amount per level
    bool needsCar = false;                       // bought only while a car model is active
    bool buyFeel = false;                        // its onBuyFeels entry plays on a purchase
    bool fuel() const { return group == Fuel; }  // kept through a new car
};

// Effects of one level.
inline constexpr float kDamagePerLevel = 0.1f;    // wheel destruction force
inline constexpr float kAreaPerLevel = 0.025f;    // wheel mesh scale per axis and collider radius
inline constexpr float kSpeedPerLevel = 1.0f;     // working speed
inline constexpr int kIncomePerLevel = 2;         // stored "Income"
inline constexpr float kGasPerLevel = 50.0f;      // tank capacity
inline constexpr float kGasCostPerLevel = 0.25f;  // burn factor, subtracted

inline constexpr int kTracks = 6;

inline constexpr std::array<TrackInfo, kTracks> tracks = {{
    {"tyre damage", SaveKeys::damageIndex, "ButtonTiresDamage", Tyres, 5, PriceRule::PerCar,
     Effect::DestructionForce, kDamagePerLevel, true, true},
    {"tyre damage area", SaveKeys::damageAreaIndex, "ButtonTiresDamageArea", Tyres, 5, PriceRule::PerCar,
     Effect::WheelSize, kAreaPerLevel, true, false},
    {"body speed", SaveKeys::speedIndex, "ButtonCarSpeed", Body, 5, PriceRule::PerCar, Effect::WorkingSpeed,
     kSpeedPerLevel},
    {"body income", SaveKeys::incomeIndex, "ButtonCarIncome", Body, 5, PriceRule::PerCar, Effect::Income,
     static_cast<float>(kIncomePerLevel)},
    {"fuel capacity", SaveKeys::fuelCapacityIndex, "ButtonFuelCapacity", Fuel, 10, PriceRule::Flat,
     Effect::TankCapacity, kGasPerLevel, false, true},
    {"fuel consume", SaveKeys::fuelConsumeIndex, "ButtonFuelConsume", Fuel, 10, PriceRule::Flat,
     Effect::FuelBurn, kGasCostPerLevel, false, true},
}};

// A catalogue as the shop reads it: the shipped rows, or a test's own.
using Rows = std::span<const TrackInfo>;
inline constexpr int kMaxTracks = 16;  // the shop keeps a level for at most this many rows

// Stored levels and car counts are not validated. Within the 32-bit range the prices are
// worked out as the shop has always priced them: the integer part in 32-bit integers, then
// single-precision floats (so a price matches, to the bit, what the same sum gives in floats).
// A hand-edited level of 2^31 - 1 would overflow that integer part; such prices are worked out
// in double instead. Either way they are held between 0 and the largest float, never wrapped,
// negative or infinite.
inline float clampedPrice(double price) {
    if (!(price > 0.0)) return 0.0f;
    return static_cast<float>(std::min(price, static_cast<double>(std::numeric_limits<float>::max())));
}

namespace detail {
inline bool fitsInt32(double v) {
    return v >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
           v <= static_cast<double>(std::numeric_limits<int32_t>::max());
}
// The float result when it is a usable price, else the double one held in range.
inline float heldPrice(float single, double wide) {
    if (std::isfinite(single)) return single > 0.0f ? single : 0.0f;
    return clampedPrice(wide);
}
}  // namespace detail

// Next-level price of a tyre or body track at 'level' with 'carsBought' cars bought so far:
// (60c + 60)(level + 1) in integers, plus (multiplier x level) x car number in floats.
inline float tyreBodyPrice(int carsBought, int level, float multiplier) {
    const double c = carsBought, l = level;
    const double base = (60.0 * c + 60.0) * (l + 1.0);
    const double wide = base + (static_cast<double>(multiplier) * l) * (c + 1.0);
    if (!detail::fitsInt32(60.0 * c) || !detail::fitsInt32(60.0 * c + 60.0) || !detail::fitsInt32(l + 1.0) ||
        !detail::fitsInt32(base) || !detail::fitsInt32(c + 1.0))
        return clampedPrice(wide);
    const int32_t intBase = (60 * carsBought + 60) * (level + 1);
    // One rounding per step: separate statements keep a compiler from fusing the multiply and
    // the add (clang does within one expression), which would round once and end a float step away.
    const float perLevel = multiplier * static_cast<float>(level);
    const float scaled = perLevel * static_cast<float>(carsBought + 1);
    const float single = static_cast<float>(intBase) + scaled;
    return detail::heldPrice(single, wide);
}

// Next-level price of a fuel track; the car does not matter: (120 level + 120) in integers,
// plus multiplier x level in floats.
inline float fuelPrice(int level, float multiplierFuel) {
    const double l = level;
    const double base = 120.0 * l + 120.0;
    const double wide = base + static_cast<double>(multiplierFuel) * l;
    if (!detail::fitsInt32(120.0 * l) || !detail::fitsInt32(base)) return clampedPrice(wide);
    const int32_t intBase = 120 * level + 120;
    const float perLevel = multiplierFuel * static_cast<float>(level);  // rounded before the add
    const float single = static_cast<float>(intBase) + perLevel;
    return detail::heldPrice(single, wide);
}

// Next-level price of a track at 'level' by its price rule.
inline float priceOf(const TrackInfo& t, int carsBought, int level, float multiplier, float multiplierFuel) {
    return t.price == PriceRule::Flat ? fuelPrice(level, multiplierFuel)
                                      : tyreBodyPrice(carsBought, level, multiplier);
}

// The new-car price rises by this much with each car bought.
inline constexpr int kNewCarPriceStep = 500;
// The shop offers a car while the stored car index is at most this ...
inline constexpr int kLastOfferedIndex = 5;
// ... and a purchase refuses once it is above this.
inline constexpr int kLastBuyableIndex = 8;

}  // namespace game::UpgradeCatalogue
