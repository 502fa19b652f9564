// What an autoplay run achieved, as the driver counted it from what it saw.
#pragma once

#include <string>

namespace app::autoplay {

struct Summary {
    double seconds = 0.0;       // game time played
    int propsDestroyed = 0;     // wrecks that paid their last stage
    int propsGivenUp = 0;       // wrecks left because grinding them paid nothing for long
    double moneyEarned = 0.0;   // rises of the money label
    double moneySpent = 0.0;    // falls of the money label
    int upgradesBought = 0;     // shop taps that took money
    int arenasCleared = 0;      // arena zones driven through into the next arena
    int refuels = 0;            // stops at a fuel station
    int pickups = 0;            // pickups driven over
    int nextPressed = 0;        // taps on a level's next button
    double stuckSeconds = 0.0;  // time spent without progress before backing off

    // One line: "autoplay: 600.0 s, props destroyed 12, ...".
    std::string text() const;
};

}  // namespace app::autoplay
