// The shop's view of the shipped main level on a tall phone, a very tall one and a phone held
// sideways: the car drives into the first yard's shop and, once parked, the view that renders
// shows the whole car on screen and clear of the shop's panel, and the HUD's money counter
// stays on screen and clear of the panel too. The pictures are written for a person to look at.
#include "game/player/Joystick_Inputs.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiSystem.h"
#include "tests/game/GameShotFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

using engine::LayoutRect;
using engine::Vector2;
using engine::Vector3;

struct Screen {
    int width, height;
    const char* name;
};
void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.width << " x " << s.height;
}

bool overlap(const LayoutRect& a, const LayoutRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool inside(const LayoutRect& inner, const LayoutRect& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}

std::string str(const LayoutRect& r) {
    return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) +
           ", " + std::to_string(r.max.y) + ")";
}

class ShopView : public GameShotFixture, public ::testing::WithParamInterface<Screen> {
  protected:
    void SetUp() override {
        width = GetParam().width;
        height = GetParam().height;
        GameShotFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string err;
        ASSERT_TRUE(engine::SceneLoader::loadScene(*world, "scenes/arenas.json", err)) << err;
        ui = &world->system<engine::UiSystem>();
        ui->setScreenSize(screen());
        rs->setUiProvider([this] { return &ui->drawList(); });
    }
    Vector2 screen() const { return {static_cast<float>(width), static_cast<float>(height)}; }

    // Screen box of every vertex of the car's meshes, as the camera that renders sees them.
    LayoutRect carOnScreen(const engine::Camera& cam) {
        LayoutRect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (engine::MeshFilter* f : world->find("/Car")->getComponentsInChildren<engine::MeshFilter>()) {
            const engine::Mesh* m = f->renderMesh().get();
            if (!m) continue;
            for (const Vector3& v : m->vertices()) {
                const Vector3 s = cam.worldToScreenPoint(f->transform().transformPoint(v), screen());
                EXPECT_GT(s.z, 0.0f) << "a part of the car is behind the camera";
                r.min = {std::min(r.min.x, s.x), std::min(r.min.y, s.y)};
                r.max = {std::max(r.max.x, s.x), std::max(r.max.y, s.y)};
            }
        }
        return r;
    }
    LayoutRect rectOf(const char* path) {
        LayoutRect r;
        engine::GameObject* o = world->find(path);
        EXPECT_NE(o, nullptr) << path;
        if (o) {
            ui->updateLayout();
            EXPECT_TRUE(ui->screenRect(*o, r)) << path << " is not on screen";
        }
        return r;
    }

    engine::UiSystem* ui = nullptr;
};

TEST_P(ShopView, ShowsTheParkedCarAndTheMoneyBesideThePanel) {
    auto* joy = world->findWithTag("Joystick")->getComponent<game::Joystick_Inputs>();
    engine::GameObject* buyCam = world->find("/Shop/BuyCam");
    ASSERT_TRUE(joy && buyCam);
    for (int i = 0; i < 30; ++i) frame();
    // West from the start pad into the shop in the south-west corner, then parked.
    joy->JoystickVec = Vector2(-1.0f, 0.0f);
    for (int i = 0; i < 300 && !buyCam->activeInHierarchy(); ++i) frame();
    ASSERT_TRUE(buyCam->activeInHierarchy()) << "the car never reached the shop";
    joy->JoystickVec = Vector2(0.0f, 0.0f);
    for (int i = 0; i < 150; ++i) frame();
    ASSERT_TRUE(rs->saveScreenshot(outputPath(std::string("shop_view_") + GetParam().name + ".png")));

    engine::Camera* cam = engine::Camera::current(*world);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->gameObject(), buyCam) << "the shop's camera renders";

    const LayoutRect all{{0, 0}, screen()};
    const LayoutRect panel = rectOf("/Shop/Screen/Panel");
    const LayoutRect car = carOnScreen(*cam);
    EXPECT_TRUE(inside(car, all)) << "the car " << str(car) << " leaves the screen";
    EXPECT_FALSE(overlap(car, panel)) << "the panel " << str(panel) << " covers the car " << str(car);
    // Big enough to see what is being upgraded.
    EXPECT_GT(car.width(), 0.3f * std::min(screen().x, screen().y)) << str(car);

    const LayoutRect money = rectOf("/UI/Money");
    EXPECT_TRUE(inside(money, all)) << str(money);
    EXPECT_FALSE(overlap(money, panel)) << "the panel " << str(panel) << " covers the money " << str(money);
}

INSTANTIATE_TEST_SUITE_P(Screens, ShopView,
                         ::testing::Values(Screen{540, 960, "9x16"}, Screen{540, 1200, "9x20"},
                                           Screen{1280, 576, "20x9"}),
                         [](const ::testing::TestParamInfo<Screen>& p) { return std::string(p.param.name); });

}  // namespace
