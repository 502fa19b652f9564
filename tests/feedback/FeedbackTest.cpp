// Feedback sequences: timing of steps, stop, the scene codec, haptics, shakes.
#include "game/registry/AllComponents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/feedback/FeedbackRegistration.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/feedback/FeedbackSystem.h"
#include "platform/feedback/Haptics.h"
#include "platform/scene/JsonView.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

using namespace engine;
using Json = nlohmann::json;

namespace {

// The objects are created by member initialisers, which run in declaration order, so world has to
// stay the first member.
struct FeedbackTest : ::testing::Test {
    World world;
    GameObject* owner = world.createObject("Owner");
    GameObject* box = world.createObject("Box");
    GameObject* badge = world.createObject("Badge");
    static constexpr float kDt = 0.1f;

    void SetUp() override {
        game::registerAllComponents();
        // Starts hidden so that the activate step has a visible effect.
        badge->setActive(false);
        // A rest scale other than 1 shows that the punch is relative: 2 x (1 + 0.5) peaks at 3,
        // while adding the amount would give 2.5.
        box->transform().setLocalScale({2, 2, 2});
        // The recent log is shared between tests, and several of them search or count its entries.
        log::clearRecent();
    }
    void frame() { world.tick(kDt); }
    // A punch of +50 % over 0.4 s and the badge shown at 0.3 s.
    FeedbackPlayer punchAndShow() {
        // The player is returned by value and not yet playing. It needs an owner, since play()
        // refuses to run steps without one.
        FeedbackPlayer p;
        p.setOwner(owner);
        FeedbackStep punch;
        punch.kind = FeedbackStep::Kind::Scale;
        punch.duration = 0.4f;
        punch.target = box;
        punch.amount = {0.5f, 0.5f, 0.5f};
        p.addStep(punch);
        FeedbackStep show;
        show.kind = FeedbackStep::Kind::Activate;
        // With no duration set, this step is over at 0.3 s and the punch at 0.4 s, so the punch
        // decides the total duration.
        show.at = 0.3f;
        show.target = badge;
        p.addStep(show);
        return p;
    }
};

TEST_F(FeedbackTest, ScalePunchAndActivationPlayOnTime) {
    FeedbackPlayer p = punchAndShow();
    EXPECT_FLOAT_EQ(p.totalDuration(), 0.4f);
    p.play();
    EXPECT_TRUE(p.isPlaying());
    EXPECT_NEAR(box->transform().localScale().x, 2.0f, 1e-5f);  // time 0: at rest
    // The punch follows a half sine over its duration: at 0.1 of 0.4 s, 2 x (1 + 0.5 x sin(pi /
    // 4)) is about 2.707. The curve is symmetric, so 0.3 s has the same scale and differs only in
    // the badge.
    struct Expect {
        float scale;
        bool shown;
    } expect[] = {
        {2.0f * (1 + 0.5f * std::sin(mathf::kPi * 0.25f)), false},  // 0.1 s
        {3.0f, false},                                              // 0.2 s: the peak
        {2.0f * (1 + 0.5f * std::sin(mathf::kPi * 0.75f)), true},   // 0.3 s: badge on
        {2.0f, true},                                               // 0.4 s: back exactly
    };
    for (int i = 0; i < 4; ++i) {
        frame();
        EXPECT_NEAR(box->transform().localScale().y, expect[i].scale, 1e-4f) << "step " << i;
        EXPECT_EQ(badge->activeSelf(), expect[i].shown) << "step " << i;
    }
    EXPECT_EQ(box->transform().localScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(p.isPlaying());
    // Besides the player's own flag, the system must have dropped its entry, or finished sequences
    // would pile up there.
    EXPECT_EQ(world.system<FeedbackSystem>().playingCount(), 0);
}

TEST_F(FeedbackTest, StopEndsAtOncePuttingThePunchBackAndSkippingLaterSteps) {
    FeedbackPlayer p = punchAndShow();
    p.play();
    frame();
    frame();  // 0.2 s: at the peak
    EXPECT_NEAR(box->transform().localScale().x, 3.0f, 1e-4f);
    // The scale is put back inside stop(), as the check comes before another frame.
    p.stop();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(box->transform().localScale(), Vector3(2, 2, 2));
    // Runs well past 0.3 s, showing that the activate step was dropped and not just delayed.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(badge->activeSelf());
    // Played again it starts from the beginning.
    p.play();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(badge->activeSelf());
}

TEST_F(FeedbackTest, ReplayWhilePlayingRestartsFromTheRestScale) {
    FeedbackPlayer p = punchAndShow();
    p.play();
    frame();
    frame();
    p.play();  // at the peak: the punch must not take 3.0 as its new base
    // The replay needs four frames. If it had taken the peak as its rest scale, the punch would
    // end at 3.
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(box->transform().localScale(), Vector3(2, 2, 2));
}

TEST_F(FeedbackTest, DestroyedOwnerComponentStopsItsSequenceSafely) {
    auto* seq = owner->addComponent<FeedbackSequence>();
    seq->feedback = punchAndShow();
    seq->PlayFeedbacks();
    frame();
    // Play has reached 0.1 s here and the next frame brings it to 0.2 s, so the removal falls
    // between the start of the punch and the badge. seq is invalid after that frame and is not
    // used again.
    world.destroy(seq);  // gone at the end of the next frame, before the badge's 0.3 s
    frame();
    EXPECT_EQ(world.system<FeedbackSystem>().playingCount(), 0);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(badge->activeSelf());
}

FeedbackPlayer readPlayer(World& world, GameObject* self, const char* json, LoadContext& ctx) {
    ctx.self = self;
    ctx.world = &world;
    ctx.roots = {};
    for (const auto& r : world.roots()) ctx.roots.push_back(r.get());
    FeedbackPlayer p;
    FieldCodec<FeedbackPlayer>::read(viewOf(Json::parse(json)), p, ctx);
    return p;
}

TEST_F(FeedbackTest, SceneStepsReadWithDefaultsAndTargets) {
    LoadContext ctx;
    FeedbackPlayer p = readPlayer(world, owner, R"([
        { "at": 0, "duration": 0.2, "kind": "scale", "target": "/Box", "amount": 0.1 },
        { "at": 0.1, "kind": "activate", "target": "/Badge" },
        { "at": 0.1, "kind": "move", "duration": 0.5, "to": [0, 1, 0], "relative": true, "ease": "OutBack" },
        { "at": 0.2, "kind": "haptic", "preset": "light impact" },
        { "at": 0.2, "kind": "log", "text": "comprado" },
        { "at": 0.0, "kind": "disable", "target": "/Box", "component": "Image" } ])",
                                  ctx);
    // gtest evaluates the streamed part only on failure, so errors[0] is not read while the list
    // is empty.
    ASSERT_TRUE(ctx.ok()) << ctx.errors[0];
    ASSERT_EQ(p.steps().size(), 6u);
    // A single number in the scene fills all three axes.
    EXPECT_EQ(p.steps()[0].amount, Vector3(0.1f, 0.1f, 0.1f));
    EXPECT_EQ(p.steps()[2].ease, Ease::OutBack);
    EXPECT_EQ(p.owner(), owner);
    // Added after the steps were read without error, so the disable step looks for its component
    // when it runs, not when it is loaded.
    auto* img = box->addComponent<Image>();
    p.play();
    EXPECT_FALSE(img->enabled());  // steps at 0 run inside play()
    // 0.8 s, past the end of the move at 0.1 + 0.5 = 0.6 s. OutBack overshoots on the way, so the
    // position is checked once the move has settled.
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_NEAR(owner->transform().localPosition().y, 1.0f, 1e-5f);  // no target: the owner moves
    EXPECT_EQ(world.system<Haptics>().playCount(HapticPreset::LightImpact), 1);
    EXPECT_EQ(log::countRecent("comprado"), 1);
}

TEST_F(FeedbackTest, BadStepsAreLoadErrors) {
    // Each pair holds a scene text and a part of the message it must produce, which lets the
    // wording around that part change. The last text is an object where an array of steps is
    // expected.
    const char* cases[][2] = {
        {R"([ { "kind": "explode" } ])", "unknown feedback step kind"},
        {R"([ { "kind": "log", "colour": [1, 0, 0] } ])", "unknown feedback step key \"colour\""},
        {R"([ { "kind": "move", "duration": 1 } ])", "needs \"to\""},
        {R"([ { "kind": "haptic", "preset": "strong buzz" } ])", "unknown haptic preset"},
        {R"([ { "kind": "enable", "target": "/Box" } ])", "needs \"component\""},
        {R"([ { "kind": "scale", "target": "/Missing" } ])", "/Missing"},
        {R"([ { "kind": "scale", "at": -1 } ])", "negative"},
        {R"([ { "kind": "emit", "component": "TestNothing" } ])", "Emit"},
        {R"({ "kind": "scale" })", "expected"},
    };
    for (const auto& c : cases) {
        // A new context per case, so that errors[0] belongs to this text and not to an earlier
        // one.
        LoadContext ctx;
        readPlayer(world, owner, c[0], ctx);
        // A fatal check, because the next line reads errors[0].
        ASSERT_FALSE(ctx.ok()) << c[0];
        EXPECT_NE(ctx.errors[0].find(c[1]), std::string::npos) << ctx.errors[0];
    }
}

TEST_F(FeedbackTest, ShakeOffsetsStayWithinAmplitudeAndEndAtRest) {
    GameObject* cam = world.createObject("Camera");
    // The shake step names no target; it moves the object that carries this tag.
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 5, -10});
    FeedbackPlayer p;
    p.setOwner(owner);
    FeedbackStep s;
    s.kind = FeedbackStep::Kind::Shake;
    s.duration = 0.5f;
    s.amplitude = 0.3f;
    p.addStep(s);
    p.play();
    bool moved = false;
    // Samples 0.1 to 0.4 s, all inside the 0.5 s shake. The small slack covers rounding when the
    // offset is recovered from a position as large as 10.
    for (int i = 0; i < 4; ++i) {
        frame();
        const Vector3 d = cam->transform().position() - Vector3(0, 5, -10);
        EXPECT_LE(std::fabs(d.x), 0.3f + 1e-5f);
        EXPECT_LE(std::fabs(d.y), 0.3f + 1e-5f);
        // Gathered over all samples, since a single one may happen to lie close to rest.
        moved = moved || d.magnitude() > 1e-4f;
    }
    EXPECT_TRUE(moved);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(cam->transform().position(), Vector3(0, 5, -10));
}

TEST_F(FeedbackTest, ShakeKeepsAFollowCamerasNewPlace) {
    GameObject* cam = world.createObject("Camera");
    cam->setTag("MainCamera");
    FeedbackPlayer p;
    p.setOwner(owner);
    FeedbackStep s;
    s.kind = FeedbackStep::Kind::Shake;
    s.duration = 0.3f;
    p.addStep(s);
    p.play();
    frame();
    frame();
    // Set while the shake is under way. At the end the camera must be exactly here: going back to
    // the place it had at the start would undo the follow, and subtracting the last offset from
    // the new place would leave it shifted.
    cam->transform().setPosition({10, 0, 0});  // the follow camera moved it meanwhile
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(cam->transform().position(), Vector3(10, 0, 0));
}

TEST_F(FeedbackTest, FlashUsesTheScreenOverlayOrATargetImage) {
    FeedbackPlayer p;
    p.setOwner(owner);
    FeedbackStep f;
    f.kind = FeedbackStep::Kind::Flash;
    f.duration = 0.4f;
    f.color = {1, 0, 0, 0.5f};
    p.addStep(f);
    p.play();
    // With no target the flash goes to the screen overlay, and it is showing as soon as play()
    // returns.
    EXPECT_TRUE(world.system<UiSystem>().flashing());
    p.stop();
    EXPECT_FALSE(world.system<UiSystem>().flashing());

    // A target image: the flash lies over the image's own colour and fades back to it. A clear
    // overlay shows the flash and ends clear; an opaque button stays opaque and ends in its
    // own colour, even when the flash is played again before it ended.
    struct Case {
        // Half way the flash has strength 0.5 x 0.5 = 0.25. Green moves that far towards 0: 1
        // becomes 0.75, and 0.75 becomes 0.5625. Alpha is laid over the base, 1 - (1 - a) x 0.75,
        // giving 0.25 on the clear image and still 1 on the opaque one.
        const char* what;
        Color base;
        float midAlpha;
        float midGreen;
    };
    for (const Case& c : {Case{"clear overlay", {1, 1, 1, 0}, 0.25f, 0.75f},
                          Case{"opaque button", {0.25f, 0.75f, 0.35f, 1}, 1.0f, 0.5625f}}) {
        SCOPED_TRACE(c.what);
        auto* img =
            badge->getComponent<Image>() ? badge->getComponent<Image>() : badge->addComponent<Image>();
        img->color = c.base;
        FeedbackPlayer q;
        q.setOwner(owner);
        // The step is the one used for the screen flash above, with just the target added.
        f.target = badge;
        q.addStep(f);
        q.play();
        frame();
        frame();  // 0.2 s of 0.4: half strength
        EXPECT_NEAR(img->color.a, c.midAlpha, 1e-4f);
        EXPECT_NEAR(img->color.g, c.midGreen, 1e-4f);
        EXPECT_NEAR(img->color.r, c.base.r + (1.0f - c.base.r) * 0.25f, 1e-4f);
        // The image is tinted at this moment. The replay has to go back to the base colour first,
        // or the tint would become the colour it fades to.
        q.play();  // pressed again mid-flash
        frame();
        // Five frames make 0.5 s, past the 0.4 s flash.
        for (int i = 0; i < 4; ++i) frame();
        EXPECT_EQ(img->color, c.base) << "the image is back to its own colour";
    }
}

TEST_F(FeedbackTest, PlayWithoutOwnerIsAConfigFaultNotACrash) {
    log::resetFaults();
    FeedbackPlayer unset;  // a field the scene left out: playing it is silent
    const size_t before = log::recent().size();
    unset.play();
    EXPECT_EQ(log::recent().size(), before);
    FeedbackPlayer p;
    FeedbackStep s;
    // One step is what separates this player from the silent one above: having something to play
    // but no owner is reported, and play() leaves it stopped.
    p.addStep(s);
    p.play();
    EXPECT_FALSE(p.isPlaying());
    bool reported = false;
    // SetUp emptied the recent log, so a match can only come from this test.
    for (const auto& e : log::recent())
        reported = reported || e.text.find("FeedbackPlayer") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST(Haptics, PresetsByNameAreRecordedLoggedAndSentToTheDevice) {
    World world;
    Haptics& h = world.system<Haptics>();
    std::vector<HapticPreset> sent;
    // The backend is static, so it outlives this World, and the lambda holds sent by reference. It
    // is removed below, before sent goes out of scope.
    Haptics::setDeviceBackend([&](HapticPreset p, const HapticPattern& pat) {
        EXPECT_FALSE(pat.pulses.empty());
        sent.push_back(p);
    });
    log::clearRecent();
    EXPECT_TRUE(h.play("success"));
    EXPECT_TRUE(h.play("light impact"));
    EXPECT_TRUE(h.play("slow light impact"));
    EXPECT_FALSE(h.play("Success"));  // names are exact
    h.setEnabled(false);
    // Switching haptics off keeps the call from the device but not from the record.
    h.play(HapticPreset::Success);
    Haptics::setDeviceBackend(nullptr);
    // Three known names plus the disabled play make 4; the misspelt name left no record. Success
    // counts 2, once by name and once while disabled.
    ASSERT_EQ(h.played().size(), 4u);
    EXPECT_EQ(h.playCount(HapticPreset::Success), 2);
    EXPECT_EQ(sent.size(), 3u);  // the disabled play was recorded, not sent
    EXPECT_EQ(log::countRecent("haptics: slow light impact"), 1);
    // A long session keeps a bounded record of the latest plays.
    for (int i = 0; i < 5000; ++i) h.play(HapticPreset::LightImpact);
    // A different preset goes last, so finding it at the back shows that old entries are dropped
    // and not new ones.
    h.play(HapticPreset::SlowLightImpact);
    EXPECT_LE(h.played().size(), Haptics::kMaxRecord);
    EXPECT_EQ(h.played().back().preset, HapticPreset::SlowLightImpact);
}

}  // namespace
