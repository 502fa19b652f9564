// The four car models of the content: the shop's new-car purchase swaps them in order,
// each with its own wheel colliders, grinding wheels, body and display spot; each stands
// on its wheels on the ground; a hard hit dents the body of the model in use only, and a
// model switched off and on again comes back whole.
#include "game/economy/PopUpBuyArea.h"
#include "game/player/CarControllerr.h"
#include "game/player/CarDisplayMount.h"
#include "game/player/Status_Player.h"
#include "game/registry/AllComponents.h"
#include "game/world/MeshDeformer.h"
#include "game/world/WheelDestroy.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kModels = 4;

bool below(const engine::GameObject* o, const engine::GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// Configuration faults reported about the car models (a joystick-less test scene aside).
int modelFaults() {
    int n = 0;
    for (const auto& e : engine::log::recent())
        if (e.text.rfind("config: ", 0) == 0 && e.text.find("/Models/Model") != std::string::npos &&
            e.text.find("Joystick") == std::string::npos)
            ++n;
    return n;
}

// The four models under /Car/Models; only 'on' active (none when -1: the restore switches one on).
std::string models(int on) {
    std::string s;
    for (int i = 0; i < kModels; ++i)
        s += std::string(i ? "," : "") + R"({ "template": "templates/car_model)" + std::to_string(i) +
             R"(.json", "name": "Model)" + std::to_string(i) + R"(", "active": )" +
             (i == on ? "true" : "false") + " }";
    return s;
}

float largestMove(const std::vector<engine::Vector3>& a, const std::vector<engine::Vector3>& b) {
    if (a.size() != b.size()) return 1e9f;
    float m = 0;
    for (size_t i = 0; i < a.size(); ++i) m = std::max(m, (a[i] - b[i]).magnitude());
    return m;
}

class CarModels : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::content::setRoot(SD_CONTENT_DIR);
        game::registerAllComponents();
        engine::log::resetFaults();
        engine::log::clearRecent();
        fresh();
    }
    void fresh() {
        world = std::make_unique<engine::World>();
        world->system<engine::PrefsSystem>();  // in memory
        std::string err;
        ASSERT_TRUE(world->system<engine::SceneManager>().loadBuildList(err)) << err;  // layer names
    }
    engine::PrefsStore& store() { return world->system<engine::PrefsSystem>(); }

    // The car as the levels build it (root with the rigid body and the models under
    // /Car/Models), the game's shop, an arena whose restore switches the stored model on,
    // and the ground. Without the shop ('onlyModel' 0..3) the car has no movement of its
    // own and only that model is on.
    bool loadLevel(float money, int onlyModel = -1) {
        const bool shop = onlyModel < 0;
        const std::string text = R"({ "name": "Cars", "objects": [
          { "name": "Ground", "tag": "Ground", "components": [ { "type": "BoxCollider", "size": [80, 1, 80], "center": [0, -0.5, 0] } ] },
          { "name": "Car", "tag": "Player", "position": [0, 0.6, -20],
            "components": [ { "type": "Rigidbody", "mass": 1, "constraints": 112 },
                            { "type": "BoxCollider", "size": [1.7, 0.8, 3.6], "center": [0, 0.25, 0] },
                            { "type": "Status_Player", "Gas": 100, "Points": )" +
                                 std::to_string(money) + R"(, "speed": 10 },
                            )" +
                                 (shop ? R"({ "type": "Player_Basics", "gasCost": 5,
                              "cars": ["./Models/Model0", "./Models/Model1", "./Models/Model2", "./Models/Model3"] },)"
                                       : "") +
                                 R"(
                            { "type": "CarBodyRelay" } ],
            "children": [ { "name": "Models", "children": [ )" +
                                 models(onlyModel) +
                                 R"( ] }, { "name": "Display", "position": [0, 2.3, 0] } ] } )" +
                                 (shop ? R"(,
          { "template": "templates/shop.json", "name": "Shop", "position": [30, 0, 0],
            "components": [ { "type": "PopUpBuyArea", "player": "/Car" } ] },
          { "name": "ShopPos0", "position": [30, 0, 0] },
          { "name": "Path0" },
          { "name": "Manager",
            "components": [ { "type": "ArenaManager", "shop": "/Shop", "shopPos": ["/ShopPos0"], "paths": ["/Path0"] } ],
            "children": [ { "name": "Arena0", "components": [ { "type": "BoxCollider", "isTrigger": true,
                              "center": [0, 1, 60], "size": [10, 4, 4] }, { "type": "Arena" } ],
                            "children": [ { "name": "Spawn0", "tag": "SpawnPoint", "position": [0, 0.6, -20] } ] } ] })"
                                       : "") +
                                 " ] }";
        std::string err;
        const bool ok = engine::SceneLoader::loadSceneText(*world, text, "cars.json", err);
        EXPECT_TRUE(ok) << err;
        return ok;
    }
    engine::GameObject* model(int i) { return world->find("/Car/Models/Model" + std::to_string(i)); }
    int activeModel() {
        int on = -1, count = 0;
        for (int i = 0; i < kModels; ++i)
            if (model(i)->activeInHierarchy()) on = i, ++count;
        return count == 1 ? on : -1 - count;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->tick(1.0f / 60.0f);
    }
    engine::Mesh* body(int i) {
        return world->find("/Car/Models/Model" + std::to_string(i) + "/Body")
            ->getComponent<engine::MeshFilter>()
            ->mesh();
    }

    std::unique_ptr<engine::World> world;
};

TEST_F(CarModels, ThePurchaseSwapsTheFourModelsInOrderEachWithItsOwnWheelsAndDisplaySpot) {
    ASSERT_TRUE(loadLevel(100000));
    frames(1);
    auto* shop = world->find("/Shop")->getComponent<game::PopUpBuyArea>();
    engine::GameObject* display = world->find("/Car/Display");
    std::set<float> radii, heights;
    for (int k = 0; k < kModels; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(activeModel(), k);
        EXPECT_EQ(store().getInt("indexBuyCar"), k);
        auto* controller = model(k)->getComponent<game::CarControllerr>();
        ASSERT_NE(controller, nullptr);
        // Its own four wheel colliders and four visible wheels that grind, all below the model.
        ASSERT_EQ(controller->wheels.size(), 4u);
        ASSERT_EQ(controller->meshWheels.size(), 4u);
        for (size_t w = 0; w < 4; ++w) {
            ASSERT_TRUE(controller->wheels[w]);
            ASSERT_TRUE(controller->meshWheels[w]);
            EXPECT_TRUE(below(controller->wheels[w]->gameObject(), model(k)));
            EXPECT_TRUE(below(controller->meshWheels[w].get(), model(k)));
            EXPECT_NE(controller->meshWheels[w]->getComponent<game::WheelDestroy>(), nullptr);
            EXPECT_TRUE(controller->meshWheels[w]->getComponent<engine::SphereCollider>()->isTrigger());
        }
        radii.insert(controller->wheels[0]->radius());
        // A body that dents, and the display at this model's spot.
        auto* deformer = model(k)->getComponent<game::MeshDeformer>();
        ASSERT_NE(deformer, nullptr);
        ASSERT_EQ(deformer->meshes.size(), 1u);
        EXPECT_TRUE(deformer->meshes[0]);
        EXPECT_FALSE(deformer->colliders.empty());
        EXPECT_TRUE(deformer->colliders[0]);
        auto* mount = model(k)->getComponent<game::CarDisplayMount>();
        ASSERT_NE(mount, nullptr);
        EXPECT_EQ(display->transform().localPosition(), mount->position);
        heights.insert(mount->position.y);
        // The display clears the model's roof.
        const engine::Mesh* b = deformer->meshes[0]->sharedMesh().get();
        EXPECT_GT(mount->position.y, model(k)->transform().localPosition().y + b->bounds().max().y + 0.4f);
        if (k + 1 < kModels) {
            shop->BuyNewCar();
            frames(1);
        }
    }
    EXPECT_EQ(radii.size(), static_cast<size_t>(kModels)) << "every model has wheels of its own size";
    EXPECT_GE(heights.size(), 3u);
    EXPECT_EQ(modelFaults(), 0);
}

TEST_F(CarModels, EachModelStandsOnItsWheels) {
    for (int k = 0; k < kModels; ++k) {
        SCOPED_TRACE(k);
        fresh();
        store().setInt("indexBuyCar", k);
        ASSERT_TRUE(loadLevel(0));
        frames(150);
        ASSERT_EQ(activeModel(), k);
        engine::GameObject* car = world->find("/Car");
        const engine::Vector3 p = car->transform().position();
        // Held up by the wheels: the root's box (its bottom 0.15 below the root) clears the ground.
        EXPECT_GT(p.y, 0.3f);
        EXPECT_LT(p.y, 1.2f);
        EXPECT_GT(car->transform().up().y, 0.99f);
        EXPECT_LT(car->getComponent<engine::Rigidbody>()->velocity().magnitude(), 0.2f) << "at rest";
        auto* controller = model(k)->getComponent<game::CarControllerr>();
        for (const auto& w : controller->wheels) EXPECT_TRUE(w->isGrounded());
    }
}

TEST_F(CarModels, AHardHitDentsTheBodyOfTheModelInUseOnlyAndASwitchRestoresIt) {
    ASSERT_TRUE(loadLevel(0, 1));
    frames(60);
    ASSERT_EQ(activeModel(), 1);
    const std::vector<engine::Vector3> rest1 = body(1)->vertices(), rest0 = body(0)->vertices();
    // A wall ahead; the car drives into it fast.
    engine::GameObject* wall = world->createObject("Wall");
    wall->transform().setPosition({0, 1, -14});
    wall->addComponent<engine::BoxCollider>()->setSize({8, 2, 1});
    auto* rb = world->find("/Car")->getComponent<engine::Rigidbody>();
    for (int i = 0; i < 40; ++i) {
        if (world->find("/Car")->transform().position().z < -15.0f) rb->setVelocity({0, 0, 14});
        frames(1);
    }
    EXPECT_GT(largestMove(body(1)->vertices(), rest1), 0.05f) << "the model in use is dented";
    EXPECT_EQ(largestMove(body(0)->vertices(), rest0), 0.0f) << "a model switched off is not";
    // The dent is at the front, where the car hit; the tail is untouched.
    float frontMoved = 0, rearMoved = 0;
    for (size_t i = 0; i < rest1.size(); ++i) {
        const float moved = (body(1)->vertices()[i] - rest1[i]).magnitude();
        if (rest1[i].z > 1.5f) frontMoved = std::max(frontMoved, moved);
        if (rest1[i].z < -1.5f) rearMoved = std::max(rearMoved, moved);
    }
    EXPECT_GT(frontMoved, 0.05f);
    EXPECT_LT(rearMoved, 1e-4f);
    // Switched off and on again, the model comes back whole.
    model(1)->setActive(false);
    model(1)->setActive(true);
    EXPECT_EQ(largestMove(body(1)->vertices(), rest1), 0.0f);
}

}  // namespace
