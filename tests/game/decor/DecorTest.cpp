#include "game/decor/OffsetTex.h"
#include "game/decor/RotateObject.h"
#include "game/decor/carAddons.h"
#include "game/registry/AllComponents.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/FieldValue.h"
#include "platform/scene/Registry.h"
#include "tests/support/VectorNear.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using engine::World;

namespace {

TEST(OffsetTex, DefaultScrollGivesOffsetZeroFiveAtTenSecondsOnTheRenderersOwnMaterial) {
    World world;
    GameObject* o = world.createObject("Belt");
    auto* r = o->addComponent<engine::MeshRenderer>();
    auto shared = std::make_shared<engine::Material>();
    r->setSharedMaterial(shared);
    o->addComponent<game::OffsetTex>();
    // 400 ticks of 0.025 s make 10 s, so an expected y of 5 means a default scroll of 0.5 per
    // second along y and none along x.
    for (int i = 0; i < 400; ++i) world.tick(0.025f);  // 10 s
    engine::Vector2 off = r->material()->textureOffset("_BaseMap");
    EXPECT_NEAR(off.x, 0.0f, 1e-4f);
    EXPECT_NEAR(off.y, 5.0f, 1e-3f);
    EXPECT_EQ(shared->textureOffset("_BaseMap").y, 0.0f) << "the shared asset is untouched";
    // Paused time: the offset stands still.
    world.time().setTimeScale(0);
    // Half a second of unscaled time would add 0.25, far beyond the tolerance below, so this tick
    // tells scaled time from real time.
    world.tick(0.5f);
    EXPECT_NEAR(r->material()->textureOffset("_BaseMap").y, 5.0f, 1e-3f);
}

TEST(Spinners, LocalAxesForRotateObjectWorldAxesForRotate) {
    World world;
    // Both start tilted 90 degrees about Z, so local Y is world -X.
    GameObject* a = world.createObject("Local");
    a->transform().setRotation(Quaternion::euler(0, 0, 90));
    auto* ro = a->addComponent<game::RotateObject>();
    ro->Y = true;
    ro->speed = 90;
    GameObject* b = world.createObject("World");
    b->transform().setRotation(Quaternion::euler(0, 0, 90));
    b->addComponent<game::rotate>()->rotation = {0, 90, 0};
    GameObject* idle = world.createObject("Idle");
    idle->addComponent<game::RotateObject>()->speed = 500;  // no axis selected
    for (int i = 0; i < 50; ++i) world.tick(0.02f);         // 1 s: a quarter turn
    // Spinning about its own up keeps the tilted up axis where it was.
    EXPECT_VEC3_NEAR(a->transform().up(), Vector3(-1, 0, 0), 1e-3f);
    // Spinning about world Y swings the tilted up axis (world -X) round to +Z.
    EXPECT_VEC3_NEAR(b->transform().up(), Vector3(0, 0, 1), 1e-3f);
    EXPECT_LT(Quaternion::angle(idle->transform().rotation(), Quaternion::identity()), 1e-3f);
}

class CarAddonsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game::registerAllComponents();
        GameObject* root = world.createObject("Display");
        body = world.createObject("Body", root);
        body->addComponent<engine::MeshRenderer>();
        for (int i = 0; i < 3; ++i) mats.push_back(std::make_shared<engine::Material>());
        change = world.createObject("Change", root)->addComponent<engine::ParticleSystem>();
        flash = world.createObject("Flash", root)->addComponent<engine::ParticleSystem>();
        // The cap and the lifetime are far above what a 5 s run can reach, so nothing is dropped
        // or expires and particleCount() is the total emitted so far.
        change->maxParticles = flash->maxParticles = 100000;
        change->lifetime = flash->lifetime = 1000;
        addons = root->addComponent<game::carAddons>();
        addons->car = body;
        addons->ChassisMaterials = mats;
        addons->changeParticle = change;
        addons->flashParticle = flash;
        for (int i = 0; i < 2; ++i) {
            addons->AddonFront.push_back(piece("Front" + std::to_string(i), root));
            addons->WheelBack.push_back(piece("Wheel" + std::to_string(i), root));
        }
    }
    GameObject* piece(const std::string& name, GameObject* parent) {
        GameObject* p = world.createObject(name, parent);
        p->addComponent<engine::MeshRenderer>();
        return p;
    }
    // A piece counts as shown only when its renderer is enabled and its own object is active,
    // since hiding goes through the renderer and leaves the object active.
    static bool shown(const engine::Ref<GameObject>& p) {
        return p->getComponent<engine::MeshRenderer>()->enabled() && p->activeSelf();
    }
    World world;
    GameObject* body = nullptr;
    std::vector<std::shared_ptr<engine::Material>> mats;
    engine::ParticleSystem* change = nullptr;
    engine::ParticleSystem* flash = nullptr;
    game::carAddons* addons = nullptr;
};

TEST_F(CarAddonsTest, ThreeThemesSteppedByKeyApplyOneTwoZeroOne) {
    addons->useThemes = true;
    for (int m = 0; m < 3; ++m) addons->Theme.push_back({m, m % 2, -1, -1, -1, m == 2 ? 1 : -1});
    auto& input = world.system<engine::Input>();
    std::vector<engine::Material*> applied;
    for (int press = 0; press < 4; ++press) {
        world.tick(0.02f);  // no press: nothing changes
        input.keyDown("A");
        world.tick(0.02f);
        input.keyUp("A");
        applied.push_back(body->getComponent<engine::MeshRenderer>()->sharedMaterial().get());
    }
    EXPECT_EQ(applied,
              (std::vector<engine::Material*>{mats[1].get(), mats[2].get(), mats[0].get(), mats[1].get()}));
    // Theme 1 shows front piece 1 only; hidden pieces stay active objects.
    EXPECT_FALSE(shown(addons->AddonFront[0]));
    EXPECT_TRUE(shown(addons->AddonFront[1]));
    EXPECT_TRUE(addons->AddonFront[0]->activeSelf());
    EXPECT_FALSE(shown(addons->WheelBack[0]) || shown(addons->WheelBack[1]));
}

TEST_F(CarAddonsTest, ThemeWithAllSlotsNegativeShowsOnlyTheChassis) {
    // No tick runs here, so carSet has to take effect within the call.
    addons->carSet({2, -1, -1, -1, -1, -1});
    EXPECT_EQ(body->getComponent<engine::MeshRenderer>()->sharedMaterial(), mats[2]);
    for (auto* list : {&addons->AddonFront, &addons->WheelBack})
        for (const auto& p : *list) EXPECT_FALSE(shown(p)) << p->name();
}

TEST_F(CarAddonsTest, RandomLookChangesAboutOncePerSecondWithThirtyPlusTwoParticles) {
    world.random().seed(3);
    addons->RandomizeCarTimer = 1.0f;
    for (int i = 0; i < 250; ++i) world.tick(0.02f);  // 5 s; the first change is on the first frame
    // One change emits 30 particles here and 2 flashes, so a remainder would mean a partial burst.
    int changes = change->particleCount() / 30;
    EXPECT_EQ(change->particleCount() % 30, 0);
    EXPECT_EQ(flash->particleCount(), 2 * changes);
    // Changes at about 0, 1, 2, 3 and 4 s make five; whether a sixth fits depends on how the 0.02
    // s steps add up against the timer.
    EXPECT_GE(changes, 5);
    EXPECT_LE(changes, 6);
    // Every non-empty slot has exactly one piece shown.
    int front = shown(addons->AddonFront[0]) + shown(addons->AddonFront[1]);
    int wheels = shown(addons->WheelBack[0]) + shown(addons->WheelBack[1]);
    EXPECT_EQ(front, 1);
    EXPECT_EQ(wheels, 1);
}

TEST_F(CarAddonsTest, HooksApplyAThemeWrittenInTheScene) {
    // A hook's argument is a theme in the scene's form; the slots it leaves out show nothing.
    const engine::MethodInfo* m = engine::ComponentRegistry::instance().find("carAddons")->method("carSet");
    ASSERT_NE(m, nullptr);
    engine::LoadContext ctx;
    auto call = m->bind(
        engine::FieldData(engine::FieldData::Object{{"Mat", 1}, {"aFront", 0}, {"wheelB", 1}}).view(), ctx);
    ASSERT_TRUE(ctx.ok());
    addons->RandomizeCar();  // something shown in every slot first
    call(*addons);
    EXPECT_EQ(body->getComponent<engine::MeshRenderer>()->sharedMaterial(), mats[1]);
    EXPECT_TRUE(shown(addons->AddonFront[0]));
    EXPECT_FALSE(shown(addons->AddonFront[1]));
    EXPECT_FALSE(shown(addons->WheelBack[0]));
    EXPECT_TRUE(shown(addons->WheelBack[1]));
    EXPECT_EQ(change->particleCount(), 60);
}

}  // namespace
