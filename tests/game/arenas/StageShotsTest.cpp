// Pictures a person can look at: one wreck at each destruction stage with its effects,
// and a gate before and after it opened. Written to the build's screenshot folder.
#include "game/player/Status_Player.h"
#include "game/world/Arena.h"
#include "game/world/Crumpler.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneLoader.h"
#include "tests/game/GameShotFixture.h"

#include <gtest/gtest.h>

namespace {

class StageShots : public GameShotFixture {
  protected:
    void SetUp() override {
        GameShotFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string err;
        ASSERT_TRUE(
            engine::SceneLoader::loadScene(*world, std::string(SD_TEST_DIR) + "/data/wreck_yard.json", err))
            << err;
    }
    void shot(const std::string& name) { ASSERT_TRUE(rs->saveScreenshot(outputPath(name))) << name; }
};

TEST_F(StageShots, WreckAtEachStage) {
    auto* wreck = world->find("/Yard/Wreck")->getComponent<game::Crumpler>();
    auto* coins = world->find("/Yard/Wreck/Coins")->getComponent<engine::ParticleSystem>();
    auto* stats = world->find("/Car")->getComponent<game::Status_Player>();
    ASSERT_NE(wreck, nullptr);
    world->find("/Main Camera")->transform().setPosition({3.6f, 4.6f, -5.4f});
    world->find("/Main Camera")->transform().lookAt({0, 0.4f, 0});
    frame();
    shot("arenas_wreck_stage0.png");
    // Crush from above, a little per frame, and picture each stage a few frames after it paid.
    float paid = stats->currentPoints;
    for (int stage = 1; stage <= 3; ++stage) {
        int frames = 0;
        while (wreck->Index() < stage && frames < 300) {
            // Four dents a frame, each pushing one face of the body inwards (top, sides, ends).
            for (int k = 0; k < 4; ++k) {
                const int n = frames * 4 + k;
                const float u = static_cast<float>((n * 7) % 13) / 12.0f - 0.5f;
                const float v = static_cast<float>((n * 5) % 11) / 10.0f - 0.5f;
                engine::Vector3 at, push;
                switch (n % 4) {
                    case 0:
                        at = {u * 1.6f, 1.4f, v * 3.6f}, push = {0, -0.6f, 0};
                        break;
                    case 1:
                        at = {0.9f, 0.3f + (v + 0.5f), u * 3.6f}, push = {-0.6f, -0.1f, 0};
                        break;
                    case 2:
                        at = {-0.9f, 0.3f + (v + 0.5f), u * 3.6f}, push = {0.6f, -0.1f, 0};
                        break;
                    default:
                        at = {u * 1.6f, 0.3f + (v + 0.5f), u > 0 ? 2.0f : -2.0f},
                        push = {0, -0.1f, u > 0 ? -0.6f : 0.6f};
                }
                wreck->Deform(wreck->transform().transformPoint(at), push);
                if (wreck->Index() >= stage) break;
            }
            frame();
            ++frames;
        }
        ASSERT_EQ(wreck->Index(), stage);
        EXPECT_FLOAT_EQ(stats->currentPoints, paid + 10.0f);
        paid = stats->currentPoints;
        for (int i = 0; i < 6; ++i) frame();
        EXPECT_GT(coins->particleCount(), 0) << "the stage's coin burst is flying";
        shot("arenas_wreck_stage" + std::to_string(stage) + ".png");
        for (int i = 0; i < 40; ++i) frame();  // let the burst settle before the next stage
    }
}

// The level's first gate from above the arena, closed and then opened by the arena's hook.
class GateShots : public GameShotFixture {};

TEST_F(GateShots, FirstGateOpensIntoThePath) {
    std::string err;
    ASSERT_TRUE(engine::SceneLoader::loadScene(*world, "scenes/arenas.json", err)) << err;
    engine::GameObject* camera = world->find("/Main Camera");
    camera->getComponent<engine::FollowCamera>()->setEnabled(false);  // a fixed view of the gate
    camera->transform().setPosition({7, 12, 14});
    camera->transform().lookAt({0, 0, 30});
    frame();
    ASSERT_TRUE(rs->saveScreenshot(outputPath("arenas_gate_closed.png")));
    engine::GameObject* panel = world->find("/Gates/Gate0/Panel");
    const float closedY = panel->transform().position().y;
    world->find("/Arenas/Arena0")->getComponent<game::Arena>()->OpenGate.invoke();
    for (int i = 0; i < 80; ++i) frame();
    EXPECT_LT(panel->transform().position().y, closedY - 2.5f) << "the panel sank";
    ASSERT_TRUE(rs->saveScreenshot(outputPath("arenas_gate_open.png")));
}

}  // namespace
