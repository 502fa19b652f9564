// The grinding's sparks and camera shake (GrindFeel) on a car driven through a shipped prop:
// a wheel's real trigger meets the prop, the sparks fly while it grinds and stop with it, and
// the shake grows with the grinding force and is nothing without it.
#include "game/player/Status_Player.h"
#include "game/registry/AllComponents.h"
#include "game/world/GrindFeel.h"
#include "game/world/WheelDestroy.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace props_test {
namespace {

using engine::Vector3;

// One frame of a drive: whether the wheel ground in it, the sparks alive and the shake.
struct Sample {
    bool grinding = false;
    int sparks = 0;
    float shake = 0.0f;
    Vector3 viewOffset;
    float fromHub = 0.0f;  // the sparks' distance from the wheel's centre
};

class GrindFeelYard : public ::testing::Test {
  public:
    void SetUp() override { load(); }

    void load() {
        world = std::make_unique<engine::World>();
        game::registerAllComponents();
        engine::content::setRoot(SD_CONTENT_DIR);
        engine::log::resetFaults();
        world->system<engine::PrefsSystem>();
        std::string err;
        ASSERT_TRUE(world->system<engine::SceneManager>().loadBuildList(err)) << err;  // layer names
        // The car's one grinder is the shipped wheel trigger with its sparks, 8 m short of a sedan.
        const std::string text = R"({ "name": "Yard", "objects": [
          { "name": "Main Camera", "tag": "MainCamera", "position": [0, 12, -14],
            "rotation": [40, 0, 0], "components": [ { "type": "Camera" } ] },
          { "name": "Car", "tag": "Player", "position": [0.9, 0.5, -8],
            "components": [ { "type": "Rigidbody", "mass": 1, "useGravity": false },
                            { "type": "Status_Player", "Gas": 100, "speed": 10 },
                            { "type": "GrindFeel" } ],
            "children": [ { "name": "Grinder", "layer": "Wheels",
              "components": [ { "type": "SphereCollider", "isTrigger": true, "radius": 0.55 },
                              { "type": "WheelDestroy", "destructionForce": 1.5 } ],
              "children": [ { "template": "templates/player/sparks.json", "name": "Sparks" } ] } ] },
          { "name": "Yard", "components": [ { "type": "Arena" } ],
            "children": [ { "template": "templates/props/sedan.json", "name": "Prop" } ] } ] })";
        ASSERT_TRUE(engine::SceneLoader::loadSceneText(*world, text, "yard.json", err)) << err;
        body = world->find("/Car")->getComponent<engine::Rigidbody>();
        feel = world->find("/Car")->getComponent<game::GrindFeel>();
        wheel = world->find("/Car/Grinder")->getComponent<game::WheelDestroy>();
        sparks = world->find("/Car/Grinder/Sparks")->getComponent<engine::ParticleSystem>();
        camera = world->find("/Main Camera")->getComponent<engine::Camera>();
        ASSERT_TRUE(body && feel && wheel && sparks && camera);
    }

    // Drives along +z at 'speed' for 'seconds' (the velocity held every frame, as a motor
    // would), one sample a frame.
    std::vector<Sample> drive(float speed, float seconds) {
        std::vector<Sample> out;
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) {
            body->setVelocity({0, 0, speed});
            world->tick(1.0f / 60.0f);
            out.push_back({wheel->grinding(), sparks->particleCount(), feel->shake(), camera->viewOffset,
                           Vector3::distance(sparks->transform().position(), wheel->transform().position())});
        }
        return out;
    }

    std::unique_ptr<engine::World> world;
    engine::Rigidbody* body = nullptr;
    game::GrindFeel* feel = nullptr;
    game::WheelDestroy* wheel = nullptr;
    engine::ParticleSystem* sparks = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(GrindFeelYard, SparksFlyWhileTheWheelGrindsAndStopWithIt) {
    // Through the sedan and out the other side: one stretch of grinding.
    const std::vector<Sample> run = drive(8, 3.0f);
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(run.size()); ++i)
        if (run[i].grinding) {
            if (first < 0) first = i;
            last = i;
        }
    ASSERT_GE(first, 0) << "the wheel never met the prop";
    ASSERT_LT(last + 40, static_cast<int>(run.size())) << "the drive ends too soon after the prop";
    EXPECT_GT(last - first, 10) << "a short touch only";
    for (int i = 0; i < first; ++i) ASSERT_EQ(run[i].sparks, 0) << "sparks before the prop, frame " << i;
    // While it grinds, sparks are alive at every frame and keep coming.
    for (int i = first + 2; i <= last; ++i) {
        ASSERT_GT(run[i].sparks, 0) << "frame " << i;
        // They start where the wheel meets the prop, inside the wheel's reach.
        ASSERT_LE(run[i].fromHub, 0.56f) << "frame " << i;
        if (i >= first + 6) {
            ASSERT_GT(run[i].sparks, run[i - 6].sparks / 2) << "frame " << i;
        }
    }
    // Within two frames of the end no spark is added, and those in the air die out.
    for (int i = last + 2; i + 1 < static_cast<int>(run.size()); ++i)
        ASSERT_LE(run[i + 1].sparks, run[i].sparks) << "a spark after the grinding, frame " << i + 1;
    EXPECT_EQ(run.back().sparks, 0);
}

TEST_F(GrindFeelYard, TheShakeGrowsWithTheGrindingForceAndIsNothingWithoutIt) {
    // The same drive at three speeds from the same start: the deforming force grows with
    // the speed, and so does the strongest shake; no grinding, no shake, and the camera's
    // view is left exactly where it was.
    float peak[3] = {0, 0, 0};
    const float speeds[3] = {2, 5, 10};
    for (int k = 0; k < 3; ++k) {
        load();
        const std::vector<Sample> run = drive(speeds[k], 24.0f / speeds[k]);
        bool ground = false;
        for (size_t i = 0; i < run.size(); ++i) {
            ground = ground || run[i].grinding;
            if (!run[i].grinding) {
                ASSERT_EQ(run[i].shake, 0.0f) << "speed " << speeds[k] << " frame " << i;
                ASSERT_EQ(run[i].viewOffset, Vector3{}) << "speed " << speeds[k] << " frame " << i;
            }
            peak[k] = std::max(peak[k], run[i].shake);
        }
        ASSERT_TRUE(ground) << "speed " << speeds[k];
        EXPECT_GT(peak[k], 0.0f) << "speed " << speeds[k];
        EXPECT_LE(peak[k], feel->maxShake);
    }
    EXPECT_LT(peak[0], peak[1]);
    EXPECT_LT(peak[1], peak[2]);
}

TEST(GrindFeelThrow, SparksLeaveAlongTheRimAndAwayFromTheProp) {
    // A wheel at the origin turning about +x (its axle), the car moving along +z or -z.
    game::GrindFeel feel;
    struct Case {
        Vector3 contact, velocity;
        float along;  // the sign the throw must have along z (the motion's axis)
    };
    const Case cases[] = {
        {{0, -0.4f, 0}, {0, 0, 8}, -1},    // under the wheel, forward: thrown back
        {{0, -0.4f, 0}, {0, 0, -8}, 1},    // reversing: thrown forward
        {{0, 0, 0.4f}, {0, 0, 8}, -1},     // a prop ahead: down its face and back off it
        {{0, 0.4f, 0}, {0, 0, 8}, 1},      // over the top: the rim runs forward there
        {{0.4f, 0, 0}, {0, 0, 8}, -1},     // beside the wheel, on its axle: back along the motion
        {{-0.4f, 0.1f, 0}, {0, 0, 8}, 0},  // beside, a little up: no rule along z
    };
    for (const Case& c : cases) {
        const Vector3 d = feel.throwDirection({0, 0, 0}, c.contact, {1, 0, 0}, c.velocity);
        EXPECT_NEAR(d.magnitude(), 1.0f, 1e-4f);
        EXPECT_LT(Vector3::dot(d, c.contact), 0.0f)
            << "into the prop at " << c.contact.x << " " << c.contact.y << " " << c.contact.z;
        if (c.along != 0) {
            EXPECT_GT(d.z * c.along, 0.1f) << c.contact.x << " " << c.contact.y << " " << c.contact.z;
        }
    }
}

}  // namespace
}  // namespace props_test
