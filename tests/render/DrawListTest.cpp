// The renderer's frontend without a GPU: which renderers each pass draws, in which
// order, and what reaches the mesh source, on small scenes of boxes.
#include "platform/core/World.h"
#include "platform/mesh/MeshBuilder.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiDrawList.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Names meshes in the order it first sees them; 'coarse' meshes report a coarse list.
class FakeMeshes : public MeshSource {
  public:
    MeshHandle prepare(const std::shared_ptr<Mesh>& mesh) override {
        ++prepared;
        if (!mesh || mesh->triangles().empty()) return {};
        auto [it, fresh] = keys.try_emplace(mesh.get(), static_cast<uint32_t>(keys.size() + 1));
        const int n = static_cast<int>(mesh->triangles().size());
        return {mesh.get(), it->second, n, coarse.count(mesh.get()) ? n / 4 : 0};
    }
    std::map<const Mesh*, uint32_t> keys;
    std::map<const Mesh*, bool> coarse;
    int prepared = 0;
};

class DrawListTest : public ::testing::Test {
  protected:
    void SetUp() override { rs = &world.system<RenderSystem>(); }

    MeshRenderer* add(const std::string& name, Vector3 position, std::shared_ptr<Material> material,
                      std::shared_ptr<Mesh> mesh = nullptr) {
        GameObject* o = world.createObject(name);
        o->transform().setPosition(position);
        o->addComponent<MeshFilter>()->setSharedMesh(mesh ? std::move(mesh) : box);
        auto* r = o->addComponent<MeshRenderer>();
        if (material) r->setSharedMaterial(std::move(material));
        return r;
    }
    Camera* addCamera(Vector3 position, Vector3 lookAt) {
        GameObject* o = world.createObject("Camera");
        o->transform().setPosition(position);
        o->transform().lookAt(lookAt);
        return o->addComponent<Camera>();
    }
    Light* addSunFromAbove() {
        GameObject* o = world.createObject("Sun");
        o->transform().setEulerAngles({90, 0, 0});  // shining straight down
        return o->addComponent<Light>();
    }
    void build() {
        stats = RenderStats{};
        DrawInputs in;
        in.renderers = &rs->renderers();
        in.particles = &rs->particleSystems();
        in.camera = rs->currentCamera();
        in.light = rs->currentLight();
        in.shadowMapSize = shadowMapSize;
        in.fitShadowMap = fitShadowMap;
        frontend.build(in, meshes, list, stats);
    }
    // The names of a pass's renderers, in draw order.
    std::vector<std::string> names(const std::vector<uint32_t>& pass) const {
        std::vector<std::string> out;
        for (uint32_t i : pass) out.push_back(list.items[i].renderer->gameObject()->name());
        return out;
    }

    World world;
    RenderSystem* rs = nullptr;
    std::shared_ptr<Mesh> box = meshes::box({1, 1, 1});
    FakeMeshes meshes;
    RenderFrontend frontend;
    DrawList list;
    RenderStats stats;
    int shadowMapSize = 1024;
    bool fitShadowMap = true;
};

using Vec = std::vector<std::string>;

TEST_F(DrawListTest, RenderersOutsideTheViewAreCulledButTheirMeshesStillReachTheGpu) {
    addCamera({0, 0, 0}, {0, 0, 10});
    auto lit = std::make_shared<Material>(Color::white());
    struct Case {
        const char* name;
        Vector3 position;
        bool visible;
    } cases[] = {
        {"Ahead", {0, 0, 10}, true},
        {"Behind", {0, 0, -10}, false},
        {"FarLeft", {-40, 0, 10}, false},
        {"EdgeOfView", {5.9f, 0, 10}, true},  // centre just outside, its bounding sphere inside
        {"Above", {0, 30, 10}, false},
        {"BeyondFarClip", {0, 0, 520}, false},
    };
    Vec expected;
    for (const Case& c : cases) {
        add(c.name, c.position, lit);
        if (c.visible) expected.push_back(c.name);
    }
    build();
    EXPECT_EQ(names(list.opaquePass), expected);
    EXPECT_EQ(stats.culled, 4);
    EXPECT_EQ(list.items.size(), 6u) << "every drawable renderer is gathered";
    EXPECT_EQ(meshes.prepared, 6) << "culled meshes are uploaded too, so turning to them never stalls";
}

TEST_F(DrawListTest, OpaqueDrawsAreGroupedByMaterialThenMeshKeepingRegistrationOrderForTies) {
    addCamera({0, 0, -10}, {0, 0, 0});
    auto a = std::make_shared<Material>(Color::red());
    auto b = std::make_shared<Material>(Color::blue());
    auto other = meshes::box({1, 2, 1});
    add("A1", {-3, 0, 0}, a, other);
    add("B1", {-2, 0, 0}, b);
    add("A2", {-1, 0, 0}, a);
    add("B2", {0, 0, 0}, b);
    add("A3", {1, 0, 0}, a, other);
    add("A4", {2, 0, 0}, a);
    build();
    // The frontend met 'other' first, so its key sorts first within a material.
    const Vec aGroup{"A1", "A3", "A2", "A4"}, bGroup{"B1", "B2"};
    Vec want = std::less<const Material*>()(a.get(), b.get()) ? aGroup : bGroup;
    const Vec& rest = want == aGroup ? bGroup : aGroup;
    want.insert(want.end(), rest.begin(), rest.end());
    EXPECT_EQ(names(list.opaquePass), want);
    EXPECT_TRUE(list.transparentPass.empty());
}

// Each shading case is a program of its own, so cases group before materials: unlit, lit,
// then lit with shadows; without a shadow pass a receiver is drawn as merely lit.
TEST_F(DrawListTest, OpaqueDrawsAreGroupedByShadingCaseBeforeMaterial) {
    addCamera({0, 0, -10}, {0, 0, 0});
    auto lit = std::make_shared<Material>(Color::red());
    auto unlit = std::make_shared<Material>(Color::blue(), MaterialKind::Unlit);
    add("Shadowed1", {-3, 0, 0}, lit);
    add("Unlit", {-2, 0, 0}, unlit);
    add("LitOnly", {-1, 0, 0}, lit)->receiveShadows = false;
    add("Shadowed2", {0, 0, 0}, lit);
    build();
    EXPECT_EQ(names(list.opaquePass), (Vec{"Unlit", "Shadowed1", "LitOnly", "Shadowed2"}))
        << "no light, no shadows: lit ones keep registration order";
    addSunFromAbove();
    build();
    ASSERT_TRUE(list.shadows);
    EXPECT_EQ(names(list.opaquePass), (Vec{"Unlit", "LitOnly", "Shadowed1", "Shadowed2"}));
}

// Ground planes fill most of the screen: drawn after everything else, the depth test skips
// shading them under whatever stands on them. Among sheets the usual grouping holds.
// Sheets after every other opaque renderer, the highest first whatever their shading, so
// the depth test skips the ground under a floor laid on it; sheets of one height keep the
// grouping by shading.
TEST_F(DrawListTest, SheetsAreDrawnAfterEveryOtherOpaqueRendererHighestFirst) {
    addCamera({0, 5, -10}, {0, 0, 0});
    auto lit = std::make_shared<Material>(Color::red());
    auto unlit = std::make_shared<Material>(Color::blue(), MaterialKind::Unlit);
    auto ground = meshes::plane({20, 20});
    add("Ground", {0, 0, 0}, unlit, ground);
    add("Floor", {0, 0.01f, 2}, lit, ground);
    add("Box", {-1, 0.5f, 0}, lit);
    add("Pad", {0, 0.02f, 2}, lit, ground);
    add("UnlitBox", {1, 0.5f, 0}, unlit);
    add("UnlitPad", {0, 0.02f, 3}, unlit, ground);
    add("Water", {0, -0.02f, 3}, lit, ground);
    build();
    EXPECT_EQ(names(list.opaquePass),
              (Vec{"UnlitBox", "Box", "UnlitPad", "Pad", "Floor", "Ground", "Water"}));
}

TEST_F(DrawListTest, TransparentDrawsGoFarToNearAfterTheOpaqueOnesAndCastNoShadow) {
    addCamera({0, 0, 0}, {0, 0, 10});
    addSunFromAbove();
    auto glass = std::make_shared<Material>(Color{1, 1, 1, 0.5f}, MaterialKind::Transparent);
    add("Near", {0, 0, 5}, glass);
    add("Far", {0.5f, 0, 25}, glass);
    add("Middle", {-0.5f, 0, 15}, glass);
    add("Solid", {0, 0, 20}, std::make_shared<Material>(Color::white()));
    add("Hidden", {0, 0, -20}, glass);
    build();
    EXPECT_EQ(names(list.transparentPass), (Vec{"Far", "Middle", "Near"}));
    EXPECT_EQ(names(list.opaquePass), (Vec{"Solid"}));
    EXPECT_EQ(names(list.shadowPass), (Vec{"Solid"}));
    EXPECT_EQ(stats.culled, 1);

    // Seen from the other side the order turns round, and the hidden pane is the farthest.
    rs->currentCamera()->transform().setPosition({0, 0, 30});
    rs->currentCamera()->transform().lookAt({0, 0, 0});
    build();
    EXPECT_EQ(names(list.transparentPass), (Vec{"Hidden", "Near", "Middle", "Far"}));
}

TEST_F(DrawListTest, ShadowCastersAreTheOpaqueOnesInsideTheLightsBoxWhetherSeenOrNot) {
    addCamera({0, 0, 0}, {0, 0, 10});
    Light* sun = addSunFromAbove();
    auto lit = std::make_shared<Material>(Color::white());
    add("Seen", {0, 0, 10}, lit);
    add("OffScreenBeside", {15, 0, 3}, lit);  // outside the view, inside the 40 m box ahead
    add("SeenButFar", {0, 0, 80}, lit);       // in view, beyond the box
    add("NoCaster", {0, 0, 12}, lit)->castShadows = false;
    build();
    ASSERT_TRUE(list.shadows);
    EXPECT_EQ(names(list.shadowPass), (Vec{"Seen", "OffScreenBeside"}));
    EXPECT_EQ(names(list.opaquePass).size(), 3u);

    struct Case {
        const char* what;
        bool lightShadows;
        int mapSize;
    } off[] = {{"the light casts none", false, 1024}, {"there is no shadow map", true, 0}};
    for (const Case& c : off) {
        sun->shadows = c.lightShadows;
        shadowMapSize = c.mapSize;
        build();
        EXPECT_FALSE(list.shadows) << c.what;
        EXPECT_TRUE(list.shadowPass.empty()) << c.what;
        EXPECT_EQ(list.opaquePass.size(), 3u) << c.what;
    }
}

// Looking down at the ground, only the texels under the view are needed: a caster whose
// shadow falls beside the view is left out, one beside the view whose shadow reaches into it
// stays; without the fit, every caster in the light's box is drawn. Nothing lit in view: none.
TEST_F(DrawListTest, CastersOverNoTexelTheViewNeedsAreLeftOut) {
    addCamera({0, 12, -6}, {0, 0, 2});
    GameObject* sun = world.createObject("Sun");
    sun->transform().setEulerAngles({45, 90, 0});  // from the west (-x), shining east
    sun->addComponent<Light>();
    auto lit = std::make_shared<Material>(Color::white());
    add("Ground", {0, 0, 0}, lit, meshes::plane({200, 200}));
    add("InView", {0, 0.5f, 2}, lit);
    // Beside the view, both inside the light's 40 m box; the first one's shadow falls further
    // east, the second one is 9 m up and its shadow falls 9 m east, into the view.
    add("EastOfView", {20, 0.5f, 2}, lit)->receiveShadows = false;
    add("WestOfView", {-9, 9, 2}, lit)->receiveShadows = false;
    build();
    ASSERT_TRUE(list.shadows);
    EXPECT_EQ(names(list.shadowPass), (Vec{"Ground", "InView", "WestOfView"}));
    EXPECT_LT((list.shadowArea.x1 - list.shadowArea.x0) * (list.shadowArea.y1 - list.shadowArea.y0), 0.5f);
    fitShadowMap = false;
    build();
    EXPECT_EQ(names(list.shadowPass), (Vec{"Ground", "InView", "EastOfView", "WestOfView"}));
    fitShadowMap = true;
    for (MeshRenderer* r : rs->renderers()) r->receiveShadows = false;
    build();
    EXPECT_TRUE(list.shadowArea.empty());
    EXPECT_TRUE(list.shadowPass.empty());
}

TEST_F(DrawListTest, DetailedMeshesAreDrawnCoarseOnlyWhenSmallOnScreen) {
    addCamera({0, 0, 0}, {0, 0, 1});
    auto lit = std::make_shared<Material>(Color::white());
    auto detailed = meshes::box({1, 1, 1}, 4, 4, 4);
    meshes.coarse[detailed.get()] = true;
    // A unit box's bounding radius is 0.87 m: coarse beyond 0.87 / 0.07 = 12.4 m.
    add("DetailedNear", {0, 0, 8}, lit, detailed);
    add("DetailedFar", {0, 0, 40}, lit, detailed);
    add("PlainFar", {0.5f, 0, 40}, lit);
    build();
    std::map<std::string, bool> coarse;
    for (uint32_t i : list.opaquePass)
        coarse[list.items[i].renderer->gameObject()->name()] = list.items[i].coarse;
    EXPECT_EQ(coarse, (std::map<std::string, bool>{
                          {"DetailedNear", false}, {"DetailedFar", true}, {"PlainFar", false}}));
}

TEST_F(DrawListTest, OnlyActiveEnabledRenderersWithTrianglesAreGathered) {
    addCamera({0, 0, 0}, {0, 0, 10});
    add("Drawn", {0, 0, 10}, nullptr);  // no material: the default white lit one
    add("Disabled", {0, 0, 10}, nullptr)->setEnabled(false);
    add("Inactive", {0, 0, 10}, nullptr)->gameObject()->setActive(false);
    add("Empty", {0, 0, 10}, nullptr, std::make_shared<Mesh>());
    add("Mirrored", {1, 0, 10}, nullptr)->transform().setLocalScale({-1, 1, 1});
    build();
    EXPECT_EQ(names(list.opaquePass), (Vec{"Drawn", "Mirrored"}));
    for (uint32_t i : list.opaquePass) {
        const DrawItem& it = list.items[i];
        ASSERT_NE(it.material, nullptr);
        EXPECT_EQ(it.material->kind(), MaterialKind::Lit);
        EXPECT_EQ(it.material->color(), Color::white());
        EXPECT_EQ(it.mirrored, it.renderer->gameObject()->name() == "Mirrored");
    }

    // Without a camera nothing is drawn, but meshes are still brought up to date.
    rs->currentCamera()->setEnabled(false);
    const int before = meshes.prepared;
    build();
    EXPECT_FALSE(list.hasCamera);
    EXPECT_TRUE(list.opaquePass.empty());
    EXPECT_TRUE(list.shadowPass.empty());
    EXPECT_GT(meshes.prepared, before);
}

TEST_F(DrawListTest, UiGlyphsWaitForAnAtlasAndEmptyItemsAreDropped) {
    UiDrawList ui;
    UiDrawItem rect;
    rect.min = {10, 10};
    rect.max = {30, 20};
    rect.color = Color::white();
    UiDrawItem glyph = rect;
    glyph.shape = UiShape::Glyph;
    UiDrawItem flat = rect;
    flat.max.y = flat.min.y;  // no height
    UiDrawItem clear = rect;
    clear.color.a = 0.0f;
    ui.items = {rect, glyph, flat, clear};
    const size_t quad = 6 * 15;

    frontend.buildUi(&ui, list, stats);
    EXPECT_EQ(list.uiVertices.size(), quad) << "the rectangle only: there is no atlas for the glyph";
    EXPECT_EQ(list.uiAtlas, nullptr);

    UiAtlas broken;  // claims a size its pixels do not have
    broken.width = broken.height = 8;
    ui.atlas = &broken;
    frontend.buildUi(&ui, list, stats);
    EXPECT_EQ(list.uiVertices.size(), quad);
    EXPECT_EQ(list.uiAtlas, nullptr);

    UiAtlas atlas;
    atlas.width = atlas.height = 8;
    atlas.pixels.assign(64, 255);
    ui.atlas = &atlas;
    frontend.buildUi(&ui, list, stats);
    EXPECT_EQ(list.uiVertices.size(), 2 * quad);
    EXPECT_EQ(list.uiAtlas, &atlas);
    // The backend keeps the atlas it was given, so glyphs stay drawable without a new one.
    ui.atlas = nullptr;
    frontend.buildUi(&ui, list, stats);
    EXPECT_EQ(list.uiVertices.size(), 2 * quad);
    frontend.reset();  // a new backend holds none
    frontend.buildUi(&ui, list, stats);
    EXPECT_EQ(list.uiVertices.size(), quad);
}

}  // namespace
