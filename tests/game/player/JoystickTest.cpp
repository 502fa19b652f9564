// The virtual joystick: drive vector and knob inside, on and beyond the rim; the
// touch, drag and release flow through a pointer area.
#include "game/player/JoystickKeys.h"
#include "game/player/Joystick_Inputs.h"
#include "game/registry/AllComponents.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerArea.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::Vector2;

struct DragCase {
    const char* name;
    Vector2 p;
    Vector2 vec;
    Vector2 knob;
};

TEST(JoystickDrag, InsideOnAndBeyondTheRim) {
    const Vector2 c(100.0f, 100.0f);
    const float R = 50.0f;
    const DragCase cases[] = {
        {"at the centre", {100.0f, 100.0f}, {0.0f, 0.0f}, {100.0f, 100.0f}},
        {"half way: knob at a quarter", {125.0f, 100.0f}, {0.5f, 0.0f}, {112.5f, 100.0f}},
        {"inside, diagonal", {106.0f, 108.0f}, {0.12f, 0.16f}, {101.2f, 101.6f}},
        {"exactly on the rim", {150.0f, 100.0f}, {1.0f, 0.0f}, {150.0f, 100.0f}},
        {"on the rim, diagonal", {70.0f, 60.0f}, {-0.6f, -0.8f}, {70.0f, 60.0f}},
        {"far beyond the rim", {100.0f, 900.0f}, {0.0f, 1.0f}, {100.0f, 150.0f}},
        {"beyond, diagonal", {400.0f, 500.0f}, {0.6f, 0.8f}, {130.0f, 140.0f}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const JoystickDrag r = joystickDrag(k.p, c, R);
        EXPECT_NEAR(r.vec.x, k.vec.x, 1e-5f);
        EXPECT_NEAR(r.vec.y, k.vec.y, 1e-5f);
        EXPECT_NEAR(r.knob.x, k.knob.x, 1e-4f);
        EXPECT_NEAR(r.knob.y, k.knob.y, 1e-4f);
        EXPECT_LE(r.vec.magnitude(), 1.0f + 1e-6f);
    }
    // Continuous at the rim: just inside is (nearly) unit length too.
    EXPECT_NEAR(joystickDrag({149.999f, 100.0f}, c, R).vec.magnitude(), 1.0f, 1e-4f);
}

// A screen-space joystick as the drive scene has it: a touch strip over the lower
// screen carrying the component, a pack (ring and knob) hidden at rest.
struct PadRig {
    engine::World world;
    Joystick_Inputs* joy = nullptr;
    engine::GameObject* pack = nullptr;
    engine::GameObject* ring = nullptr;
    engine::GameObject* knob = nullptr;
    engine::PointerArea* area = nullptr;
    JoystickKeys* keys = nullptr;

    explicit PadRig(Vector2 referenceResolution = {540.0f, 960.0f}) {
        registerAllComponents();
        world.system<engine::UiSystem>().setScreenSize({540.0f, 960.0f});
        engine::GameObject* canvasObj = world.createObject("Canvas");
        auto* canvas = canvasObj->addComponent<engine::Canvas>();
        canvas->referenceResolution = referenceResolution;
        engine::GameObject* pad = world.createObject("Joystick", canvasObj);
        pad->setTag("Joystick");
        auto* padRect = pad->addComponent<engine::UiRect>();
        padRect->anchorMin = {0.0f, 0.0f};
        padRect->anchorMax = {1.0f, 0.5f};
        padRect->sizeDelta = {0.0f, 0.0f};
        area = pad->addComponent<engine::PointerArea>();
        pack = world.createObject("Pack", pad);
        ring = world.createObject("Ring", pack);
        auto* ringRect = ring->addComponent<engine::UiRect>();
        ringRect->sizeDelta = {200.0f, 200.0f};
        ringRect->anchorMin = ringRect->anchorMax = {0.5f, 0.5f};
        knob = world.createObject("Knob", pack);
        knob->addComponent<engine::UiRect>()->sizeDelta = {80.0f, 80.0f};
        joy = pad->addComponent<Joystick_Inputs>();
        joy->radiusJoystick = 2.0f;
        joy->Joystick = knob;
        joy->JoystickBG = ring;
        joy->joystickPack = pack;
        // The scene binds the area's hooks to the joystick's methods.
        area->onPointerDown.addCall("PointerDown", [this] { joy->PointerDown(); });
        area->onDrag.addCall("Drag", [this] { joy->Drag(); });
        area->onPointerUp.addCall("PointerUp", [this] { joy->PointerUp(); });
        keys = pad->addComponent<JoystickKeys>();
        pack->setActive(false);
        world.tick(1.0f / 60.0f);
    }
    engine::Input& input() { return world.system<engine::Input>(); }
    void frame() { world.tick(1.0f / 60.0f); }
    Vector2 at(engine::GameObject* o) {
        auto p = o->transform().position();
        return {p.x, p.y};
    }
};

TEST(JoystickInputs, TouchDragRelease) {
    PadRig rig;
    EXPECT_FLOAT_EQ(rig.joy->Radius(), 100.0f);  // ring height 200 / radiusJoystick 2
    const Vector2 rest = rig.at(rig.ring);

    // A touch places ring and knob under the finger and shows them; no drag yet, no drive.
    rig.input().pointerDown({200.0f, 150.0f});
    rig.frame();
    EXPECT_TRUE(rig.pack->activeSelf());
    EXPECT_EQ(rig.at(rig.ring), Vector2(200.0f, 150.0f));
    EXPECT_EQ(rig.at(rig.knob), Vector2(200.0f, 150.0f));
    EXPECT_EQ(rig.joy->JoystickVec, Vector2::zero());

    // Half way to the rim: half deflection, knob at a quarter of the radius.
    rig.input().pointerMove({250.0f, 150.0f});
    rig.frame();
    EXPECT_NEAR(rig.joy->JoystickVec.x, 0.5f, 1e-5f);
    EXPECT_NEAR(rig.at(rig.knob).x, 225.0f, 1e-3f);

    // Far beyond the rim (and outside the touch strip): unit vector, knob on the rim.
    rig.input().pointerMove({200.0f, 900.0f});
    rig.frame();
    EXPECT_NEAR(rig.joy->JoystickVec.y, 1.0f, 1e-5f);
    EXPECT_NEAR(rig.at(rig.knob).y, 250.0f, 1e-3f);

    rig.input().pointerUp({200.0f, 900.0f});
    rig.frame();
    EXPECT_EQ(rig.joy->JoystickVec, Vector2::zero());
    EXPECT_FALSE(rig.pack->activeSelf());
    EXPECT_EQ(rig.at(rig.ring), rest);
    EXPECT_EQ(rig.at(rig.knob), rest);
}

TEST(JoystickInputs, RadiusIsInScreenPixels) {
    // A canvas drawn at half its reference size draws the 200-unit ring 100 pixels high.
    PadRig rig({1080.0f, 1920.0f});
    EXPECT_FLOAT_EQ(rig.joy->Radius(), 50.0f);
    rig.input().pointerDown({200.0f, 150.0f});
    rig.frame();
    rig.input().pointerMove({300.0f, 150.0f});
    rig.frame();
    EXPECT_NEAR(rig.joy->JoystickVec.x, 1.0f, 1e-5f);
    EXPECT_NEAR(rig.at(rig.knob).x, 250.0f, 1e-3f);
}

TEST(JoystickInputs, ReleaseWithoutDragZeroesTheVector) {
    PadRig rig;
    rig.input().pointerDown({100.0f, 100.0f});
    rig.frame();
    rig.joy->JoystickVec = Vector2(0.3f, 0.4f);  // left over from anything
    rig.input().pointerUp({100.0f, 100.0f});
    rig.frame();
    EXPECT_EQ(rig.joy->JoystickVec, Vector2::zero());
}

TEST(JoystickKeys, WantedVectorFromKeysAndStick) {
    struct Case {
        const char* name;
        bool l, r, u, d;
        Vector2 stick;
        Vector2 want;
    } cases[] = {
        {"nothing", false, false, false, false, {0, 0}, {0, 0}},
        {"right", false, true, false, false, {0, 0}, {1, 0}},
        {"up and left: unit diagonal", true, false, true, false, {0, 0}, {-0.70710677f, 0.70710677f}},
        {"opposite keys cancel", true, true, false, false, {0, 0}, {0, 0}},
        {"stick inside the dead zone", false, false, false, false, {0.1f, 0.1f}, {0, 0}},
        {"stick half way", false, false, false, false, {0, -0.5f}, {0, -0.5f}},
        {"stick corner: at most unit", false, false, false, false, {1, 1}, {0.70710677f, 0.70710677f}},
        {"keys win over the stick", false, false, false, true, {0.9f, 0}, {0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 v = JoystickKeys::wanted(c.l, c.r, c.u, c.d, c.stick, 0.2f);
        EXPECT_NEAR(v.x, c.want.x, 1e-5f);
        EXPECT_NEAR(v.y, c.want.y, 1e-5f);
    }
}

TEST(JoystickKeys, ArrowKeysTakeTheTouchPathAndATouchWins) {
    PadRig rig;
    const Vector2 rest = rig.at(rig.ring);
    rig.input().keyDown("Right");
    rig.frame();
    // The ring shows at its resting place and the knob sits on the rim towards the key.
    EXPECT_TRUE(rig.pack->activeSelf());
    EXPECT_EQ(rig.at(rig.ring), rest);
    EXPECT_NEAR(rig.joy->JoystickVec.x, 1.0f, 1e-5f);
    EXPECT_NEAR(rig.at(rig.knob).x, rest.x + rig.joy->Radius(), 1e-3f);
    rig.input().keyDown("Up");
    rig.frame();
    EXPECT_NEAR(rig.joy->JoystickVec.x, 0.70710677f, 1e-5f);
    EXPECT_NEAR(rig.joy->JoystickVec.y, 0.70710677f, 1e-5f);

    // A finger takes over while the keys are held; its drag sets the vector.
    rig.input().pointerDown({200.0f, 150.0f});
    rig.frame();
    rig.input().pointerMove({200.0f, 100.0f});
    rig.frame();
    EXPECT_NEAR(rig.joy->JoystickVec.y, -0.5f, 1e-5f);
    EXPECT_NEAR(rig.joy->JoystickVec.x, 0.0f, 1e-5f);
    rig.input().pointerUp({200.0f, 100.0f});
    rig.input().keyUp("Right");
    rig.input().keyUp("Up");
    rig.frame();
    rig.frame();
    EXPECT_EQ(rig.joy->JoystickVec, Vector2::zero());
    EXPECT_FALSE(rig.pack->activeSelf());

    // Letting go of the keys lifts the joystick like a finger.
    rig.input().keyDown("Left");
    rig.frame();
    EXPECT_NEAR(rig.joy->JoystickVec.x, -1.0f, 1e-5f);
    rig.input().keyUp("Left");
    rig.frame();
    EXPECT_EQ(rig.joy->JoystickVec, Vector2::zero());
    EXPECT_FALSE(rig.pack->activeSelf());
    EXPECT_EQ(rig.at(rig.knob), rest);
}

TEST(JoystickKeys, StickSteersAndTheAButtonReleasesUntilItCentres) {
    PadRig rig;
    rig.input().stickMove({0.0f, 0.5f});
    rig.frame();
    EXPECT_NEAR(rig.joy->JoystickVec.y, 0.5f, 1e-5f);
    EXPECT_TRUE(rig.keys->Steering());
    rig.input().keyDown("Pad A");
    rig.frame();
    EXPECT_EQ(rig.joy->JoystickVec, Vector2::zero());
    EXPECT_FALSE(rig.pack->activeSelf());
    rig.input().keyUp("Pad A");
    rig.input().stickMove({0.0f, 0.9f});
    rig.frame();
    EXPECT_EQ(rig.joy->JoystickVec, Vector2::zero());  // still held over: waits for the centre
    rig.input().stickMove({0.05f, 0.0f});
    rig.frame();
    rig.input().stickMove({-0.8f, 0.0f});
    rig.frame();
    EXPECT_NEAR(rig.joy->JoystickVec.x, -0.8f, 1e-5f);
}

// Scenes and input scripts name the working values of the car and the joystick by their own
// field names (a watch of "/Car/Player_Basics.canMove"), beside the properties over them.
TEST(PlayerFieldNames, WorkingValuesAreNamedAsTheirFields) {
    registerAllComponents();
    const std::pair<const char*, const char*> names[] = {
        {"Player_Basics", "canMove"},
        {"Player_Basics", "CanMove"},
        {"Player_Basics", "horizontalVelocity"},
        {"Player_Basics", "Speed"},
        {"Player_Basics", "timerBoost"},
        {"Player_Basics", "canBoost"},
        {"Joystick_Inputs", "JoystickVec"},
        {"Joystick_Inputs", "joystickTouchPos"},
        {"Joystick_Inputs", "joystickOriginalPos"},
        {"Joystick_Inputs", "joystickRadius"},
        {"Status_Player", "runOnce"},
        {"Status_Player", "isReserve"},
    };
    for (const auto& [type, field] : names) {
        const engine::ComponentType* t = engine::ComponentRegistry::instance().find(type);
        ASSERT_NE(t, nullptr) << type;
        EXPECT_NE(t->field(field), nullptr) << type << "." << field;
    }
}

}  // namespace
}  // namespace game
