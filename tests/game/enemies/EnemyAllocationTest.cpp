// Walking scrapbots allocate nothing frame after frame: their behaviour (pursuit, patrol, the
// sight test), their animator's walk and their agents, with the player's car moving among them.
#include "game/registry/AllComponents.h"
#include "platform/core/HeapCount.h"
#include "platform/core/World.h"
#include "platform/render/Animator.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

TEST(EnemyAllocation, WalkingScrapbotsAllocateNothingAFrame) {
    game::registerAllComponents();
    engine::content::setRoot(SD_CONTENT_DIR);
    engine::World world;
    std::string err;
    ASSERT_TRUE(world.system<engine::SceneManager>().loadBuildList(err)) << err;  // layer names
    // Three bots near the car (they see it and run after it), three far off patrolling.
    std::string bots;
    const float spots[][2] = {{2, 3}, {-3, 2}, {1, -4}, {14, 14}, {-14, 12}, {12, -14}};
    for (int i = 0; i < 6; ++i) {
        char b[200];
        std::snprintf(
            b, sizeof b,
            R"(, { "template": "templates/enemy_scrapbot.json", "name": "Bot%d", "position": [%g, 0, %g] })",
            i, spots[i][0], spots[i][1]);
        bots += b;
    }
    ASSERT_TRUE(engine::SceneLoader::loadSceneText(world,
                                                   R"({ "name": "Yard", "objects": [
        { "name": "Ground", "position": [0, -0.25, 0], "components": [ { "type": "BoxCollider", "size": [40, 0.5, 40] } ] },
        { "name": "Navigation", "components": [ { "type": "NavMeshSurface" } ] },
        { "name": "Car", "tag": "Player", "layer": "Player", "position": [0, 0.5, 0],
          "components": [ { "type": "BoxCollider", "size": [1.8, 1, 4] } ] })" +
                                                       bots + "]}",
                                                   "yard.json", err))
        << err;
    world.random().seed(5);
    engine::GameObject* car = world.find("/Car");
    ASSERT_NE(car, nullptr);
    float t = 0.0f;
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            t += 1.0f / 60.0f;
            car->transform().setPosition({3.0f * std::sin(t), 0.5f, 3.0f * std::cos(t)});  // a slow circle
            world.tick(1.0f / 60.0f);
        }
    };
    frames(240);  // warm-up: paths found, lists at their size, every patrol drawn once
    const uint64_t before = engine::heapAllocations();
    frames(600);
    const uint64_t during = engine::heapAllocations() - before;
    int walking = 0;
    for (int i = 0; i < 6; ++i) {
        auto* anim = world.find(("/Bot" + std::to_string(i)).c_str())->getComponent<engine::Animator>();
        walking += anim->getBool("Walking") ? 1 : 0;
    }
    EXPECT_GE(walking, 3) << "the bots walk while they are counted";
    EXPECT_EQ(during, 0u) << "allocations over 600 frames of six walking scrapbots";
}

}  // namespace
