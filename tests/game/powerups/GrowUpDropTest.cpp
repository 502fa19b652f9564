// A smashed prop's grow-up drop: the prop's OnGrowUpItem sequence emits the game's
// growup_item template through a DropSpawner, and the car that drives into the item
// grows; the item's own hooks then remove it.
#include "game/player/GrowUpItem.h"
#include "game/player/Player_Basics.h"
#include "game/registry/AllComponents.h"
#include "game/world/ImpactAUX.h"
#include "game/world/WheelDestroy.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

namespace {

// Follows a grow-up item from a prop to the car. The scene wires the prop's sequence to a
// DropSpawner on its child, which creates the item from its template; the test then puts the
// kinematic car on the item and ticks once to let the pickup happen. Growth shows in
// Player_Basics, the wheels and the GrowUI object, and outlasts the item itself. Starts must be
// flushed before the prop is asked to drop.
const char* kScene = R"({ "name": "Drop", "objects": [
  { "name": "Car", "tag": "Player", "position": [0, 0.6, -20],
    "components": [ { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
                    { "type": "BoxCollider", "size": [1.8, 1.2, 3.6] },
                    { "type": "Status_Player", "Gas": 100, "speed": 10 },
                    { "type": "Player_Basics", "gasCost": 5, "modelToRotate": ".", "cars": ["./Model0"],
                      "growUI": "/GrowUI" },
                    { "type": "GrowupAUX", "enabled": false } ],
    "children": [ { "name": "Model0",
                    "components": [ { "type": "CarControllerr", "enabled": false, "meshWheels": ["./W0", "./W1"] } ],
                    "children": [ { "name": "W0", "components": [ { "type": "WheelDestroy", "destructionForce": 1.5 } ] },
                                  { "name": "W1", "components": [ { "type": "WheelDestroy", "destructionForce": 1.5 } ] } ] } ] },
  { "name": "GrowUI", "active": false },
  { "name": "Prop", "position": [6, 0, 4],
    "components": [ { "type": "ImpactAUX",
                      "OnGrowUpItem": [ { "at": 0, "kind": "emit", "target": "./Drop", "component": "DropSpawner", "count": 1 } ] } ],
    "children": [ { "name": "Drop", "components": [ { "type": "DropSpawner", "item": "templates/growup_item.json" } ] } ] } ] })";

TEST(GrowUpDrop, PropDropsTheItemAndTheCarThatTakesItGrows) {
    game::registerAllComponents();
    engine::log::resetFaults();
    engine::layers::setName(11, "Pickups");  // the pickup templates' layer (the build list names it)
    engine::World world;
    world.system<engine::PrefsSystem>();
    world.system<engine::PhysicsWorld>().setGravity(engine::Vector3::zero());
    std::string err;
    ASSERT_TRUE(engine::SceneLoader::loadSceneText(world, kScene, "drop_test.json", err)) << err;
    world.flushStarts();
    auto* prop = world.find("/Prop")->getComponent<game::ImpactAUX>();
    auto* basics = world.find("/Car")->getComponent<game::Player_Basics>();

    prop->DropGrowUpItem();
    game::GrowUpItem* item = nullptr;
    world.forEachObject([&](engine::GameObject& o) {
        if (auto* g = o.getComponent<game::GrowUpItem>()) item = g;
    });
    ASSERT_NE(item, nullptr);
    engine::GameObject* itemObject = item->gameObject();
    EXPECT_NEAR(itemObject->transform().position().x, 6.0f, 1e-4f);
    EXPECT_NEAR(itemObject->transform().position().z, 4.0f, 1e-4f);
    world.tick(0.02f);
    EXPECT_FALSE(basics->bigSize);

    world.find("/Car")->transform().setPosition(engine::Vector3(6.0f, 0.6f, 4.0f));
    world.tick(0.02f);
    EXPECT_TRUE(basics->bigSize);
    EXPECT_FLOAT_EQ(basics->gasCost, 0.1f);
    EXPECT_TRUE(world.find("/GrowUI")->activeSelf());
    EXPECT_EQ(world.find("/Car/Model0/W1")->getComponent<game::WheelDestroy>()->DestructionForce(), 8.0f);

    // The item's hooks remove it shortly after the pickup.
    engine::Ref<engine::GameObject> itemRef(itemObject);
    for (int i = 0; i < 50; ++i) world.tick(0.02f);
    EXPECT_FALSE(itemRef);
    EXPECT_TRUE(basics->bigSize);  // still within the ten seconds
}

}  // namespace
