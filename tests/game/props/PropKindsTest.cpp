// Every prop kind ground down by one wheel at base tyre damage and base speed, in passes
// around the prop (PropGrinder.h). Every kind must pay its three stages, the last at least
// 2 s of grinding after the first, and be finished within a time a player sits through.
#include "game/world/CrushedShape.h"
#include "game/world/ImpactAUX.h"
#include "tests/game/props/PropFixture.h"
#include "tests/game/props/PropGrinder.h"
#include "tests/game/props/ShippedKinds.h"

#include <cstdio>
#include <string>
#include <tuple>

namespace props_test {
namespace {

class PropKinds : public PropYard, public ::testing::WithParamInterface<std::tuple<std::string, int>> {};

TEST_P(PropKinds, PaysThreeStagesOverSeveralSecondsOfGrindingAtBaseTyreDamage) {
    const std::string& kind = std::get<0>(GetParam());
    const int yaw = std::get<1>(GetParam());
    ASSERT_TRUE(loadTemplate("templates/props/" + kind + ".json", yaw));
    auto* shape = propObject->getComponent<game::CrushedShape>();
    ASSERT_NE(shape, nullptr);
    const engine::Vector3 boxMin = propBox->center() - propBox->size() * 0.5f;
    const engine::Vector3 boxMax = propBox->center() + propBox->size() * 0.5f;
    auto* aux = propObject->getComponent<game::ImpactAUX>();
    ASSERT_NE(aux, nullptr);
    const float reward = aux->MoneyToGive();
    const float start = stats->currentPoints;
    const Grinding g = grindInPasses(rig(), 40.0f);
    std::printf("%-8s turned %3d: first stage %.2f s, last %.2f s of %.2f s ground, damage %.2f\n",
                kind.c_str(), yaw, g.firstPaid, g.lastPaid, g.ground, crumpler->AverageStructuralDamage());
    EXPECT_EQ(crumpler->Index(), 3);
    EXPECT_EQ(g.payments, 3);
    EXPECT_FLOAT_EQ(stats->currentPoints, start + 3 * reward);
    EXPECT_GE(g.lastPaid - g.firstPaid, 2.0f) << "stages follow each other too fast";
    EXPECT_GE(g.firstPaid, 0.5f) << "the first stage came at the first touch";
    EXPECT_LE(g.lastPaid, 25.0f) << "a player gives up on a prop that takes this long";

    // What is left is low, and its collider stays inside the prop as built.
    for (int i = 0; i < 30; ++i) step();
    const float share = shape->stageHeights.back();
    EXPECT_NEAR(shape->Body()->transform().localScale().y, share, 1e-4f);
    EXPECT_NE(shape->Body(), propObject) << "the body sinks under the prop's root";
    const engine::Vector3 lo = propBox->center() - propBox->size() * 0.5f;
    const engine::Vector3 hi = propBox->center() + propBox->size() * 0.5f;
    for (int a = 0; a < 3; ++a) {
        EXPECT_GE(lo[a], boxMin[a] - 1e-4f) << "axis " << a;
        EXPECT_LE(hi[a], boxMax[a] + 1e-4f) << "axis " << a;
    }
    EXPECT_LT(hi.y, boxMax.y * 0.5f) << "the wreck still stands as tall as a car";
}

// Props stand at any heading in the arenas; the wheel's force works in world axes.
INSTANTIATE_TEST_SUITE_P(Templates, PropKinds,
                         ::testing::Combine(::testing::ValuesIn(shippedKinds()),
                                            ::testing::Values(0, 30, 90, 215)),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_turned" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace props_test
