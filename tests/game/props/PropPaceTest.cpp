// Every prop kind shipped in content/templates/props ground down by one wheel at the car's
// full speed in each way a player grinds it (PropGrinder.h: head-on rams, sweeps along its
// faces, circling it), with the campaign car's tyres and with fully upgraded ones: each must
// pay its three stages with at least 2 s of grinding from the first payment to the last, so
// every stage is seen, and be finished in a time a player sits through. (The grow-up
// power-up's tyres are meant to smash props at once and are left out.)
#include "tests/game/props/PropFixture.h"
#include "tests/game/props/PropGrinder.h"
#include "tests/game/props/ShippedKinds.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace props_test {
namespace {

// The tyres' destruction force: the campaign car's, and with every damage upgrade.
struct Grip {
    const char* name;
    float destructionForce;
};
const Grip kBase{"base", 1.5f};
const Grip kUpgraded{"upgraded", 2.0f};

class PropPace : public PropYard,
                 public ::testing::WithParamInterface<std::tuple<std::string, Pattern, Grip>> {};

TEST_P(PropPace, StagesTakeAtLeastTwoSecondsOfGrindingFromFirstToLast) {
    const auto& [kind, pattern, grip] = GetParam();
    ASSERT_TRUE(loadTemplate("templates/props/" + kind + ".json", 30));
    wheel->setDestructionForce(grip.destructionForce);
    const Grinding g = grindPattern(rig(), pattern, 60.0f);
    std::printf("%-8s %-6s %-8s: first stage %.2f s, last %.2f s of %.2f s ground, damage %.2f\n",
                kind.c_str(), patternName(pattern), grip.name, g.firstPaid, g.lastPaid, g.ground,
                crumpler->AverageStructuralDamage());
    ASSERT_EQ(crumpler->Index(), 3) << "not destroyed in " << g.ground << " s of grinding";
    EXPECT_GE(g.lastPaid - g.firstPaid, 2.0f) << "the stages follow each other too fast";
    EXPECT_LE(g.lastPaid, 40.0f) << "a player gives up on a prop that takes this long";
}

INSTANTIATE_TEST_SUITE_P(Shipped, PropPace,
                         ::testing::Combine(::testing::ValuesIn(shippedKinds()),
                                            ::testing::Values(Pattern::Ram, Pattern::Sweep, Pattern::Circle),
                                            ::testing::Values(kBase, kUpgraded)),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_" + patternName(std::get<1>(info.param)) +
                                    "_" + std::get<2>(info.param).name;
                         });

}  // namespace
}  // namespace props_test
