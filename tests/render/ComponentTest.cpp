// Render-module components that work with or without a display: particles, the
// follow camera, the animator, materials from scene data, and an idle renderer.
#include "game/registry/AllComponents.h"
#include "platform/core/Log.h"
#include "platform/mesh/MeshBuilder.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderCodecs.h"
#include "platform/scene/JsonView.h"
#include "platform/scene/Registry.h"

#include "RenderFixture.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

using namespace engine;
using Json = nlohmann::json;

namespace {
void tick(World& w, int frames, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) w.tick(dt);
}
float angleBetween(const Quaternion& a, const Quaternion& b) {
    return Quaternion::angle(a, b);
}
}  // namespace

TEST(ParticleSystemTest, BurstsAreCappedFallAndExpire) {
    World world;
    auto* ps = world.createObject("Sparks")->addComponent<ParticleSystem>();
    ps->maxParticles = 20;
    ps->lifetime = 0.5f;
    ps->speed = 0.0f;
    ps->gravity = 1.0f;
    world.flushStarts();
    ps->emit(30);
    EXPECT_EQ(ps->particleCount(), 20) << "capped at maxParticles";
    tick(world, 15);  // 0.25 s
    for (const auto& p : ps->particles()) {
        EXPECT_NEAR(p.velocity.y, -9.81f * 0.25f, 0.05f);
        EXPECT_LT(p.position.y, 0.0f);
    }
    tick(world, 30);  // past the longest life (1.2 x lifetime)
    EXPECT_EQ(ps->particleCount(), 0);
    // The registered "Emit" method is what feedback sequences and hooks call.
    game::registerAllComponents();
    const MethodInfo* m = ComponentRegistry::instance().find("ParticleSystem")->method("Emit");
    ASSERT_NE(m, nullptr);
    LoadContext ctx;
    m->bind(FieldData(7).view(), ctx)(*ps);
    EXPECT_EQ(ps->particleCount(), 7);
    ps->gameObject()->setActive(false);
    EXPECT_EQ(ps->particleCount(), 0) << "deactivation clears the effect";
}

TEST(ParticleSystemTest, DirectionsStayInsideTheConeAndRateEmitsOverTime) {
    World world;
    GameObject* o = world.createObject("Jet");
    o->transform().setEulerAngles({90, 0, 0});  // up turned to +Z
    auto* ps = o->addComponent<ParticleSystem>();
    ps->maxParticles = 1000;
    ps->spread = 20.0f;
    ps->speed = 5.0f;
    ps->speedVariation = 0.0f;
    ps->emit(200);
    const Vector3 axis = o->transform().up();
    for (const auto& p : ps->particles()) {
        EXPECT_LE(Vector3::angle(axis, p.velocity), 20.0f + 1e-3f);
        EXPECT_NEAR(p.velocity.magnitude(), 5.0f, 1e-3f);
    }
    ps->clear();
    ps->rate = 30.0f;
    ps->lifetime = 10.0f;
    tick(world, 60);
    EXPECT_NEAR(ps->particleCount(), 30, 1);
}

TEST(FollowCameraTest, SnapsOnStartThenEasesTowardsTheMovingTarget) {
    World world;
    GameObject* car = world.createObject("Car");
    car->transform().setPosition({2, 0, 3});
    GameObject* camObj = world.createObject("Camera");
    auto* follow = camObj->addComponent<FollowCamera>();
    follow->target = car;
    follow->offset = {0, 10, -8};
    follow->angle = {50, 0, 0};
    follow->smoothing = 5.0f;
    world.tick(1.0f / 60.0f);
    EXPECT_NEAR(Vector3::distance(camObj->transform().position(), {2, 10, -5}), 0.0f, 1e-4f);
    EXPECT_NEAR(angleBetween(camObj->transform().rotation(), Quaternion::euler(50, 0, 0)), 0.0f, 0.01f);

    car->transform().setPosition({2, 0, 13});
    float last = 1e9f;
    for (int i = 0; i < 120; ++i) {
        world.tick(1.0f / 60.0f);
        float d = Vector3::distance(camObj->transform().position(), {2, 10, 5});
        EXPECT_LT(d, last + 1e-5f);
        last = d;
    }
    EXPECT_LT(last, 0.01f) << "two seconds at rate 5 close the gap";

    // Following the heading: the offset turns with the car.
    follow->followYaw = true;
    follow->smoothing = 0.0f;
    car->transform().setEulerAngles({0, 90, 0});
    world.tick(1.0f / 60.0f);
    EXPECT_NEAR(Vector3::distance(camObj->transform().position(), Vector3{2, 0, 13} + Vector3{-8, 10, 0}),
                0.0f, 1e-3f);

    // A lost target is a configuration fault, reported once; the camera stays put.
    log::resetFaults();
    log::clearRecent();
    world.destroy(car);
    tick(world, 3);
    int faults = 0;
    for (const auto& e : log::recent())
        if (e.text.find("FollowCamera") != std::string::npos) ++faults;
    EXPECT_EQ(faults, 1);
}

TEST(AnimatorTest, WalkingSwingsLimbsWhileTrueAndReturnsToRest) {
    World world;
    game::registerAllComponents();
    GameObject* enemy = world.createObject("Enemy");
    GameObject* leg = world.createObject("Leg", enemy);
    GameObject* body = world.createObject("Body", enemy);
    leg->transform().setLocalPosition({0.2f, 0.5f, 0});
    body->transform().setLocalPosition({0, 1, 0});
    auto anim = std::make_unique<Animator>();
    LoadContext ctx;
    ctx.self = enemy;
    ctx.world = &world;
    ComponentRegistry::instance()
        .find("Animator")
        ->field("motions")
        ->read(*anim, viewOf(Json::parse(R"([
        {"parameter": "Walking", "target": "./Leg", "kind": "swing", "axis": [1, 0, 0], "amplitude": 30, "frequency": 1},
        {"parameter": "Walking", "target": "./Body", "kind": "bob", "amplitude": 0.1, "frequency": 2}])")),
               ctx);
    ASSERT_TRUE(ctx.ok()) << ctx.errors.front();
    Animator* a = static_cast<Animator*>(enemy->addComponent(std::move(anim)));
    EXPECT_FALSE(a->getBool("Walking")) << "unset parameters read false";

    tick(world, 10);
    EXPECT_EQ(leg->transform().localRotation(), Quaternion::identity()) << "idle: nothing moves";

    a->setBool("Walking", true);
    EXPECT_TRUE(a->getBool("Walking"));
    float maxSwing = 0, minBob = 1e9f, maxBob = -1e9f;
    for (int i = 0; i < 60; ++i) {
        world.tick(1.0f / 60.0f);
        maxSwing = std::max(maxSwing, angleBetween(leg->transform().localRotation(), Quaternion::identity()));
        minBob = std::min(minBob, body->transform().localPosition().y);
        maxBob = std::max(maxBob, body->transform().localPosition().y);
    }
    EXPECT_GT(maxSwing, 20.0f);
    EXPECT_LE(maxSwing, 30.0f + 0.01f);
    EXPECT_GE(minBob, 1.0f - 1e-5f) << "a bob never sinks below the rest pose";
    EXPECT_GT(maxBob, 1.07f);
    EXPECT_EQ(leg->transform().localPosition(), (Vector3{0.2f, 0.5f, 0})) << "a swing only turns";

    a->setBool("Walking", false);
    tick(world, 30);  // longer than blendTime
    EXPECT_NEAR(angleBetween(leg->transform().localRotation(), Quaternion::identity()), 0.0f, 1e-3f);
    EXPECT_NEAR(body->transform().localPosition().y, 1.0f, 1e-5f);
    // At rest, other code may pose the limbs; the animator leaves them alone.
    leg->transform().setLocalEulerAngles({0, 45, 0});
    tick(world, 2);
    EXPECT_NEAR(leg->transform().localEulerAngles().y, 45.0f, 1e-3f);

    // A motion without a target is a load error.
    auto bad = std::make_unique<Animator>();
    LoadContext badCtx;
    badCtx.self = enemy;
    ComponentRegistry::instance()
        .find("Animator")
        ->field("motions")
        ->read(*bad, viewOf(Json::parse(R"([{"parameter": "Walking"}])")), badCtx);
    EXPECT_FALSE(badCtx.ok());
}

TEST(MaterialCodec, SceneMaterialsAreSharedAssetsWithTheirBaseMap) {
    LoadContext ctx;
    std::shared_ptr<Material> a, b, c, d;
    const Json desc = Json::parse(R"({"color": "#FF8000", "kind": "unlit",
        "texture": {"kind": "stripes", "colors": ["#FFFFFF", "#000000"], "count": 4, "scale": [2, 3]},
        "offset": [0.25, 0.5]})");
    FieldCodec<std::shared_ptr<Material>>::read(viewOf(desc), a, ctx);
    FieldCodec<std::shared_ptr<Material>>::read(viewOf(desc), b, ctx);
    FieldCodec<std::shared_ptr<Material>>::read(viewOf(Json("#00FF00")), c, ctx);
    FieldCodec<std::shared_ptr<Material>>::read(
        viewOf(Json::parse(R"({"kind": "transparent", "color": [1, 1, 1, 0.5]})")), d, ctx);
    ASSERT_TRUE(ctx.ok()) << ctx.errors.front();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->kind(), MaterialKind::Unlit);
    EXPECT_EQ(a->textureScale("_BaseMap"), (Vector2{2, 3}));
    EXPECT_EQ(a->textureOffset("_BaseMap"), (Vector2{0.25f, 0.5f}));
    ASSERT_NE(a->baseMap(), nullptr);
    EXPECT_EQ(a->baseMap()->sample({0.5f, 0.01f}), Color::white());
    EXPECT_EQ(a->baseMap()->sample({0.5f, 0.13f}), Color::black());
    EXPECT_EQ(c->color(), Color::green());
    EXPECT_EQ(c->kind(), MaterialKind::Lit);
    EXPECT_EQ(d->kind(), MaterialKind::Transparent);

    // A palette: one cell per colour along u, sampled at the cell centres a compound mesh uses.
    std::shared_ptr<Material> p;
    FieldCodec<std::shared_ptr<Material>>::read(
        viewOf(
            Json::parse(R"({"texture": {"kind": "palette", "colors": ["#FF0000", "#00FF00", "#0000FF"]}})")),
        p, ctx);
    ASSERT_TRUE(ctx.ok()) << ctx.errors.front();
    ASSERT_NE(p->baseMap(), nullptr);
    EXPECT_EQ(p->baseMap()->width(), 3);
    EXPECT_EQ(p->baseMap()->sample({0.5f / 3.0f, 0.5f}), Color::red());
    EXPECT_EQ(p->baseMap()->sample({1.5f / 3.0f, 0.5f}), Color::green());
    EXPECT_EQ(p->baseMap()->sample({2.5f / 3.0f, 0.5f}), Color::blue());

    const char* bad[] = {R"({"texture": {"kind": "palette", "colors": []}})",
                         R"({"kind": "shiny"})",
                         R"({"texture": {"kind": "plaid"}})",
                         R"({"texture": {"kind": "checks",
        "colors": ["#FFFFFF"]}})",
                         R"({"colour": "#FFFFFF"})",
                         R"({"texture": {"kind": "stripes", "count": 0}})",
                         "12"};
    for (const char* t : bad) {
        SCOPED_TRACE(t);
        LoadContext e;
        std::shared_ptr<Material> m;
        FieldCodec<std::shared_ptr<Material>>::read(viewOf(Json::parse(t)), m, e);
        EXPECT_FALSE(e.ok());
        EXPECT_EQ(m, nullptr);
    }
}

TEST(IdleRenderer, WithoutAContextTheSceneRunsAndScreenshotsFailCleanly) {
    World world;
    GameObject* o = world.createObject("Box");
    o->addComponent<MeshRenderer>();
    world.createObject("Camera")->addComponent<Camera>();
    RenderSystem& rs = world.system<RenderSystem>();
    EXPECT_FALSE(rs.ready());
    tick(world, 3);
    EXPECT_EQ(rs.stats().drawCalls, 0);
    EXPECT_NE(rs.currentCamera(), nullptr);
    std::vector<uint8_t> px;
    EXPECT_FALSE(rs.readPixels(px));
    EXPECT_FALSE(rs.saveScreenshot("/tmp/never.png"));
    EXPECT_TRUE(rs.pollEvents());
}

using ParticleRender = RenderFixture;

TEST_F(ParticleRender, BurstIsDrawnAtTheEmitterUntilItExpires) {
    addCamera({0, 0, -6}, {0, 0, 0})->clearColor = Color::black();
    auto* ps = world->createObject("Sparks")->addComponent<ParticleSystem>();
    ps->speed = 0.0f;
    ps->gravity = 0.0f;
    ps->size = 1.0f;
    ps->endSize = 1.0f;
    ps->lifetime = 0.5f;
    ps->color = {1, 0.5f, 0, 1};
    ps->endColor = {1, 0.5f, 0, 1};
    ps->emit(5);
    frame();
    EXPECT_EQ(rs->stats().particles, 5);
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), {1, 0.5f, 0}, 0.05f)) << str(pixelAt({0, 0, 0}));
    EXPECT_TRUE(near(pixelAt({0.9f, 0.9f, 0}), Color::black()))
        << "round sprites: the quad's corner is empty";
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(rs->stats().particles, 0);
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), Color::black()));
}
