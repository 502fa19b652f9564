// The car is put back at its start when it has been lost for the respawn delay: below the
// fall height, or at a height that is not a number (a body the solver blew up).
#include "game/world/FallRespawn.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(FallRespawn, BelowTheFallHeightOrANaNHeightIsLostAndPutBack) {
    struct Case {
        const char* what;
        float height;
        bool putBack;
    } cases[] = {
        {"above the fall height", 0.0f, false},
        {"below the fall height", -5.0f, true},
        {"a height that is not a number", std::numeric_limits<float>::quiet_NaN(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        engine::GameObject* car = world.createObject("Car");
        car->transform().setPosition({1, 2, 3});
        auto* fall = car->addComponent<game::FallRespawn>();  // no ground probe
        world.tick(0.02f);
        car->transform().setPosition({1, c.height, 3});
        for (int i = 0; i < 40; ++i) world.tick(0.02f);  // 0.8 s, beyond the 0.5 s delay
        EXPECT_EQ(fall->Respawns(), c.putBack ? 1 : 0);
        if (c.putBack) {
            EXPECT_EQ(car->transform().position(), engine::Vector3(1, 2, 3));
        }
    }
}

}  // namespace
