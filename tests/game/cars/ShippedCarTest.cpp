// The player's car in every scene of the build list that has one is the same car: every car
// model under /Car/Models, the stored model the one switched on (by the shop's restore in the
// main level, by StoredCarModel in the bonus courses), with its wheels, engine sound, body
// relay and fall respawn, and no configuration fault on the way.
#include "game/player/CarControllerr.h"
#include "game/player/Player_Basics.h"
#include "game/world/FallRespawn.h"
#include "game/world/MeshDeformer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefsSystem.h"
#include "tests/support/ShippedLevels.h"
#include "tests/support/ShippedScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

int configFaults() {
    int n = 0;
    for (const auto& e : engine::log::recent())
        if (e.text.rfind("config: ", 0) == 0) ++n;
    return n;
}

// The car model templates there are: car_model0.json, car_model1.json, ...
int shippedModels() {
    int n = 0;
    while (std::filesystem::exists(std::string(SD_CONTENT_DIR) + "/templates/car_model" + std::to_string(n) +
                                   ".json"))
        ++n;
    return n;
}

TEST(ShippedCar, EveryCourseDrivesTheStoredModelOfTheOneCar) {
    const int models = shippedModels();
    ASSERT_GE(models, 2);
    const std::vector<std::string> levels = testsupport::shippedLevels();
    ASSERT_FALSE(levels.empty());
    for (const std::string& scene : levels)
        for (int stored = -1; stored < models; ++stored) {  // -1: no car bought yet
            SCOPED_TRACE(scene + " with stored car " + std::to_string(stored));
            engine::log::clearRecent();
            engine::World world;
            if (stored >= 0) world.system<engine::PrefsSystem>().setInt("indexBuyCar", stored);
            ASSERT_TRUE(testsupport::loadShippedScene(world, scene));
            for (int i = 0; i < 3; ++i) world.tick(1.0f / 60.0f);

            engine::GameObject* car = world.findWithTag("Player");
            ASSERT_NE(car, nullptr);
            auto* basics = car->getComponent<game::Player_Basics>();
            ASSERT_NE(basics, nullptr);
            ASSERT_EQ(basics->Cars().size(), static_cast<size_t>(models)) << "every car model is on the car";
            const int want = stored < 0 ? 0 : stored;
            for (int i = 0; i < models; ++i) {
                engine::GameObject* m = basics->Cars()[static_cast<size_t>(i)].get();
                ASSERT_NE(m, nullptr);
                EXPECT_EQ(m->activeInHierarchy(), i == want) << "model " << i;
            }
            auto* drive = basics->Cars()[static_cast<size_t>(want)]->getComponent<game::CarControllerr>();
            ASSERT_NE(drive, nullptr);
            EXPECT_EQ(drive->wheels.size(), 4u);
            EXPECT_NE(car->getComponent<engine::EngineSound>(), nullptr);
            EXPECT_NE(car->getComponent<game::CarBodyRelay>(), nullptr);
            EXPECT_NE(car->getComponent<game::FallRespawn>(), nullptr);
            EXPECT_NE(car->getComponent<engine::Rigidbody>(), nullptr);
            EXPECT_EQ(configFaults(), 0);
        }
}

}  // namespace
