// The part of the light's box a frame needs: every point the camera can see between the
// lowest and the highest receiver lies inside it, it is smaller than the box when the camera
// looks down at the ground, and it is the whole box when the view runs past it.
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ShadowBox.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

class ShadowBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject* c = world.createObject("Camera");
        cam = c->addComponent<Camera>();
        GameObject* s = world.createObject("Sun");
        s->transform().setEulerAngles({50, -120, 0});
        sun = s->addComponent<Light>();
    }
    // The follow camera of the arenas: 14 m over the car, 10 m behind, 52 degrees down.
    void placeCamera(Vector3 position, Vector3 euler, float fov = 55.0f) {
        cam->transform().setPosition(position);
        cam->transform().setEulerAngles(euler);
        cam->fieldOfView = fov;
    }
    Matrix4x4 viewProj() const { return cam->projectionMatrix(aspect) * cam->viewMatrix(); }
    // Where a point falls in the box, as fractions of its sides.
    Vector3 inBox(const ShadowBox& box, const Vector3& p) const {
        const Vector3 l = box.lightView.multiplyPoint3x4(p);
        return {(l.x - box.minX) / box.size, (l.y - box.minY) / box.size, 0.0f};
    }
    // The point of height y seen at screen fractions (sx, sy), if the view ray reaches it.
    bool seen(float sx, float sy, float y, Vector3& out) const {
        const Matrix4x4 inv = viewProj().inverse();
        const Vector3 a = inv.multiplyPoint({sx * 2 - 1, sy * 2 - 1, -1}),
                      b = inv.multiplyPoint({sx * 2 - 1, sy * 2 - 1, 1});
        if (std::fabs(b.y - a.y) < 1e-6f) return false;
        const float t = (y - a.y) / (b.y - a.y);
        if (t < 0.0f || t > 1.0f) return false;
        out = a + (b - a) * t;
        return true;
    }

    World world;
    Camera* cam = nullptr;
    Light* sun = nullptr;
    float aspect = 540.0f / 960.0f;
};

TEST_F(ShadowBoxTest, EveryReceiverInViewLiesInsideTheArea) {
    struct Case {
        const char* name;
        Vector3 position, euler;
        float aspect;
        float most;  // of the box's area
    };
    const Case cases[] = {
        {"follow camera, portrait", {3, 14.5f, -12}, {52, 0, 0}, 540.0f / 960.0f, 0.6f},
        {"follow camera, landscape", {3, 14.5f, -12}, {52, 0, 0}, 1280.0f / 576.0f, 0.85f},
        {"turned and steeper", {-20, 9, 40}, {70, 135, 0}, 540.0f / 960.0f, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeCamera(c.position, c.euler);
        aspect = c.aspect;
        const ShadowBox box = shadowBox(*cam, *sun, 1024);
        const ShadowArea area = fitShadowArea(box, viewProj(), 0.0f, 3.0f);
        ASSERT_FALSE(area.empty());
        EXPECT_LT((area.x1 - area.x0) * (area.y1 - area.y0), c.most) << "a fraction of the box";
        int checked = 0;
        for (float y : {0.0f, 1.5f, 3.0f})
            for (int i = 0; i <= 10; ++i)
                for (int j = 0; j <= 10; ++j) {
                    Vector3 p;
                    if (!seen(i / 10.0f, j / 10.0f, y, p)) continue;
                    const Vector3 f = inBox(box, p);
                    if (f.x < 0 || f.x > 1 || f.y < 0 || f.y > 1) continue;  // outside the map: lit anyway
                    ++checked;
                    EXPECT_GE(f.x, area.x0 - 1e-4f) << p.x << "," << p.y << "," << p.z;
                    EXPECT_LE(f.x, area.x1 + 1e-4f) << p.x << "," << p.y << "," << p.z;
                    EXPECT_GE(f.y, area.y0 - 1e-4f) << p.x << "," << p.y << "," << p.z;
                    EXPECT_LE(f.y, area.y1 + 1e-4f) << p.x << "," << p.y << "," << p.z;
                }
        EXPECT_GT(checked, 100);
    }
}

TEST_F(ShadowBoxTest, AViewToTheHorizonIsCutAtTheBoxAndNoReceiverNeedsNothing) {
    // Looking along the ground, the view runs past the box's far sides: the area stops there.
    placeCamera({0, 1.5f, 0}, {5, 30, 0}, 60.0f);
    const ShadowBox box = shadowBox(*cam, *sun, 1024);
    const ShadowArea cut = fitShadowArea(box, viewProj(), 0.0f, 3.0f);
    int sides = 0;
    for (float f : {cut.x0, cut.x1, cut.y0, cut.y1}) {
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
        sides += f == 0.0f || f == 1.0f;
    }
    EXPECT_GE(sides, 2);
    // From its middle, looking down steeply with a wide lens, the view covers the whole box.
    placeCamera({0, 60, 0}, {90, 0, 0}, 100.0f);
    const ShadowArea all = fitShadowArea(shadowBox(*cam, *sun, 1024), viewProj(), 0.0f, 3.0f);
    EXPECT_FLOAT_EQ(all.x0, 0.0f);
    EXPECT_FLOAT_EQ(all.x1, 1.0f);
    EXPECT_FLOAT_EQ(all.y0, 0.0f);
    EXPECT_FLOAT_EQ(all.y1, 1.0f);
    // Receivers above a camera that looks down: the view never reaches their heights.
    placeCamera({0, 10, 0}, {60, 0, 0});
    EXPECT_TRUE(fitShadowArea(shadowBox(*cam, *sun, 1024), viewProj(), 20.0f, 25.0f).empty());
    EXPECT_TRUE(fitShadowArea(shadowBox(*cam, *sun, 1024), viewProj(), 1.0f, 0.0f).empty());
}

TEST_F(ShadowBoxTest, TheBoxMovesInWholeTexels) {
    placeCamera({0, 14, -10}, {52, 0, 0});
    const ShadowBox a = shadowBox(*cam, *sun, 1024);
    placeCamera({0.013f, 14, -9.991f}, {52, 0, 0});
    const ShadowBox b = shadowBox(*cam, *sun, 1024);
    const float texel = a.size / 1024.0f;
    for (float d : {b.minX - a.minX, b.minY - a.minY})
        EXPECT_NEAR(d / texel, std::round(d / texel), 1e-2f) << d;
}

}  // namespace
