// A payout's drops and popup, once the level has reserved them, are reused objects: building
// three coins and a "+$N" popup and letting them go allocates well under what building them
// from the templates' data does.
#include "game/registry/AllComponents.h"
#include "platform/core/HeapCount.h"
#include "platform/core/World.h"
#include "platform/scene/InstancePool.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(PoolAllocation, AReservedCoinAndPopupComeAndGoWithFewAllocations) {
    game::registerAllComponents();
    engine::World world;
    std::string err;
    ASSERT_TRUE(world.system<engine::SceneManager>().loadBuildList(err)) << err;
    ASSERT_TRUE(engine::SceneLoader::loadSceneText(
        world, R"({ "name": "S", "objects": [ { "name": "Canvas" } ] })", "test.json", err))
        << err;
    auto& pool = world.system<engine::InstancePool>();
    const engine::TemplateRef coin{"templates/coin.json"}, popup{"templates/shell/money_popup.json"};
    ASSERT_TRUE(pool.reserve(coin, 3));
    ASSERT_TRUE(pool.reserve(popup, 1));
    engine::GameObject* canvas = world.find("/Canvas");
    // One payout: three coins and a popup, all gone at the end of the frame after.
    auto payout = [&](bool pooled) {
        auto make = [&](const engine::TemplateRef& t, engine::GameObject* parent) {
            return pooled ? pool.instantiate(t, {1, 2, 3}, engine::Quaternion::identity(), parent)
                          : engine::SceneLoader::instantiate(world, t, {1, 2, 3},
                                                             engine::Quaternion::identity(), parent);
        };
        engine::GameObject* made[4] = {make(coin, nullptr), make(coin, nullptr), make(coin, nullptr),
                                       make(popup, canvas)};
        world.tick(1.0f / 60.0f);
        for (engine::GameObject* o : made) {
            ASSERT_NE(o, nullptr);
            world.destroy(o);
        }
        world.tick(1.0f / 60.0f);
    };
    auto count = [&](bool pooled) {
        payout(pooled);  // the first one reads every field once and sizes the engine's lists
        const uint64_t before = engine::heapAllocations();
        payout(pooled);
        return engine::heapAllocations() - before;
    };
    uint64_t idle = engine::heapAllocations();
    world.tick(1.0f / 60.0f);
    world.tick(1.0f / 60.0f);
    idle = engine::heapAllocations() - idle;
    const uint64_t built = count(false);
    const int builds = pool.built();
    const uint64_t reused = count(true);
    EXPECT_EQ(pool.built(), builds) << "every instance was a reused one";
    EXPECT_EQ(pool.parked(coin), 3);
    std::printf(
        "one payout (3 coins, 1 popup): %llu allocations built from the templates, %llu reused, %llu idle\n",
        static_cast<unsigned long long>(built), static_cast<unsigned long long>(reused),
        static_cast<unsigned long long>(idle));
    EXPECT_EQ(idle, 0u) << "a frame with nothing to build allocates nothing";
    // What is left is the components' own construction, their registration with the engine's
    // systems and the fields read again; the template's walk and the objects are gone. (The
    // build no longer keeps a list of claimed components per object, some 30 allocations fewer,
    // so the same reuse is a larger share of it than the two thirds it once was.)
    EXPECT_LE(reused * 10, built * 7);
}

}  // namespace
