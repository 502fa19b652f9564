// The renderer's per-frame counts: the shadow pass counted apart from the scene pass,
// and state changes that depend on the materials drawn, not on the order the objects
// were added in.
#include "platform/mesh/MeshBuilder.h"
#include "platform/mesh/MeshLod.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

#include "RenderFixture.h"
#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

struct RenderStatsTest : RenderFixture {
    std::shared_ptr<Mesh> box = meshes::box({1, 1, 1}, 2, 2, 2);
    std::shared_ptr<Mesh> ground = meshes::plane({20, 20}, 1, 1);
    // What the scene pass draws of a mesh close by: its triangles, with unbent grids merged.
    static int drawn(const Mesh& m) {
        const size_t merged = meshlod::mergedGridTriangles(m).size();
        return static_cast<int>((merged ? merged : m.triangles().size()) / 3);
    }
    int boxTriangles() const { return drawn(*box); }
};

TEST_F(RenderStatsTest, ShadowPassCountsOnlyTheCastersInTheLightsView) {
    addCamera({0, 6, -10}, {0, 0, 0});
    Light* sun = addLight({50, -30, 0});
    auto mat = std::make_shared<Material>(Color{0.8f, 0.3f, 0.2f, 1});
    GameObject* floor = addMesh("Ground", ground, mat);
    floor->getComponent<MeshRenderer>()->castShadows = false;
    addMesh("A", box, mat, {-2, 0.5f, 0});
    addMesh("B", box, mat, {2, 0.5f, 0});
    GameObject* noCast = addMesh("C", box, mat, {0, 0.5f, 2});
    noCast->getComponent<MeshRenderer>()->castShadows = false;
    frame();
    const RenderStats& s = rs->stats();
    // Four objects are drawn but only A and B cast, so the shadow pass makes 2 draws. The triangle
    // count covers the scene pass alone, three boxes and the ground, while drawCalls includes both
    // passes: 4 + 2 = 6.
    EXPECT_EQ(s.shadowDrawCalls, 2);
    EXPECT_EQ(s.shadowTriangles, 2 * boxTriangles());
    EXPECT_EQ(s.triangles, 3 * boxTriangles() + static_cast<int>(ground->triangles().size() / 3));
    EXPECT_EQ(s.drawCalls, 4 + s.shadowDrawCalls);

    sun->shadows = false;
    frame();
    EXPECT_EQ(rs->stats().shadowDrawCalls, 0);
    EXPECT_EQ(rs->stats().shadowTriangles, 0);
    EXPECT_EQ(rs->stats().triangles, s.triangles);
}

TEST_F(RenderStatsTest, StateChangesFollowTheMaterialsNotTheOrderObjectsWereAdded) {
    // The same six boxes of two textured materials, added grouped and interleaved.
    auto run = [&](bool interleaved) {
        // Each run starts from an empty world, so the first run's boxes cannot add to the second's
        // count. rs has to be fetched again because the old one belongs to the world being
        // replaced.
        world = std::make_unique<World>();
        rs = &world->system<RenderSystem>();
        RenderSettings settings;
        settings.width = width;
        settings.height = height;
        EXPECT_TRUE(rs->init(settings));
        addCamera({0, 6, -10}, {0, 0, 0});
        addLight({50, -30, 0});
        auto red = std::make_shared<Material>(Color{1, 0.2f, 0.2f, 1});
        red->setTexture(Material::kBaseMap, Texture::stripes(Color::white(), Color::black()));
        auto blue = std::make_shared<Material>(Color{0.2f, 0.2f, 1, 1});
        blue->setTexture(Material::kBaseMap, Texture::checks(Color::white(), Color::black()));
        for (int i = 0; i < 6; ++i) {
            // Interleaved makes boxes 0, 2 and 4 red, grouped makes 0, 1 and 2 red. Both give
            // three of each, at the same six positions from x = -4.5 to 3, so only the order of
            // materials differs.
            const bool isRed = interleaved ? i % 2 == 0 : i < 3;
            addMesh("Box", box, isRed ? red : blue, {static_cast<float>(i - 3) * 1.5f, 0.5f, 0});
        }
        frame();
        frame();
        return rs->stats().stateChanges;
    };
    const int grouped = run(false);
    const int interleaved = run(true);
    EXPECT_EQ(interleaved, grouped);
    // Without this, two runs that counted nothing would also be equal and pass.
    EXPECT_GT(grouped, 0);
}

TEST_F(RenderStatsTest, DetailedMeshesCastCoarseShadowsAndAreDrawnCoarseOnlyFarAway) {
    CarBodyShape shape;
    shape.subdivisions = 12;
    auto detailed = meshes::carBody(shape);
    const int full = drawn(*detailed);
    ASSERT_LT(full, static_cast<int>(detailed->triangles().size() / 3)) << "its flat panels merge";
    const int coarse = static_cast<int>(meshlod::coarseTriangles(*detailed).size() / 3);
    ASSERT_GT(coarse, 0);
    addCamera({0, 3, -8}, {0, 0.5f, 0});
    addLight({50, -30, 0});
    auto mat = std::make_shared<Material>(Color{0.9f, 0.2f, 0.2f, 1});
    addMesh("Near", detailed, mat, {0, 0, 0});
    frame();
    EXPECT_EQ(rs->stats().triangles, full) << "close to the camera: every triangle (flat panels merged)";
    EXPECT_EQ(rs->stats().shadowTriangles, coarse);
    EXPECT_EQ(rs->stats().coarseDraws, 0);
    const Color nearBody = pixelAt({0, 0.5f, 0});

    GameObject* far = addMesh("Far", detailed, mat, {0, 0, 120});
    frame();
    EXPECT_EQ(rs->stats().triangles, full + coarse);
    EXPECT_EQ(rs->stats().coarseDraws, 1);
    EXPECT_TRUE(dominated(pixelAt(far->transform().position() + Vector3{0, 0.5f, 0}), 0))
        << "the far car is still drawn in its colour";
    EXPECT_TRUE(near(pixelAt({0, 0.5f, 0}), nearBody));
}

}  // namespace
