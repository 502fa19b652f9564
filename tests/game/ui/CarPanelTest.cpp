// The car's floating panel and the "+$N" popups in the main level as shipped, on a tall
// phone and a wide landscape window: the panel stays above the car's body on screen
// whichever way the car faces, and a burst of payments around the car raises popups that
// never overlap each other or the panel.
#include "game/world/PropPayments.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/ShippedScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::LayoutRect;
using engine::Vector2;
using engine::Vector3;

constexpr float kDt = 1.0f / 60.0f;

bool overlap(const LayoutRect& a, const LayoutRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string str(const LayoutRect& r) {
    return "[" + std::to_string(r.min.x) + "," + std::to_string(r.min.y) + " .. " + std::to_string(r.max.x) +
           "," + std::to_string(r.max.y) + "]";
}

class CarPanel : public ::testing::TestWithParam<Vector2> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::loadShippedScene(world, "arenas"));
        ui().setScreenSize(GetParam());
        car = world.find("/Car");
        ASSERT_NE(car, nullptr);
        panel = world.find("/Car/Display/Panel");
        ASSERT_NE(panel, nullptr);
        cam = engine::Camera::current(world);
        ASSERT_NE(cam, nullptr);
    }
    engine::UiSystem& ui() { return world.system<engine::UiSystem>(); }
    // One frame, with the view the renderer hands the UI (world-space canvases on screen).
    void frame() {
        world.tick(kDt);
        const Vector2 s = GetParam();
        ui().setViewProjection(cam->projectionMatrix(s.x / s.y) * cam->viewMatrix());
        ui().updateLayout();
    }
    bool rectOf(const engine::GameObject& o, LayoutRect& r) { return ui().screenRect(o, r); }
    // The highest point of the car's body on screen.
    float carTop() {
        std::vector<Vector3> verts;
        std::vector<int> tris;
        car->getComponent<engine::Collider>()->appendWorldTriangles(verts, tris);
        float top = -1e9f;
        for (const Vector3& v : verts) top = std::max(top, cam->worldToScreenPoint(v, GetParam()).y);
        return top;
    }
    engine::World world;
    engine::GameObject* car = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Camera* cam = nullptr;
};

TEST_P(CarPanel, PanelSitsAboveTheCarWhicheverWayItFaces) {
    for (float yaw : {0.0f, 30.0f, 90.0f, 150.0f, 180.0f, 225.0f, 270.0f, 330.0f}) {
        car->transform().setRotation(engine::Quaternion::euler(0.0f, yaw, 0.0f));
        for (int i = 0; i < 3; ++i) {
            if (auto* follow = cam->gameObject()->getComponent<engine::FollowCamera>()) follow->snap();
            frame();
        }
        LayoutRect r;
        ASSERT_TRUE(rectOf(*panel, r)) << "the panel is not on screen at yaw " << yaw;
        const float top = carTop();
        EXPECT_GT(r.min.y, top) << "yaw " << yaw << ": the panel " << str(r)
                                << " reaches down to the car (top " << top << ")";
        EXPECT_TRUE(r.min.x >= 0 && r.max.x <= GetParam().x && r.max.y <= GetParam().y)
            << "yaw " << yaw << ": the panel leaves the screen " << str(r);
    }
}

TEST_P(CarPanel, ABurstOfPaymentsRaisesPopupsClearOfEachOtherAndThePanel) {
    for (int i = 0; i < 10; ++i) frame();
    engine::GameObject* popups = world.find("/Shell/Overlay/Popups");
    ASSERT_NE(popups, nullptr);
    auto& payments = world.system<game::PropPayments>();
    // Ten stage payments around the car, a few frames apart: pairs on one prop, props ahead,
    // beside and behind the car.
    const Vector3 around[] = {{0, 0.5f, 3},  {0, 0.5f, 3}, {2.5f, 0.5f, 1}, {-2.5f, 0.5f, 1}, {1, 0.5f, -2},
                              {-1, 0.5f, 5}, {3, 0.5f, 4}, {-3, 0.5f, -1},  {0.5f, 0.5f, 2},  {0, 0.5f, 0}};
    int mostAtOnce = 0;
    for (int f = 0; f < 150; ++f) {
        if (f % 6 == 0 && f / 6 < 10) {
            const Vector3 at = car->transform().position() + around[f / 6];
            payments.announce({at, 13.0f, 1 + (f / 6) % 3});
        }
        frame();
        LayoutRect carPanel;
        ASSERT_TRUE(rectOf(*panel, carPanel)) << "frame " << f;
        std::vector<std::pair<std::string, LayoutRect>> shown;
        for (const auto& child : popups->children()) {
            LayoutRect r;
            if (child->activeInHierarchy() && rectOf(*child, r)) shown.emplace_back(child->path(), r);
        }
        mostAtOnce = std::max(mostAtOnce, static_cast<int>(shown.size()));
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_FALSE(overlap(shown[i].second, carPanel))
                << "frame " << f << ": " << shown[i].first << " " << str(shown[i].second)
                << " over the panel " << str(carPanel);
            EXPECT_TRUE(shown[i].second.min.x >= 0 && shown[i].second.max.x <= GetParam().x)
                << "frame " << f << ": a popup leaves the screen " << str(shown[i].second);
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(overlap(shown[i].second, shown[j].second))
                    << "frame " << f << ": " << str(shown[i].second) << " and " << str(shown[j].second);
        }
        if (HasFailure()) break;
    }
    // The popups were there to be read: several at once, and none left after the burst.
    EXPECT_GE(mostAtOnce, 3);
    LayoutRect r;
    for (const auto& child : popups->children())
        EXPECT_FALSE(child->activeInHierarchy() && rectOf(*child, r));
}

std::string sizeName(const ::testing::TestParamInfo<Vector2>& i) {
    return std::to_string(static_cast<int>(i.param.x)) + "x" + std::to_string(static_cast<int>(i.param.y));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CarPanel, ::testing::Values(Vector2(540, 960), Vector2(1280, 576)), sizeName);

}  // namespace
