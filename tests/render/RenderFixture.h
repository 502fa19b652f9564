// A world with an offscreen renderer (SDL's offscreen driver, Mesa's software GL)
// and helpers to build small scenes and read pixels back.
#pragma once

#include "platform/core/World.h"
#include "platform/math/Color.h"
#include "platform/mesh/Mesh.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine {
class Camera;
class Light;
class MeshRenderer;
}  // namespace engine

class RenderFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    engine::GameObject* addMesh(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                std::shared_ptr<engine::Material> material, engine::Vector3 position = {});
    engine::Camera* addCamera(engine::Vector3 position, engine::Vector3 lookAt, int priority = 0);
    engine::Light* addLight(engine::Vector3 euler);
    // One frame of 1/60 s, rendered.
    void frame() { world->tick(1.0f / 60.0f); }
    engine::Color pixel(int x, int y) const { return rs->pixel(x, y); }
    // Pixel at the screen position of a world point, as the current camera sees it.
    engine::Color pixelAt(engine::Vector3 world) const;
    // Where build outputs go (screenshots a person can look at).
    static std::string outputPath(const std::string& file);

    std::unique_ptr<engine::World> world;
    engine::RenderSystem* rs = nullptr;
    int width = 270;
    int height = 480;
};

// Colour checks with a tolerance in 0..1 units.
::testing::AssertionResult near(engine::Color actual, engine::Color expected, float tolerance = 0.04f);
// True when channel 'dominant' exceeds both others by at least 'margin'.
bool dominated(engine::Color c, int dominant, float margin = 0.25f);
std::string str(engine::Color c);
