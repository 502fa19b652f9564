// The six upgrade tracks of the shop and their next-level prices. A track's index is
// its position in PopUpBuyArea's prices, priceTexts and buttons; the tyre and body
// tracks (0 to 3) belong to the current car and start again with each new car, the
// fuel tracks (4, 5) carry over.
#pragma once

#include "game/progress/SaveKeys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace game::UpgradeCatalogue {

enum Track : int {
    TyreDamage = 0,
    TyreDamageArea = 1,
    BodySpeed = 2,
    BodyIncome = 3,
    FuelCapacity = 4,
    FuelConsume = 5
};

inline constexpr int kTracks = 6;
inline constexpr int kSections = 3;

struct TrackInfo {
    std::string_view name;
    IntKey key;    // stored level
    int section;   // index into sectionsPanels: 0 wheels, 1 body, 2 fuel
    int maxLevel;  // 5 for the car's tracks, 10 for fuel
    bool fuel;     // priced by fuelPrice, kept through a new car
};

inline constexpr std::array<TrackInfo, kTracks> tracks = {{
    {"tyre damage", SaveKeys::damageIndex, 0, 5, false},
    {"tyre damage area", SaveKeys::damageAreaIndex, 0, 5, false},
    {"body speed", SaveKeys::speedIndex, 1, 5, false},
    {"body income", SaveKeys::incomeIndex, 1, 5, false},
    {"fuel capacity", SaveKeys::fuelCapacityIndex, 2, 10, true},
    {"fuel consume", SaveKeys::fuelConsumeIndex, 2, 10, true},
}};

// Effects of one level.
inline constexpr float kDamagePerLevel = 0.1f;    // wheel destruction force
inline constexpr float kAreaPerLevel = 0.025f;    // wheel mesh scale per axis and collider radius
inline constexpr float kSpeedPerLevel = 1.0f;     // working speed
inline constexpr int kIncomePerLevel = 2;         // stored "Income"
inline constexpr float kGasPerLevel = 50.0f;      // tank capacity
inline constexpr float kGasCostPerLevel = 0.25f;  // burn factor, subtracted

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

// The new-car price rises by this much with each car bought.
inline constexpr int kNewCarPriceStep = 500;
// The shop offers a car while the stored car index is at most this ...
inline constexpr int kLastOfferedIndex = 5;
// ... and a purchase refuses once it is above this.
inline constexpr int kLastBuyableIndex = 8;

}  // namespace game::UpgradeCatalogue
