// A framing camera puts its target at the centre of a UI element's screen rectangle, at the
// size asked, for any screen shape; it eases in from the main camera and hands the view back
// to the main camera's follow, with the target in sight all the way, even on a wide turn.
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/FramingCamera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kDt = 1.0f / 60.0f;

struct Rig {
    engine::World world;
    engine::GameObject* car = nullptr;
    engine::GameObject* view = nullptr;  // the UI element to frame the car in
    engine::GameObject* shopCam = nullptr;
    engine::Camera* cam = nullptr;
    engine::FramingCamera* framing = nullptr;

    explicit Rig(Vector2 screen) {
        world.system<engine::UiSystem>().setScreenSize(screen);
        engine::GameObject* canvas = world.createObject("Canvas");
        canvas->addComponent<engine::UiRect>();
        canvas->addComponent<engine::Canvas>();
        view = world.createObject("View", canvas);
        view->addComponent<engine::UiRect>();
        car = world.createObject("Car");
        car->transform().setPosition({-9.5f, 0.6f, -11.5f});
        shopCam = world.createObject("ShopCam");
        cam = shopCam->addComponent<engine::Camera>();
        cam->fieldOfView = 55.0f;
        cam->priority = 10;
        framing = shopCam->addComponent<engine::FramingCamera>();
        framing->target = car;
        framing->frame = view;
        framing->angle = {35.0f, 225.0f, 0.0f};
        framing->blendSeconds = 0.0f;
    }
    Vector2 screen() { return world.system<engine::UiSystem>().screenSize(); }
    // Places the frame element by anchors (fractions of the screen).
    void frameAt(Vector2 anchorMin, Vector2 anchorMax) {
        auto* r = view->getComponent<engine::UiRect>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->sizeDelta = {0, 0};
    }
    Vector3 onScreen(const engine::Camera& c, const Vector3& p) { return c.worldToScreenPoint(p, screen()); }
};

TEST(FramingCamera, PutsTheTargetAtTheFrameCentreAtTheAskedSize) {
    struct Case {
        const char* name;
        Vector2 screen;
        Vector2 anchorMin, anchorMax;  // of the frame; min == max: no frame (the whole screen)
        bool hideFrame;
    };
    const Case cases[] = {
        {"whole screen, portrait", {540, 960}, {0, 0}, {1, 1}, false},
        {"above a bottom panel, portrait", {540, 960}, {0, 0.55f}, {1, 0.86f}, false},
        {"above a bottom panel, very tall", {540, 1200}, {0, 0.5f}, {1, 0.9f}, false},
        {"left of a side panel, landscape", {1280, 576}, {0, 0}, {0.6f, 0.85f}, false},
        {"a hidden frame is the whole screen", {1280, 576}, {0.7f, 0.7f}, {0.9f, 0.9f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.screen);
        rig.frameAt(c.anchorMin, c.anchorMax);
        if (c.hideFrame) rig.view->setActive(false);
        rig.world.tick(kDt);
        const Vector2 s = rig.screen();
        const engine::LayoutRect frame = c.hideFrame
                                             ? engine::LayoutRect{{0, 0}, s}
                                             : engine::LayoutRect{{c.anchorMin.x * s.x, c.anchorMin.y * s.y},
                                                                  {c.anchorMax.x * s.x, c.anchorMax.y * s.y}};
        const Vector3 aim = rig.car->transform().position() + rig.framing->aimOffset;
        const Vector3 at = rig.onScreen(*rig.cam, aim);
        EXPECT_GT(at.z, 0.0f);
        EXPECT_NEAR(at.x, frame.center().x, 0.5f);
        EXPECT_NEAR(at.y, frame.center().y, 0.5f);
        // The target's size across and up the view, on screen, against the frame: the tighter
        // of the two fills the asked share.
        const engine::Transform& t = rig.shopCam->transform();
        const float half = rig.framing->targetSize * 0.5f;
        const float across = rig.onScreen(*rig.cam, aim + t.right() * half).x -
                             rig.onScreen(*rig.cam, aim - t.right() * half).x;
        const float up =
            rig.onScreen(*rig.cam, aim + t.up() * half).y - rig.onScreen(*rig.cam, aim - t.up() * half).y;
        EXPECT_NEAR(std::max(across / frame.width(), up / frame.height()), rig.framing->fill, 0.02f);
    }
}

// The view turns by 135 degrees between the game's camera (looking north) and the framing
// camera (looking south-west); through both moves the car goes straight across the screen
// from one place to the other.
TEST(FramingCamera, EasesInFromTheMainCameraAndHandsTheViewBackWithTheTargetInSight) {
    Rig rig({540, 960});
    rig.frameAt({0, 0.55f}, {1, 0.86f});
    rig.framing->blendSeconds = 0.45f;
    rig.shopCam->setActive(false);
    engine::GameObject* main = rig.world.createObject("Main Camera");
    main->setTag("MainCamera");
    auto* mainCam = main->addComponent<engine::Camera>();
    mainCam->fieldOfView = 55.0f;
    auto* follow = main->addComponent<engine::FollowCamera>();
    follow->target = rig.car;
    follow->offset = {0, 14, -10};
    follow->angle = {52, 0, 0};
    for (int i = 0; i < 10; ++i) rig.world.tick(kDt);
    const Vector3 followPos = main->transform().position();

    // The car's place on screen travels from where one view shows it to where the other does,
    // never outside the box of those two places (nor behind the camera).
    auto carAt = [&](const engine::Camera& c) { return rig.onScreen(c, rig.car->transform().position()); };
    auto expectOnTheWay = [&](const Vector3& p, const Vector3& from, const Vector3& to, int frame) {
        EXPECT_GT(p.z, 0.0f) << "frame " << frame;
        const float m = 5.0f;
        EXPECT_TRUE(p.x >= std::min(from.x, to.x) - m && p.x <= std::max(from.x, to.x) + m &&
                    p.y >= std::min(from.y, to.y) - m && p.y <= std::max(from.y, to.y) + m)
            << "frame " << frame << ": the car is at (" << p.x << ", " << p.y << "), on the way from ("
            << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y << ")";
    };
    const Vector3 inFollow = carAt(*mainCam);

    rig.shopCam->setActive(true);
    EXPECT_LT(engine::Vector3::distance(rig.shopCam->transform().position(), followPos), 1e-3f)
        << "the move starts where the game's view was";
    engine::Vector3 goal;
    engine::Quaternion goalRot;
    ASSERT_TRUE(rig.framing->goal(goal, goalRot));
    const int blendFrames = static_cast<int>(0.45f / kDt + 0.5f);
    std::vector<Vector3> path;
    for (int i = 0; i < blendFrames + 2; ++i) {
        rig.world.tick(kDt);
        path.push_back(carAt(*rig.cam));
    }
    EXPECT_LT(engine::Vector3::distance(rig.shopCam->transform().position(), goal), 1e-3f);
    const Vector3 inShop = carAt(*rig.cam);
    for (size_t i = 0; i < path.size(); ++i) expectOnTheWay(path[i], inFollow, inShop, static_cast<int>(i));

    // Back: the follow camera starts from the shop's pose and ends at its own.
    const Vector3 shopPos = rig.shopCam->transform().position();
    rig.shopCam->setActive(false);
    EXPECT_LT(engine::Vector3::distance(main->transform().position(), shopPos), 1e-3f);
    for (int i = 0; i < blendFrames + 2; ++i) {
        rig.world.tick(kDt);
        expectOnTheWay(carAt(*mainCam), inShop, inFollow, i);
    }
    EXPECT_LT(engine::Vector3::distance(main->transform().position(), followPos), 1e-3f);
    EXPECT_LT(engine::Quaternion::angle(main->transform().rotation(), engine::Quaternion::euler(52, 0, 0)),
              0.1f);
}

}  // namespace
