// Leaving the shop of the shipped main level at any moment after driving in: the car is
// given back where it stands and stays on its wheels. The car drives into the first yard's
// shop, the close button is pressed some time after the zone enter (before, during and after
// the glide to the parking spot), and the car either waits or drives straight out of the zone,
// with the first car's wheels and with the biggest ones. From the zone enter until well after
// the glide's end its height stays what it was on the yard's floor, the fall respawn never
// puts it back, and a car that drives off gets away.
#include "game/economy/PopUpBuyArea.h"
#include "game/player/Joystick_Inputs.h"
#include "game/player/Player_Basics.h"
#include "game/world/FallRespawn.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefsSystem.h"
#include "tests/support/ShippedScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kFew = 0.03f;  // metres the car's height may stray from its height at rest

class ShopExit : public ::testing::Test {
  protected:
    // Loads the main level on a store that holds 'areaLevel' tyre-area levels (bigger wheels
    // stand the car higher) and lets the car settle on the floor.
    void start(int areaLevel) {
        w = std::make_unique<engine::World>();
        engine::World& world = *w;
        respawns = 0;
        if (areaLevel > 0) world.system<engine::PrefsSystem>().setInt("damageAreaIndex", areaLevel);
        ASSERT_TRUE(testsupport::loadShippedScene(world, "arenas"));
        car = world.find("/Car");
        ASSERT_NE(car, nullptr);
        engine::GameObject* pad = world.findWithTag("Joystick");
        ASSERT_NE(pad, nullptr);
        joy = pad->getComponent<game::Joystick_Inputs>();
        basics = car->getComponent<game::Player_Basics>();
        engine::GameObject* shopObject = world.find("/Shop");
        ASSERT_NE(shopObject, nullptr);
        shop = shopObject->getComponent<game::PopUpBuyArea>();
        cam = world.find("/Shop/BuyCam");
        game::FallRespawn* fall = car->getComponent<game::FallRespawn>();
        ASSERT_TRUE(joy && basics && shop && cam && fall);
        fall->onRespawn.addListener([this] { ++respawns; });
        // The yard's floor is flat: its height is found once, under the car at the start.
        const Vector3 p = car->transform().position();
        auto hit = w->system<engine::PhysicsWorld>().raycast(
            p, {0, -1, 0}, 5.0f, engine::LayerMask::of(engine::layers::indexOf("Ground")));
        ASSERT_TRUE(hit) << "no ground under the car at the start";
        floorY = hit->point.y;
        for (int i = 0; i < 90; ++i) frame();
        restHeight = height();
    }

    void frame() {
        w->tick(kDt);
        peak = std::max(peak, height());
        low = std::min(low, height());
    }
    void hold(float x, float y) { joy->JoystickVec = Vector2(x, y); }

    // The car's root above the floor.
    float height() const { return car->transform().position().y - floorY; }

    std::unique_ptr<engine::World> w;  // afresh for each case
    engine::GameObject* car = nullptr;
    engine::GameObject* cam = nullptr;
    game::Joystick_Inputs* joy = nullptr;
    game::Player_Basics* basics = nullptr;
    game::PopUpBuyArea* shop = nullptr;
    float floorY = 0.0f;
    float restHeight = 0.0f;
    float peak = -1e3f;
    float low = 1e3f;
    int respawns = 0;
};

TEST_F(ShopExit, TheCarStaysOnTheGroundWheneverTheShopIsLeft) {
    struct Case {
        float closeAfter;  // seconds after the zone enter
        bool driveOut;     // drive east, out of the zone, right after the close button
        int areaLevel;     // stored tyre-area levels
    };
    const float moments[] = {0.0f, 0.4f, 0.9f, 1.5f, 2.0f, 2.1f, 2.6f, 3.0f};
    std::vector<Case> cases;
    for (int area : {0, 5})
        for (bool out : {false, true})
            for (float t : moments) cases.push_back({t, out, area});

    for (const Case& c : cases) {
        SCOPED_TRACE("closed " + std::to_string(c.closeAfter) + " s after entering, " +
                     (c.driveOut ? "driving out" : "standing") + ", tyre area level " +
                     std::to_string(c.areaLevel));
        start(c.areaLevel);
        if (HasFatalFailure()) return;

        // West from the start pad into the shop in the south-west corner.
        hold(-1.0f, 0.0f);
        int n = 0;
        while (!cam->activeInHierarchy() && n++ < 300) frame();
        ASSERT_TRUE(cam->activeInHierarchy()) << "the car never reached the shop";
        hold(0.0f, 0.0f);
        peak = height();
        low = height();

        const int closeFrame = static_cast<int>(c.closeAfter / kDt + 0.5f);
        for (int i = 0; i < closeFrame; ++i) frame();
        shop->CloseButton();
        ASSERT_TRUE(basics->CanMove());
        // Well past the end of the glide to the parking spot, however early the shop was left;
        // a car that drives out goes east for a second (some 10 m) and then lets go.
        for (int i = 0; i < static_cast<int>(4.0f / kDt); ++i) {
            if (c.driveOut) hold(i < static_cast<int>(1.0f / kDt) ? 1.0f : 0.0f, 0.0f);
            frame();
        }
        const float endX = car->transform().position().x;

        // On its wheels throughout: neither thrown up nor pressed into the floor by the glide.
        EXPECT_LE(peak, restHeight + kFew) << "the car rose off the ground (rest " << restHeight << ")";
        EXPECT_GE(low, restHeight - kFew) << "the car sank into the floor (rest " << restHeight << ")";
        EXPECT_EQ(respawns, 0);
        // Nothing holds it back to the parking spot.
        if (c.driveOut) {
            EXPECT_GT(endX, -4.0f) << "the car did not get out of the shop zone";
        }
    }
}

}  // namespace
