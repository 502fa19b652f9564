/*
 * Turns a run's counters into one readable line.
 */
#include "app/autoplay/Summary.h"

#include <cstdio>

namespace app::autoplay {

std::string Summary::text() const {
    char buf[512];
    // snprintf cuts the line at 511 characters rather than overrun buf; the arguments must stay in
    // the order of the format.
    std::snprintf(
        buf, sizeof buf,
        "autoplay: %.1f s played, props destroyed %d (given up %d), money earned %.0f, money spent %.0f, "
        "upgrades bought %d, arenas cleared %d, refuels %d, pickups %d, next pressed %d, time stuck %.1f s",
        seconds, propsDestroyed, propsGivenUp, moneyEarned, moneySpent, upgradesBought, arenasCleared,
        refuels, pickups, nextPressed, stuckSeconds);
    return buf;
}

}  // namespace app::autoplay
