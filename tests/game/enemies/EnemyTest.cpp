#include "game/enemies/Enemy_Basics.h"
#include "game/enemies/Generator_Enemie.h"
#include "game/enemies/Status_Enemy.h"
#include "game/enemies/UI_Enemy.h"
#include "game/registry/AllComponents.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/math/Quaternion.h"
#include "platform/mesh/Mesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"
#include "tests/support/TestComponents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

using engine::GameObject;
using Json = nlohmann::json;
using engine::Vector3;
using game::Enemy_Basics;
using game::Generator_Enemie;
using game::Status_Enemy;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A 40 x 40 m floor with a navigation surface, the player's car, and whatever the test adds.
std::string arena(const std::string& extra, Vector3 player = {0, 0, 0}) {
    char car[160];
    std::snprintf(car, sizeof car, R"({ "name": "Car", "tag": "Player", "position": [%g, %g, %g] },)",
                  player.x, player.y, player.z);
    return std::string(R"({ "name": "Arena", "objects": [
        { "name": "Ground", "layer": "Ground", "position": [0, -0.25, 0], "components": [ { "type": "BoxCollider", "size": [40, 0.5, 40] } ] },
        { "name": "Navigation", "components": [ { "type": "NavMeshSurface", "layers": ["Default", "Ground"] } ] },
        { "name": "Camera", "tag": "MainCamera", "position": [0, 10, -10] },
        { "name": "Spy", "components": [ { "type": "TestSpy", "label": "spy" } ] },
        )") +
           car + extra + "]}";
}

class EnemyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game::registerAllComponents();
        testing_support::registerTestComponents();
        engine::content::setRoot(std::string(SD_TEST_DIR) + "/content");
        engine::layers::setName(8, "Ground");  // walkable, but not an obstacle to sight
        engine::SceneLoader::clearTemplateCache();
        testing_support::journal().clear();
        world.random().seed(11);
    }
    void load(const std::string& text) {
        std::string err;
        ASSERT_TRUE(engine::SceneLoader::loadSceneText(world, text, "enemy-test.json", err)) << err;
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) world.tick(kDt);
    }
    static std::string enemyAt(Vector3 p, const std::string& name = "Enemy",
                               const std::string& overrides = "") {
        char buf[512];
        std::snprintf(buf, sizeof buf,
                      R"({ "template": "templates/enemy.json", "name": "%s", "position": [%g, %g, %g] %s })",
                      name.c_str(), p.x, p.y, p.z, overrides.c_str());
        return buf;
    }
    GameObject* obj(const char* path) { return world.find(path); }
    engine::World world;
};

float flatDistance(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

TEST_F(EnemyTest, PursuitDependsOnDistanceAndPermissionOnly) {
    struct Case {
        const char* what;
        Vector3 player;
        bool canFollow;
        bool pursues;
    } cases[] = {
        {"close ahead", {0, 0, 3}, true, true},
        {"close behind", {0, 0, -3}, true, true},  // the cone plays no part
        {"exactly at the range", {0, 0, 6}, true, false},
        {"beyond the range", {0, 0, 9}, true, false},
        {"close but not allowed", {0, 0, 2}, false, false},
    };
    for (const auto& c : cases) {
        world.clear();
        std::string follow =
            c.canFollow ? "" : R"(, "components": [ { "type": "Enemy_Basics", "canIFollow": false } ])";
        load(arena(enemyAt({0, 0, 0}, "Enemy", follow), c.player));
        world.tick(kDt);  // one frame: the enemy has not moved yet
        auto* agent = obj("/Enemy")->getComponent<engine::NavMeshAgent>();
        auto* eb = obj("/Enemy")->getComponent<Enemy_Basics>();
        bool towardsPlayer = flatDistance(agent->destination(), c.player) < 0.3f;
        EXPECT_EQ(towardsPlayer, c.pursues) << c.what;
        if (!c.pursues) {
            EXPECT_LT(flatDistance(agent->destination(), eb->RandomPos()), 0.3f) << c.what;
        }
    }
}

TEST_F(EnemyTest, PatrolDrawsWholeSecondIntervalsNearItselfAndFreezesDuringPursuit) {
    load(arena(enemyAt({5, 0, 5}), {-15, 0, -15}));
    auto* eb = obj("/Enemy")->getComponent<Enemy_Basics>();
    std::set<float> intervals;
    float last = -1;
    for (int f = 0; f < 60 * 40; ++f) {
        // Taken before the tick, because the enemy may draw a new point and move within the same
        // tick; the 0.3 m slack below covers the difference.
        Vector3 before = obj("/Enemy")->transform().position();
        world.tick(kDt);
        // A draw is noticed by its interval changing, so one that repeats the previous length
        // passes unchecked. The initial -1 matches no real interval.
        if (eb->TimerBetwinPatrol() != last || f == 0) {
            last = eb->TimerBetwinPatrol();
            intervals.insert(last);
            // A new destination: within 7.5 m of where the enemy stood, at its height.
            EXPECT_LE(flatDistance(eb->RandomPos(), before), 7.5f + 0.3f);
            EXPECT_NEAR(eb->RandomPos().y, before.y, 1e-3f);
        }
        EXPECT_GT(eb->TimerPatrol(), -kDt);  // the overshoot carries, never piles up
    }
    for (float i : intervals) EXPECT_TRUE(i == 4 || i == 5 || i == 6 || i == 7) << i;
    // The longest interval is 7 s, so 40 s hold at least five draws, enough to expect two
    // different lengths.
    EXPECT_GE(intervals.size(), 2u);

    // Pursuit freezes the patrol clock.
    float frozen = eb->TimerPatrol();
    // One metre away is well inside the pursuit range of 6 m, and a running clock would shift by a
    // full second during the run below.
    obj("/Car")->transform().setPosition(obj("/Enemy")->transform().position() + Vector3{1, 0, 0});
    run(1.0f);
    EXPECT_FLOAT_EQ(eb->TimerPatrol(), frozen);
}

TEST_F(EnemyTest, WalkingFollowsTheAgentOrARigidBodyPushedByPhysics) {
    load(arena(
        enemyAt(
            {0, 0, 0}, "Enemy",
            R"(, "components": [ { "type": "Enemy_Basics", "walkFeel": [ { "target": "/Spy", "call": "Ping" } ] } ])"),
        {0, 0, 4}));
    run(1.0f);
    auto* anim = obj("/Enemy")->getComponent<engine::Animator>();
    EXPECT_TRUE(anim->getBool("Walking"));
    int walkedFrames = obj("/Spy")->getComponent<testing_support::Spy>()->pings;
    EXPECT_GT(walkedFrames, 10);

    // Stand the agent still and push a rigid body instead: still walking.
    world.clear();
    load(arena(
        enemyAt(
            {0, 0, 0}, "Enemy",
            R"(, "components": [ { "type": "Enemy_Basics", "canIFollow": false }, { "type": "Status_Enemy", "Speed": 0 }, { "type": "Rigidbody", "useGravity": false } ])"),
        {15, 0, 15}));
    run(0.2f);
    anim = obj("/Enemy")->getComponent<engine::Animator>();
    EXPECT_FALSE(anim->getBool("Walking"));
    obj("/Enemy")->getComponent<engine::Rigidbody>()->setVelocity({0.5f, 0, 0});
    world.tick(kDt);
    EXPECT_TRUE(anim->getBool("Walking"));
}

// The cone is drawn, so its frames are drawn: an offscreen renderer, as small as it goes.
bool drawFrames(engine::World& world) {
    engine::RenderSettings s;
    s.width = 32;
    s.height = 32;
    s.shadowMapSize = 64;
    return world.system<engine::RenderSystem>().init(s);
}

TEST_F(EnemyTest, VisionConeRaysAndObstacles) {
    if (!drawFrames(world)) GTEST_SKIP() << "no OpenGL 3.3 context can be made on this machine";
    // A wall 3 m ahead cuts the middle rays short.
    // The enemy stands still (speed 0), facing +Z, so its rays keep their world headings.
    load(arena(
        enemyAt({0, 0, 0}, "Enemy", R"(, "components": [ { "type": "Status_Enemy", "Speed": 0 } ])") +
            R"(, { "name": "Wall", "position": [0, 1, 3], "components": [ { "type": "BoxCollider", "size": [1, 4, 0.5] } ] })",
        {15, 0, 15}));
    run(0.05f);
    engine::Mesh* cone = obj("/Enemy")->getComponent<Enemy_Basics>()->ViewMesh();
    ASSERT_NE(cone, nullptr);
    const auto& v = cone->vertices();
    ASSERT_EQ(v.size(), 46u);  // 45 rays at 2 degree steps plus the apex
    EXPECT_EQ(cone->triangles().size(), 44u * 3u);
    EXPECT_EQ(v[0], Vector3::zero());
    auto headingOf = [](Vector3 p) { return std::atan2(p.x, p.z) * 180.0f / 3.14159265f; };
    EXPECT_NEAR(headingOf(v[1]), -45.0f, 0.05f);
    EXPECT_NEAR(headingOf(v[45]), 43.0f, 0.05f);
    EXPECT_NEAR(v[1].magnitude(), 8.0f, 1e-3f);    // the left edge sees to its full radius
    EXPECT_NEAR(v[23].magnitude(), 2.75f, 0.05f);  // straight ahead, stopped by the wall's face
    EXPECT_EQ(std::vector<int>(cone->triangles().begin(), cone->triangles().begin() + 6),
              (std::vector<int>{0, 1, 2, 0, 2, 3}));

    // On frames that are not drawn the cone is left as it was: the wall moves away unseen,
    // and the next drawn frame sees past where it stood.
    auto& render = world.system<engine::RenderSystem>();
    obj("/Wall")->transform().setPosition({10, 1, 3});
    render.setDrawing(false);
    world.tick(kDt);
    EXPECT_NEAR(cone->vertices()[23].magnitude(), 2.75f, 0.05f);
    render.setDrawing(true);
    world.tick(kDt);
    EXPECT_NEAR(cone->vertices()[23].magnitude(), 8.0f, 1e-3f);

    struct Res {
        float fov, res;
        size_t verts, tris;
    } cases[] = {{10, 0.1f, 2, 0}, {10, 0.01f, 0, 0}};  // n = 1: apex and one point; n = 0: empty
    for (const auto& c : cases) {
        auto* eb = obj("/Enemy")->getComponent<Enemy_Basics>();
        eb->fovAngle = c.fov;
        eb->meshResolution = c.res;
        world.tick(kDt);
        EXPECT_EQ(cone->vertices().size(), c.verts) << c.res;
        EXPECT_EQ(cone->triangles().size(), c.tris) << c.res;
    }
}

// The enemy sees the player inside half its view angle to either side of its heading, within
// its radius, unless an obstacle stands between them.
TEST_F(EnemyTest, SightCoversHalfTheViewAngleEachSideOfTheHeading) {
    engine::layers::setName(9, "Player");
    struct Case {
        const char* what;
        float heading;  // degrees from the enemy's forward (+Z), towards +X
        float distance;
        bool wall;
        bool seen;
    } cases[] = {
        {"straight ahead", 0, 5, false, true},           {"inside the right edge", 40, 5, false, true},
        {"inside the left edge", -40, 5, false, true},   {"outside the right edge", 50, 5, false, false},
        {"outside the left edge", -50, 5, false, false}, {"behind", 180, 5, false, false},
        {"ahead beyond the radius", 0, 9, false, false}, {"ahead behind a wall", 0, 5, true, false},
    };
    for (const auto& c : cases) {
        world.clear();
        const float rad = c.heading * 3.14159265f / 180.0f;
        char car[256];
        std::snprintf(car, sizeof car,
                      R"({ "name": "Target", "layer": "Player", "position": [%g, 0.5, %g],
                           "components": [ { "type": "BoxCollider", "size": [1, 1, 1] } ] })",
                      c.distance * std::sin(rad), c.distance * std::cos(rad));
        const std::string wall =
            c.wall
                ? R"(, { "name": "Wall", "position": [0, 1, 2.5], "components": [ { "type": "BoxCollider", "size": [2, 4, 0.5] } ] })"
                : "";
        load(arena(enemyAt({0, 0, 0}, "Enemy",
                           R"(, "components": [ { "type": "Status_Enemy", "Speed": 0 },
                                { "type": "Enemy_Basics", "fovAngle": 90, "radius": 8, "playerMask": ["Player"] } ])") +
                       ", " + car + wall,
                   {20, 0, 20}));
        world.tick(kDt);
        EXPECT_EQ(obj("/Enemy")->getComponent<Enemy_Basics>()->Chasing(), c.seen) << c.what;
    }
}

TEST_F(EnemyTest, LifeLevelDeathAndTheSpawnerCount) {
    load(arena(
        R"({ "name": "Spawner", "position": [10, 3, 10], "components": [ { "type": "Generator_Enemie", "enemiesNumber": 2,
        "generationDistance": 4, "timeToRespawn": 1, "enemiesToGen": ["templates/enemy.json"], "distancetospawn": 30 } ] })",
        {11, 0, 11}));
    auto* gen = obj("/Spawner")->getComponent<Generator_Enemie>();
    EXPECT_EQ(gen->numberOfLivingEnemies, 2) << "the quota is filled inside the scene's start";
    auto enemies = world.findAllWithTag("Enemy");
    ASSERT_EQ(enemies.size(), 2u);
    for (GameObject* e : enemies) {
        EXPECT_FLOAT_EQ(e->transform().position().y, 0.0f);
        EXPECT_LE(flatDistance(e->transform().position(), {10, 0, 10}), 4.0f);
    }
    world.tick(kDt);  // starts: base values, display
    auto* a = enemies[0]->getComponent<Status_Enemy>();
    auto* label = enemies[0]->findChild("Panel/Life")->getComponent<engine::TextLabel>();
    EXPECT_EQ(label->text, "50");
    EXPECT_EQ(enemies[0]->findChild("Panel/Level")->getComponent<engine::TextLabel>()->text, "2");
    EXPECT_FLOAT_EQ(enemies[0]->getComponent<engine::NavMeshAgent>()->speed, 3.0f);

    a->TakeDamage(-12.5f);  // heals past the start
    EXPECT_EQ(label->text, "62.5");
    a->UpLevel();
    EXPECT_EQ(a->currentLevel, 3);
    EXPECT_FLOAT_EQ(a->CurrentLife, 62.5f);
    a->AddSpeed(1.5f);
    EXPECT_FLOAT_EQ(enemies[0]->getComponent<engine::NavMeshAgent>()->speed, 4.5f);
    a->TakeDamage(62.49f);
    EXPECT_FALSE(a->destroyRequested()) << "0.01 left is alive";
    a->TakeDamage(0.01f);  // exactly 0 kills
    EXPECT_TRUE(enemies[0]->destroyRequested());
    EXPECT_EQ(gen->numberOfLivingEnemies, 1);
    // A second lethal hit in the same frame counts off again.
    a->TakeDamage(5);
    EXPECT_EQ(gen->numberOfLivingEnemies, 0);
}

TEST_F(EnemyTest, RefillWaitsForThePlayerToBeAwayAndKeepsGatheredTime) {
    load(arena(
        R"({ "name": "Spawner", "position": [0, 0, 0], "components": [ { "type": "Generator_Enemie", "enemiesNumber": 3,
        "generationDistance": 4, "timeToRespawn": 1, "enemiesToGen": ["templates/enemy.json"], "distancetospawn": 30 } ] })",
        {40, 0, 0}));
    auto* gen = obj("/Spawner")->getComponent<Generator_Enemie>();
    run(2.0f);
    EXPECT_FLOAT_EQ(gen->Timer(), 0.0f) << "a full quota never advances the timer";
    for (GameObject* e : world.findAllWithTag("Enemy")) e->getComponent<Status_Enemy>()->Die();
    world.tick(kDt);
    EXPECT_EQ(gen->numberOfLivingEnemies, 0);
    run(0.5f);
    float gathered = gen->Timer();
    EXPECT_GT(gathered, 0.4f);
    obj("/Car")->transform().setPosition({10, 0, 0});  // near: paused, not reset
    run(2.0f);
    EXPECT_FLOAT_EQ(gen->Timer(), gathered);
    EXPECT_EQ(gen->numberOfLivingEnemies, 0);
    obj("/Car")->transform().setPosition({40, 0, 0});
    run(0.6f);
    EXPECT_EQ(gen->numberOfLivingEnemies, 3) << "all missing enemies come back together";
    EXPECT_FLOAT_EQ(gen->Timer(), 0.0f);

    // respawnall: nothing with a full quota, all missing at once otherwise, wherever the player is.
    obj("/Car")->transform().setPosition({1, 0, 0});
    gen->respawnall();
    EXPECT_EQ(gen->numberOfLivingEnemies, 3);
    world.tick(kDt);
    for (GameObject* e : world.findAllWithTag("Enemy")) e->getComponent<Status_Enemy>()->Die();
    world.tick(kDt);
    gen->respawnall();
    EXPECT_EQ(gen->numberOfLivingEnemies, 3);
}

TEST_F(EnemyTest, ZeroRespawnTimeRefillsOnTheFirstFarFrame) {
    load(arena(R"({ "name": "Spawner", "components": [ { "type": "Generator_Enemie", "enemiesNumber": 1,
        "timeToRespawn": 0, "enemiesToGen": ["templates/enemy.json"] } ] })",
               {50, 0, 0}));
    auto* gen = obj("/Spawner")->getComponent<Generator_Enemie>();
    world.tick(kDt);
    world.findWithTag("Enemy")->getComponent<Status_Enemy>()->Die();
    world.tick(kDt);  // the death is counted; the refill runs on this frame's on frame
    world.tick(kDt);
    EXPECT_EQ(gen->numberOfLivingEnemies, 1);
}

TEST_F(EnemyTest, DisplayGroupsAndHooks) {
    load(arena(
        enemyAt(
            {0, 0, 0}, "Enemy",
            R"(, "components": [ { "type": "UI_Enemy", "lifeFeel": [ { "target": "/Spy", "call": "Ping" } ], "Level": true } ])"),
        {15, 0, 15}));
    world.tick(kDt);
    auto* spy = obj("/Spy")->getComponent<testing_support::Spy>();
    auto* status = obj("/Enemy")->getComponent<Status_Enemy>();
    int pingsAfterStart = spy->pings;
    EXPECT_EQ(pingsAfterStart, 1);
    status->UpLevel();  // only the level changed, but the display refreshes both groups
    EXPECT_EQ(spy->pings, 2);
    // The Level group alone never fires a hook; a Life group without widgets still does.
    auto* ui = obj("/Enemy")->getComponent<game::UI_Enemy>();
    ui->Life = false;
    status->UpLevel();
    EXPECT_EQ(spy->pings, 2);
    ui->Life = true;
    ui->textForLife = nullptr;
    ui->sliderForLife = nullptr;
    status->TakeDamage(1);
    EXPECT_EQ(spy->pings, 3);
    // The panel turns toward the camera.
    world.tick(kDt);
    Vector3 toCam =
        (obj("/Camera")->transform().position() - obj("/Enemy/Panel")->transform().position()).normalized();
    EXPECT_GT(Vector3::dot(obj("/Enemy/Panel")->transform().forward(), toCam), 0.99f);
}

TEST_F(EnemyTest, SceneHooksReachTheSpeedPushAndThePanelTurn) {
    // A button's hook wired to the enemy's public operations by name.
    load(arena(enemyAt({0, 0, 0}) + R"(,
        { "name": "Button", "components": [ { "type": "TestLinker", "onFire": [
          { "target": "/Enemy", "call": "attSpeed" }, { "target": "/Enemy", "call": "lookingatscreen" } ] } ] })",
               {15, 0, 15}));
    world.tick(kDt);
    auto* status = obj("/Enemy")->getComponent<Status_Enemy>();
    auto* agent = obj("/Enemy")->getComponent<engine::NavMeshAgent>();
    GameObject* panel = obj("/Enemy/Panel");
    status->currentSpeed = 7.5f;  // as a scene "set" would write it
    panel->transform().setRotation(engine::Quaternion::euler(0, 180, 0));
    EXPECT_FLOAT_EQ(agent->speed, 3.0f) << "a field write alone does not reach the agent";
    obj("/Button")->getComponent<testing_support::Linker>()->Fire();
    EXPECT_FLOAT_EQ(agent->speed, 7.5f);
    Vector3 toCam = (obj("/Camera")->transform().position() - panel->transform().position()).normalized();
    EXPECT_GT(Vector3::dot(panel->transform().forward(), toCam), 0.99f);
}

TEST_F(EnemyTest, APlacedEnemyGivenItsSpawnerInTheSceneCountsOffOnDeath) {
    load(arena(R"({ "name": "Spawner", "components": [ { "type": "Generator_Enemie", "enemiesNumber": 0,
        "numberOfLivingEnemies": 1, "enemiesToGen": ["templates/enemy.json"] } ] },)" +
                   enemyAt({5, 0, 5}, "Placed",
                           R"(, "components": [ { "type": "Status_Enemy", "mygen": "/Spawner" } ])"),
               {15, 0, 15}));
    world.tick(kDt);
    auto* gen = obj("/Spawner")->getComponent<Generator_Enemie>();
    ASSERT_EQ(gen->numberOfLivingEnemies, 1);
    obj("/Placed")->getComponent<Status_Enemy>()->Die();
    EXPECT_EQ(gen->numberOfLivingEnemies, 0);
}

TEST_F(EnemyTest, ValuesASceneLeavesOutAreOffOrZero) {
    // An enemy written with only its vision range and the display's widgets.
    load(arena(R"({ "name": "Bare", "components": [
        { "type": "NavMeshAgent" }, { "type": "Animator" },
        { "type": "Enemy_Basics", "visionDistance": 6 },
        { "type": "UI_Enemy", "myUI": "./Panel", "textForLife": "./Panel/Life", "textForLevel": "./Panel/Level",
          "lifeFeel": [ { "target": "/Spy", "call": "Ping" } ] },
        { "type": "Status_Enemy" } ],
      "children": [ { "name": "Panel", "position": [0, 2.5, 0], "children": [
        { "name": "Life", "components": [ { "type": "TextLabel", "text": "?" } ] },
        { "name": "Level", "components": [ { "type": "TextLabel", "text": "?" } ] } ] } ] },
      { "name": "Spawner", "components": [ { "type": "Generator_Enemie", "enemiesToGen": ["templates/enemy.json"] } ] })",
               {0, 0, 2}));
    run(0.2f);
    auto* agent = obj("/Bare")->getComponent<engine::NavMeshAgent>();
    EXPECT_GT(flatDistance(agent->destination(), {0, 0, 2}), 0.3f) << "not allowed to follow: it patrols";
    // Neither display group is on and the panel is not turned.
    EXPECT_EQ(obj("/Bare/Panel/Life")->getComponent<engine::TextLabel>()->text, "?");
    EXPECT_EQ(obj("/Bare/Panel/Level")->getComponent<engine::TextLabel>()->text, "?");
    EXPECT_EQ(obj("/Spy")->getComponent<testing_support::Spy>()->pings, 0);
    EXPECT_LT(
        engine::Quaternion::angle(obj("/Bare/Panel")->transform().rotation(), engine::Quaternion::identity()),
        1e-3f);
    // The stats start at 0: the first level up shows level 1.
    auto* status = obj("/Bare")->getComponent<Status_Enemy>();
    EXPECT_FLOAT_EQ(agent->speed, 0.0f);
    obj("/Bare")->getComponent<game::UI_Enemy>()->Level = true;
    status->UpLevel();
    EXPECT_EQ(obj("/Bare/Panel/Level")->getComponent<engine::TextLabel>()->text, "1");
    // A spawner with no quota makes nobody.
    EXPECT_EQ(obj("/Spawner")->getComponent<Generator_Enemie>()->numberOfLivingEnemies, 0);
    EXPECT_TRUE(world.findAllWithTag("Enemy").empty());
}

}  // namespace
