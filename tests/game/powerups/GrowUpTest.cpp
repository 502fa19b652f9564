// The grow-up: fuel burn, wheel destruction forces and flags during and after the ten
// seconds, on scaled time; the countdown display on real time.
#include "game/player/CarControllerr.h"
#include "game/player/GrowUpItem.h"
#include "game/player/TimerGrowUpUI.h"
#include "game/progress/SaveKeys.h"
#include "game/progress/SavedProgress.h"
#include "game/world/WheelDestroy.h"
#include "tests/game/player/CarRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using game::test::CarRig;

// The car rig with car models under the root, each with a CarControllerr and four mesh
// wheels carrying WheelDestroy, and an inactive countdown display as growUI.
struct GrowRig : CarRig {
    std::vector<std::vector<game::WheelDestroy*>> wheels;  // per model
    engine::GameObject* growUI = nullptr;
    game::TimerGrowUpUI* countdown = nullptr;
    engine::TextLabel* countdownText = nullptr;

    // Takes one inner list per model and one force per wheel. The outer order becomes the order of
    // basics->cars, so a position in it is also the index that "indexBuyCar" selects.
    explicit GrowRig(const std::vector<std::vector<float>>& forces) {
        for (size_t m = 0; m < forces.size(); ++m) {
            engine::GameObject* model = world.createObject("Model" + std::to_string(m), car);
            auto* cc = model->addComponent<game::CarControllerr>();
            cc->setEnabled(false);  // drive is not under test
            wheels.emplace_back();
            for (size_t w = 0; w < forces[m].size(); ++w) {
                engine::GameObject* wheel = world.createObject("Wheel" + std::to_string(w), model);
                auto* wd = wheel->addComponent<game::WheelDestroy>();
                wd->setDestructionForce(forces[m][w]);
                wheels.back().push_back(wd);
                cc->meshWheels.emplace_back(wheel);
            }
            basics->cars.emplace_back(model);
        }
        growUI = world.createObject("GrowUI");
        // Done before the components are added, so the display is first activated with its
        // timerText already set.
        growUI->setActive(false);  // off until the grow-up switches it on
        countdownText = growUI->addComponent<engine::TextLabel>();
        countdown = growUI->addComponent<game::TimerGrowUpUI>();
        countdown->timerText = countdownText;
        growUI->setActive(false);
        basics->growUI = growUI;
        basics->growTimeIn = game::test::loggingSequence(car, "test: grow in");
        basics->growTimeOut = game::test::loggingSequence(car, "test: grow out");
    }

    std::vector<float> forcesOf(size_t model) const {
        std::vector<float> f;
        for (auto* w : wheels[model]) f.push_back(w->DestructionForce());
        return f;
    }
    // Frames of 0.1 s of real time until 'seconds' have passed.
    void run(float seconds) {
        // Rounds to whole frames: 9.8 s gives 98 ticks.
        for (int i = 0; i < static_cast<int>(seconds * 10.0f + 0.5f); ++i) world.tick(0.1f);
    }
};

TEST(GrowUp, GasCostAndWheelForcesDuringAndAfterTenSeconds) {
    GrowRig rig({{1.5f, 2.0f, 3.0f, 4.0f}});
    rig.start();
    ASSERT_EQ(rig.basics->gasCost, 5.0f);
    rig.basics->outOfGasScaleFeel = game::test::loggingSequence(rig.car, "x");
    // A step at 5 s keeps the sequence playing. No tick passes before the grow-up, so only the
    // grow-up can have stopped it.
    rig.basics->outOfGasScaleFeel.addStep({engine::FeedbackStep::Kind::Log, 5.0f});
    rig.basics->outOfGasScaleFeel.play();
    ASSERT_TRUE(rig.basics->outOfGasScaleFeel.isPlaying());

    rig.basics->ConsumeGrowUpItem();
    // The first part runs at once.
    EXPECT_FALSE(rig.basics->outOfGasScaleFeel.isPlaying());
    EXPECT_TRUE(rig.basics->bigSize);
    EXPECT_FLOAT_EQ(rig.basics->gasCost, 0.1f);
    EXPECT_TRUE(rig.growUI->activeSelf());
    // Activating growUI sets the countdown text at once, before any tick.
    EXPECT_EQ(rig.countdownText->text, "0:10");
    // Only the first wheel's force is saved, 1.5 here; the other three original values are not
    // kept.
    EXPECT_EQ(rig.basics->oldDestructionValue, 1.5f);
    EXPECT_EQ(rig.forcesOf(0), std::vector<float>(4, 8.0f));

    // 98 frames reach 9.8 s and the next four reach 10.2 s. The margin of 0.2 s on both sides
    // keeps rounding in the summed frame times from deciding the result.
    rig.run(9.8f);
    EXPECT_TRUE(rig.basics->bigSize);
    EXPECT_FLOAT_EQ(rig.basics->gasCost, 0.1f);
    EXPECT_EQ(rig.forcesOf(0), std::vector<float>(4, 8.0f));

    rig.run(0.4f);
    EXPECT_FALSE(rig.basics->bigSize);
    EXPECT_EQ(rig.basics->gasCost, 5.0f);
    // Every wheel gets the first wheel's saved value.
    EXPECT_EQ(rig.forcesOf(0), std::vector<float>(4, 1.5f));
    // growUI is left on; hiding it belongs to the configured sequences.
    EXPECT_TRUE(rig.growUI->activeSelf());
}

TEST(GrowUp, RunsOnScaledTime) {
    GrowRig rig({{2.0f, 2.0f}});
    rig.start();
    // At half speed the ten seconds last twenty real ones: 19.6 s give 9.8 s of game time, and 0.8
    // s more give 10.2 s.
    rig.world.time().setTimeScale(0.5f);
    rig.basics->ConsumeGrowUpItem();
    rig.run(19.6f);  // 9.8 s of game time
    EXPECT_TRUE(rig.basics->bigSize);
    rig.run(0.8f);
    EXPECT_FALSE(rig.basics->bigSize);
    EXPECT_EQ(rig.basics->gasCost, 5.0f);
}

TEST(GrowUp, InReserveChangesSizeAndWheelsButStaysInReserve) {
    GrowRig rig({{3.0f, 3.0f, 3.0f, 3.0f}});
    rig.start();
    rig.stat->CurrentGas = 0.0f;
    // Writing 0 to CurrentGas is not enough to enter reserve; the switch comes from the fuel burn
    // in a step with the input held.
    rig.hold(1.0f, 0.0f);
    rig.step();  // the burn empties the tank: reserve
    rig.release();
    ASSERT_TRUE(rig.stat->isReserve);
    // Kept for comparison, because growing must not give back the normal speed.
    const float reserveSpeed = rig.stat->currentSpeed;

    rig.basics->ConsumeGrowUpItem();
    EXPECT_TRUE(rig.basics->bigSize);
    EXPECT_EQ(rig.forcesOf(0), std::vector<float>(4, 8.0f));
    EXPECT_TRUE(rig.stat->isReserve);
    EXPECT_EQ(rig.stat->currentSpeed, reserveSpeed);
    rig.run(10.2f);
    EXPECT_FALSE(rig.basics->bigSize);
    EXPECT_EQ(rig.forcesOf(0), std::vector<float>(4, 3.0f));
    // The end of the growth restores the wheels and the size but does not refuel the car or end
    // the reserve.
    EXPECT_TRUE(rig.stat->isReserve);
}

// Which car model the grow-up takes, by the stored "indexBuyCar" at its start and end.
struct ModelCase {
    const char* name;
    int indexAtStart;
    int indexAtEnd;
    // Expected forces once the growth has ended, one value per wheel.
    std::vector<float> model0After;
    std::vector<float> model1After;
};

class GrowUpModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(GrowUpModel, TakesTheStoredModelAtStartAndAgainAtTheEnd) {
    const ModelCase& c = GetParam();
    GrowRig rig({{1.0f, 1.0f}, {6.0f, 7.0f}});
    game::SavedProgress::write(rig.world, game::SaveKeys::indexBuyCar, c.indexAtStart);
    rig.start();
    rig.basics->ConsumeGrowUpItem();
    // At the start only the stored model's wheels are raised to 8.
    EXPECT_EQ(rig.forcesOf(static_cast<size_t>(c.indexAtStart)), std::vector<float>(2, 8.0f));
    // Changing the index during the growth shows that it is read again at the end and not
    // remembered from the start.
    game::SavedProgress::write(rig.world, game::SaveKeys::indexBuyCar, c.indexAtEnd);
    rig.run(10.2f);
    EXPECT_EQ(rig.forcesOf(0), c.model0After);
    EXPECT_EQ(rig.forcesOf(1), c.model1After);
}

// The saved force goes to whichever model is stored at the end. In ChangedToFirst, 6 is saved from
// the second model's first wheel and written to the first model, while the second stays at 8. In
// SecondModel the wheels 6 and 7 both end at 6.
INSTANTIATE_TEST_SUITE_P(Models, GrowUpModel,
                         ::testing::Values(ModelCase{"SecondModel", 1, 1, {1.0f, 1.0f}, {6.0f, 6.0f}},
                                           ModelCase{"ChangedToFirst", 1, 0, {6.0f, 6.0f}, {8.0f, 8.0f}},
                                           ModelCase{"ChangedToSecond", 0, 1, {8.0f, 8.0f}, {1.0f, 1.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GrowUp, StoredIndexWithoutAModelIsAFaultNotACrash) {
    GrowRig rig({{2.0f, 2.0f}});
    // Clears older lines, so the message found below must come from this test.
    engine::log::clearRecent();
    // Index 3 with a single model points past the end of the list.
    game::SavedProgress::write(rig.world, game::SaveKeys::indexBuyCar, 3);
    rig.start();
    rig.basics->ConsumeGrowUpItem();
    EXPECT_TRUE(rig.basics->bigSize);
    // Only the wheel part is skipped: the car still becomes big, and the forces stay at 2.
    EXPECT_EQ(rig.forcesOf(0), std::vector<float>(2, 2.0f));
    bool reported = false;
    for (const auto& e : engine::log::recent())
        if (e.text.find("no car model at the stored indexBuyCar 3") != std::string::npos) reported = true;
    EXPECT_TRUE(reported);
    // The missing model is met again when the growth ends, and size and fuel cost must still be
    // restored.
    rig.run(10.2f);
    EXPECT_FALSE(rig.basics->bigSize);
    EXPECT_EQ(rig.basics->gasCost, 5.0f);
}

TEST(GrowUpItem, CarDrivingInGrowsItThenHooksRun) {
    GrowRig rig({{2.0f, 2.0f}});
    engine::GameObject* item = rig.world.createObject("Item");
    // The item lies where the car starts, so a single step without driving is enough for the
    // pickup.
    item->transform().setPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
    auto* zone = item->addComponent<engine::BoxCollider>();
    zone->setIsTrigger(true);
    auto* grow = item->addComponent<game::GrowUpItem>();
    int awake = 0;
    std::vector<std::string> order;
    // Added before the start, or the one OnAwake call would be missed.
    game::test::counting(grow->OnAwake, awake);
    // Records whether the car is already big when the hook fires. The expected order is growth
    // first, then the item's hook, then the car's.
    grow->OnCollect.addListener([&] { order.push_back(rig.basics->bigSize ? "collect(grown)" : "collect"); });
    rig.stat->OngrowUpCollect.addListener([&] { order.push_back("car"); });
    rig.start();
    EXPECT_EQ(awake, 1);
    rig.step();
    EXPECT_EQ(order, (std::vector<std::string>{"collect(grown)", "car"}));
    EXPECT_TRUE(rig.basics->bigSize);
    // The item stays; its hooks would remove it.
    EXPECT_FALSE(item->destroyRequested());
}

TEST(GrowUpItem, OtherCollidersDoNotCollect) {
    GrowRig rig({{2.0f, 2.0f}});
    engine::GameObject* item = rig.world.createObject("Item");
    item->transform().setPosition(engine::Vector3(30.0f, 0.0f, 0.0f));
    item->addComponent<engine::BoxCollider>()->setIsTrigger(true);
    auto* grow = item->addComponent<game::GrowUpItem>();
    int collected = 0;
    game::test::counting(grow->OnCollect, collected);
    engine::GameObject* rock = rig.world.createObject("Rock");
    // The rock sits right on the item and has a body, so the overlap is real; the car is 30 units
    // away.
    rock->transform().setPosition(engine::Vector3(30.0f, 0.0f, 0.0f));
    rock->addComponent<engine::Rigidbody>();
    rock->addComponent<engine::BoxCollider>();
    rig.start();
    rig.step(3);
    EXPECT_EQ(collected, 0);
    EXPECT_FALSE(rig.basics->bigSize);
}

// The countdown display, on real time while the game runs at a quarter of it.
struct CountdownRig {
    engine::World world;
    engine::GameObject* display = nullptr;
    engine::TextLabel* text = nullptr;
    game::TimerGrowUpUI* timer = nullptr;
    std::vector<std::pair<double, std::string>> shown;  // real time, new text

    CountdownRig() {
        game::registerAllComponents();
        // At a quarter of normal speed, a countdown on scaled time would need about four real
        // seconds per number and fail the checks.
        world.time().setTimeScale(0.25f);
        display = world.createObject("Countdown");
        display->setActive(false);
        text = display->addComponent<engine::TextLabel>();
        timer = display->addComponent<game::TimerGrowUpUI>();
        timer->timerText = text;
        display->setActive(false);
        world.flushStarts();
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i) {
            world.tick(0.05f);
            // Stores only changes of the text, with the time of the tick that showed them. The
            // empty test comes first because back() needs an element.
            if (shown.empty() || shown.back().second != text->text)
                shown.emplace_back(world.time().unscaledTime(), text->text);
        }
    }
};

TEST(TimerGrowUpUI, CountsDownOnRealTimeAndStopsAfterOneNegativeTick) {
    CountdownRig rig;
    rig.display->setActive(true);
    EXPECT_EQ(rig.text->text, "0:10");
    // From 10 down to -1 takes eleven changes of at most about 1.05 s, some 11.6 s. The rest of
    // the 14 s would reveal a further change if the timer went on.
    rig.run(14.0f);
    std::vector<std::string> texts;
    for (auto& s : rig.shown) texts.push_back(s.second);
    // The last text is the zero prefix followed by -1.
    EXPECT_EQ(texts, (std::vector<std::string>{"0:10", "0:09", "0:08", "0:07", "0:06", "0:05", "0:04", "0:03",
                                               "0:02", "0:01", "0:00", "0:0-1"}));
    // Each displayed second lasts one real second plus at most a frame.
    for (size_t i = 2; i < rig.shown.size(); ++i) {
        // The loop starts at 2 because the first entry is stored at the first tick, not at
        // activation, so the length of "0:10" is not measured exactly.
        const double d = rig.shown[i].first - rig.shown[i - 1].first;
        EXPECT_GE(d, 1.0 - 1e-6) << rig.shown[i].second;
        EXPECT_LE(d, 1.0 + 0.05 + 0.05 + 1e-6) << rig.shown[i].second;
    }
    EXPECT_FLOAT_EQ(rig.timer->currentTimer, -1.0f);
}

TEST(TimerGrowUpUI, SwitchedOffAndOnStartsAgainFromTen) {
    CountdownRig rig;
    rig.display->setActive(true);
    rig.run(3.5f);
    // Three changes are done by about 3.15 s and the fourth cannot come before 4 s, so 3.5 s lies
    // clear of both.
    EXPECT_EQ(rig.text->text, "0:07");
    rig.display->setActive(false);
    // Switching off resets the value at once, without waiting for the next activation.
    EXPECT_FLOAT_EQ(rig.timer->currentTimer, 10.0f);
    // Two seconds pass while the display is off; they must not count against the new run.
    rig.run(2.0f);
    rig.display->setActive(true);
    EXPECT_EQ(rig.text->text, "0:10");
    rig.run(1.5f);
    // One change in 1.5 s shows a fresh start, with no part of the earlier second carried over.
    EXPECT_EQ(rig.text->text, "0:09");
}

}  // namespace
