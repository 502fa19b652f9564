// A player's car built by code, as the drive scene builds it: the car root
// (tagged "Player") with rigid body, collider, Status_Player, Player_Basics,
// GrowupAUX (disabled: no grow-up) and UI_Personal with fuel and money labels
// and a fuel bar; the screen display Ui_General on an object tagged "UI"; the
// joystick on an object tagged "Joystick". Gravity is off and there is no ground,
// so velocities are exactly what the car logic sets.
#pragma once

#include "game/player/GrowupAUX.h"
#include "game/player/Joystick_Inputs.h"
#include "game/player/Player_Basics.h"
#include "game/player/Status_Player.h"
#include "game/registry/AllComponents.h"
#include "game/ui/UI_Personal.h"
#include "game/ui/Ui_General.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/World.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"

#include <string>

namespace game::test {

// A feedback sequence whose only step logs 'text' when it starts (so plays can be counted).
inline engine::FeedbackPlayer loggingSequence(engine::GameObject* owner, const std::string& text) {
    engine::FeedbackPlayer p;
    p.setOwner(owner);
    engine::FeedbackStep s;
    s.kind = engine::FeedbackStep::Kind::Log;
    s.at = 0.0f;
    s.text = text;
    p.addStep(s);
    return p;
}

// A hook that counts its invocations.
inline void counting(engine::EventHook& h, int& counter) {
    h.addListener([&counter] { ++counter; });
}

struct CarRig {
    engine::World world;
    engine::GameObject* car = nullptr;
    engine::Rigidbody* rb = nullptr;
    Status_Player* stat = nullptr;
    Player_Basics* basics = nullptr;
    GrowupAUX* grow = nullptr;
    UI_Personal* personal = nullptr;
    engine::GameObject* model = nullptr;
    engine::TextLabel* carFuelText = nullptr;
    engine::ProgressSlider* carFuelBar = nullptr;
    engine::TextLabel* carMoneyText = nullptr;
    engine::GameObject* hud = nullptr;
    Ui_General* general = nullptr;
    engine::TextLabel* hudFuelText = nullptr;
    engine::ProgressSlider* hudFuelBar = nullptr;
    engine::TextLabel* hudMoneyText = nullptr;
    engine::TextLabel* hudLevelText = nullptr;
    engine::GameObject* pad = nullptr;
    Joystick_Inputs* joy = nullptr;

    // Builds everything; Status_Player's bases are set here, before the first start.
    explicit CarRig(float gas = 100.0f, float points = 25.0f, float speed = 10.0f) {
        registerAllComponents();
        engine::log::resetFaults();
        world.time().setFixedDeltaTime(0.02f);
        world.system<engine::PhysicsWorld>().setGravity(engine::Vector3::zero());
        // In-memory store (no file is opened in tests).
        world.system<engine::PrefsSystem>();

        pad = world.createObject("Joystick");
        pad->setTag("Joystick");
        joy = pad->addComponent<Joystick_Inputs>();

        car = world.createObject("Car");
        car->setTag("Player");
        rb = car->addComponent<engine::Rigidbody>();
        rb->setConstraints(engine::RigidbodyConstraints::FreezeRotation);
        car->addComponent<engine::BoxCollider>();
        model = world.createObject("Model", car);
        stat = car->addComponent<Status_Player>();
        stat->Gas = gas;
        stat->Points = points;
        stat->level = 1;
        stat->speed = speed;
        stat->Damage = 1.0f;
        basics = car->addComponent<Player_Basics>();
        basics->gasCost = 5.0f;
        basics->modelToRotate = car;
        basics->boostForce = 10.0f;
        basics->fricctionValue = 50.0f;
        grow = car->addComponent<GrowupAUX>();
        grow->setEnabled(false);
        engine::GameObject* panel = world.createObject("Display", car);
        carFuelText = world.createObject("Fuel", panel)->addComponent<engine::TextLabel>();
        carFuelBar = world.createObject("FuelBar", panel)->addComponent<engine::ProgressSlider>();
        carMoneyText = world.createObject("Money", panel)->addComponent<engine::TextLabel>();
        personal = car->addComponent<UI_Personal>();
        personal->Life = personal->Points = true;
        personal->textForLife = carFuelText;
        personal->sliderForLife = carFuelBar;
        personal->textForPoints = carMoneyText;
        personal->fuelUiWarningStop = loggingSequence(car, "test: fuel warning");

        // The HUD takes the object tagged "Player" on create, so it comes after the car.
        hud = world.createObject("UI");
        hud->setTag("UI");
        hudFuelText = world.createObject("Fuel", hud)->addComponent<engine::TextLabel>();
        hudFuelBar = world.createObject("FuelBar", hud)->addComponent<engine::ProgressSlider>();
        hudMoneyText = world.createObject("Money", hud)->addComponent<engine::TextLabel>();
        hudLevelText = world.createObject("Level", hud)->addComponent<engine::TextLabel>();
        general = hud->addComponent<Ui_General>();
        general->Life = general->Points = general->Level = true;
        general->textForLife = hudFuelText;
        general->sliderForLife = hudFuelBar;
        general->textForPoints = hudMoneyText;
        general->textForLevel = hudLevelText;
    }

    engine::PrefsStore& store() { return world.system<engine::PrefsSystem>(); }
    // Runs the pending on start calls (Status_Player's start-up).
    void start() { world.flushStarts(); }
    // One frame of exactly one physics step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.tick(0.02f);
    }
    void hold(float x, float y) { joy->JoystickVec = engine::Vector2(x, y); }
    void release() { joy->JoystickVec = engine::Vector2::zero(); }
};

}  // namespace game::test
