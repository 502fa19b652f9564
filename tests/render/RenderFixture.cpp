/*
 * Builds a fresh world and offscreen renderer for each test, fills it with objects and maps world
 * points to pixels. A test adds its objects, calls frame() and then reads colours, which near and
 * dominated judge. SetUp reads width and height once, so a derived fixture sets them before
 * calling it. rs points into world and is valid only while that world lives.
 */
#include "RenderFixture.h"

#include "platform/mesh/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

using namespace engine;

void RenderFixture::SetUp() {
    world = std::make_unique<World>();
    rs = &world->system<RenderSystem>();
    RenderSettings s;
    s.mode = RenderMode::Offscreen;
    s.width = width;
    s.height = height;
    s.shadowMapSize = 1024;
    // GTEST_SKIP returns from this function only, so a derived SetUp that goes on to use the
    // renderer must check IsSkipped() first.
    if (!rs->init(s)) GTEST_SKIP() << "no OpenGL 3.3 context can be made on this machine";
}

void RenderFixture::TearDown() {
    world.reset();
}

GameObject* RenderFixture::addMesh(const std::string& name, std::shared_ptr<Mesh> mesh,
                                   std::shared_ptr<Material> material, Vector3 position) {
    GameObject* o = world->createObject(name);
    o->transform().setPosition(position);
    o->addComponent<MeshFilter>()->setSharedMesh(std::move(mesh));
    o->addComponent<MeshRenderer>()->setSharedMaterial(std::move(material));
    return o;
}

Camera* RenderFixture::addCamera(Vector3 position, Vector3 lookAt, int priority) {
    GameObject* o = world->createObject("Camera");
    o->transform().setPosition(position);
    o->transform().lookAt(lookAt);
    auto* c = o->addComponent<Camera>();
    c->priority = priority;
    return c;
}

Light* RenderFixture::addLight(Vector3 euler) {
    GameObject* o = world->createObject("Sun");
    o->transform().setEulerAngles(euler);
    return o->addComponent<Light>();
}

Color RenderFixture::pixelAt(Vector3 p) const {
    Camera* c = rs->currentCamera();
    if (!c) return Color::black();
    Vector3 s = c->worldToScreenPoint(p, {static_cast<float>(rs->width()), static_cast<float>(rs->height())});
    // floor sends -0.5 to -1 where a bare cast gives 0, so a point just off the screen is not read
    // as an edge pixel.
    return pixel(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
}

std::string RenderFixture::outputPath(const std::string& file) {
    // ctest runs from the build tree; keep images next to the test binaries.
    std::filesystem::create_directories("screenshots");
    return (std::filesystem::current_path() / "screenshots" / file).string();
}

::testing::AssertionResult near(Color a, Color e, float tol) {
    // Alpha is not compared.
    if (std::fabs(a.r - e.r) <= tol && std::fabs(a.g - e.g) <= tol && std::fabs(a.b - e.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour " << str(a) << " is not within " << tol << " of " << str(e);
}

bool dominated(Color c, int d, float m) {
    float v[3] = {c.r, c.g, c.b};
    // d must be 0, 1 or 2. With (0.9, 0.2, 0.3), d = 0 and m = 0.25, red has to reach 0.45 and
    // 0.55, so the result is true.
    for (int i = 0; i < 3; ++i)
        if (i != d && v[d] < v[i] + m) return false;
    return true;
}

std::string str(Color c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", c.r, c.g, c.b);
    return buf;
}
