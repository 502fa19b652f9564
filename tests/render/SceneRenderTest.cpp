// What the renderer draws for small scenes: ground, lit boxes, shadows, cameras,
// materials and texture offsets, read back pixel by pixel.
#include "game/registry/AllComponents.h"
#include "platform/mesh/MeshBuilder.h"
#include "platform/mesh/MeshCodec.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/Texture.h"
#include "platform/scene/JsonView.h"
#include "platform/scene/Registry.h"

#include "RenderFixture.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
using Json = nlohmann::json;

namespace {

// Builds root objects from a scene-like JSON list through the component registry
// (name, position, rotation, components with their registered fields).
void buildObjects(World& world, const Json& objects) {
    game::registerAllComponents();
    for (const auto& o : objects) {
        GameObject* obj = world.createObject(o["name"].get<std::string>());
        LoadContext ctx;
        ctx.self = obj;
        ctx.world = &world;
        if (o.contains("position")) {
            Vector3 p;
            FieldCodec<Vector3>::read(viewOf(o["position"]), p, ctx);
            obj->transform().setPosition(p);
        }
        if (o.contains("rotation")) {
            Quaternion q;
            FieldCodec<Quaternion>::read(viewOf(o["rotation"]), q, ctx);
            obj->transform().setRotation(q);
        }
        for (const auto& c : o["components"]) {
            const ComponentType* t = ComponentRegistry::instance().find(c["type"].get<std::string>());
            ASSERT_NE(t, nullptr) << c["type"];
            auto comp = t->create();
            for (auto it = c.begin(); it != c.end(); ++it) {
                if (it.key() == "type") continue;
                const FieldInfo* f = t->field(it.key());
                ASSERT_NE(f, nullptr) << it.key();
                f->read(*comp, viewOf(it.value()), ctx);
            }
            ASSERT_TRUE(ctx.ok()) << ctx.errors.front();
            obj->addComponent(std::move(comp));
        }
    }
}

const char* kSampleScene = R"([
  {"name": "Sun", "rotation": [50, -120, 0],
   "components": [{"type": "Light", "ambient": [0.35, 0.35, 0.4], "shadowStrength": 0.7}]},
  {"name": "Ground", "position": [0, 0, 0],
   "components": [{"type": "MeshFilter", "mesh": {"primitive": "plane", "size": [30, 30]}},
                  {"type": "MeshRenderer", "materials": [{"color": [0.35, 0.62, 0.3], "kind": "lit"}]}]},
  {"name": "Box", "position": [0, 1, 0],
   "components": [{"type": "MeshFilter", "mesh": {"primitive": "box", "size": [2, 2, 2]}},
                  {"type": "MeshRenderer", "materials": [{"color": "#D02818", "kind": "lit"}]}]},
  {"name": "Camera", "position": [0, 8, -11], "rotation": [34, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 60, "clearColor": [0.55, 0.75, 0.95]}]}
])";

}  // namespace

namespace {

// Pixels whose colour differs from the other picture's by more than 'above' in a channel.
int pixelsDiffering(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int above) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        int d = 0;
        for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(a[i + c] - b[i + c]));
        n += d > above;
    }
    return n;
}

std::shared_ptr<Material> checkedGround() {
    auto ground = std::make_shared<Material>(Color{0.5f, 0.7f, 0.4f, 1}, MaterialKind::Lit);
    ground->setTexture(Material::kBaseMap, Texture::checks(Color::white(), Color{0.7f, 0.7f, 0.7f, 1}, 8));
    return ground;
}

}  // namespace

struct SceneRender : RenderFixture {
    // A new world whose renderer starts with these settings at the fixture's size.
    void restart(RenderSettings s) {
        world = std::make_unique<World>();
        rs = &world->system<RenderSystem>();
        s.width = width;
        s.height = height;
        ASSERT_TRUE(rs->init(s));
    }
};

TEST_F(SceneRender, SampleSceneShowsGroundLitBoxAndItsShadow) {
    buildObjects(*world, Json::parse(kSampleScene));
    frame();
    ASSERT_NE(rs->currentCamera(), nullptr);
    EXPECT_GE(rs->stats().drawCalls, 2);

    // The box's top, in its own colour (red), lit.
    const Color top = pixelAt({0, 2, 0});
    EXPECT_TRUE(dominated(top, 0, 0.35f)) << str(top);
    EXPECT_GT(top.r, 0.7f) << "the top faces the light";
    // Its front face (towards the camera, away from the light's direction) is darker but still red.
    const Color front = pixelAt({0, 1, -1});
    EXPECT_TRUE(dominated(front, 0, 0.1f)) << str(front);
    EXPECT_LT(front.r, top.r);
    // Ground in its colour.
    const Color ground = pixelAt({5, 0, 5});
    EXPECT_TRUE(dominated(ground, 1, 0.15f)) << str(ground);
    // Sky beyond the ground: the camera's clear colour.
    EXPECT_TRUE(near(pixel(width / 2, height - 2), {0.55f, 0.75f, 0.95f}, 0.02f))
        << str(pixel(width / 2, height - 2));
    // The shadow falls away from the light: the ground beside the box on the light's far
    // side is darker than open ground, still green.
    const Vector3 f = world->find("/Sun")->transform().forward();
    const Vector3 shadowPoint = Vector3{0, 1, 0} + f * (1.0f / -f.y);
    const Color shade = pixelAt({shadowPoint.x, 0, shadowPoint.z});
    EXPECT_LT(shade.g, ground.g * 0.8f) << "shadow " << str(shade) << " vs open ground " << str(ground);
    // Moving the box moves its pixels.
    world->find("/Box")->transform().setPosition({2.5f, 1, 0});
    frame();
    EXPECT_TRUE(dominated(pixelAt({0, 0.01f, 0}), 1, 0.1f)) << "ground where the box was";
    EXPECT_TRUE(dominated(pixelAt({2.5f, 2, 0}), 0, 0.35f));
    world->find("/Box")->transform().setPosition({0, 1, 0});
    frame();

    const std::string png = outputPath("sample_scene.png");
    ASSERT_TRUE(rs->saveScreenshot(png));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

TEST_F(SceneRender, HighestPriorityActiveCameraRenders) {
    auto* a = addCamera({0, 5, -10}, {0, 0, 0}, 0);
    a->clearColor = {1, 0, 0, 1};
    auto* b = addCamera({0, 5, -10}, {0, 0, 0}, 5);
    b->clearColor = {0, 0, 1, 1};
    frame();
    EXPECT_TRUE(near(pixel(5, 5), {0, 0, 1}));
    EXPECT_EQ(Camera::current(*world), b);
    b->gameObject()->setActive(false);
    frame();
    EXPECT_TRUE(near(pixel(5, 5), {1, 0, 0}));
    b->gameObject()->setActive(true);
    b->setEnabled(false);
    frame();
    EXPECT_TRUE(near(pixel(5, 5), {1, 0, 0}));
    b->setEnabled(true);
    a->priority = 10;
    frame();
    EXPECT_TRUE(near(pixel(5, 5), {1, 0, 0})) << "priority is read every frame";
}

TEST_F(SceneRender, RendererOwnMaterialAndDisabledRenderer) {
    auto shared = std::make_shared<Material>(Color{0.1f, 0.2f, 0.9f, 1.0f}, MaterialKind::Unlit);
    GameObject* left = addMesh("Left", meshes::box({2, 2, 2}), shared, {-2, 0, 0});
    GameObject* right = addMesh("Right", meshes::box({2, 2, 2}), shared, {2, 0, 0});
    addCamera({0, 0, -8}, {0, 0, 0})->clearColor = Color::black();
    left->getComponent<MeshRenderer>()->material()->setColor({0.9f, 0.8f, 0.1f, 1});
    frame();
    EXPECT_TRUE(near(pixelAt({-2, 0, -1}), {0.9f, 0.8f, 0.1f}));
    EXPECT_TRUE(near(pixelAt({2, 0, -1}), {0.1f, 0.2f, 0.9f})) << "the shared material is untouched";
    EXPECT_EQ(shared->color(), (Color{0.1f, 0.2f, 0.9f, 1.0f}));
    right->getComponent<MeshRenderer>()->setEnabled(false);
    frame();
    EXPECT_TRUE(near(pixelAt({2, 0, -1}), Color::black()));
    right->getComponent<MeshRenderer>()->setEnabled(true);
    right->setActive(false);
    frame();
    EXPECT_TRUE(near(pixelAt({2, 0, -1}), Color::black()));
}

TEST_F(SceneRender, TransparentMaterialsBlendOverWhatIsBehindThem) {
    addMesh("Back", meshes::box({4, 4, 0.2f}),
            std::make_shared<Material>(Color::white(), MaterialKind::Unlit), {0, 0, 2});
    auto glass = std::make_shared<Material>(Color{0, 0, 1, 0.5f}, MaterialKind::Transparent);
    addMesh("Glass", meshes::box({2, 2, 0.2f}), glass, {0, 0, 0});
    addLight({90, 0, 0})->shadows = false;
    addCamera({0, 0, -8}, {0, 0, 0})->clearColor = Color::black();
    frame();
    const Color overWhite = pixelAt({0.5f, 0.5f, -0.1f});
    EXPECT_NEAR(overWhite.r, 0.5f, 0.05f) << str(overWhite);
    EXPECT_GT(overWhite.b, overWhite.r + 0.05f) << str(overWhite);
    EXPECT_TRUE(near(pixelAt({1.5f, 1.5f, 1.9f}), Color::white())) << "no glass here";
    // A two-sided renderer shows a plane facing away from the camera; otherwise it is culled.
    GameObject* away = addMesh("Away", meshes::plane({1, 1}),
                               std::make_shared<Material>(Color{0, 1, 0, 0.5f}, MaterialKind::Transparent),
                               {-1.5f, -1.5f, -1});
    away->transform().setEulerAngles({-90, 0, 0});
    away->transform().rotate({0, 0, 180});
    ASSERT_GT(away->transform().up().z, 0.99f) << "the plane faces away from the camera";
    frame();
    EXPECT_LT(pixelAt({-1.5f, -1.5f, -1}).g, 0.02f) << "back faces are culled";
    away->getComponent<MeshRenderer>()->twoSided = true;
    frame();
    EXPECT_GT(pixelAt({-1.5f, -1.5f, -1}).g, 0.15f) << str(pixelAt({-1.5f, -1.5f, -1}));
    world->destroy(away);
    // Nothing behind: the glass over the black clear colour is half its own colour.
    world->find("/Back")->setActive(false);
    frame();
    EXPECT_LT(pixelAt({0.5f, 0.5f, -0.1f}).b, 0.55f);
    EXPECT_NEAR(pixelAt({0.5f, 0.5f, -0.1f}).r, 0.0f, 0.02f);
}

TEST_F(SceneRender, RenderersOutsideTheViewAreCulledButStillCastShadowsIntoIt) {
    auto white = std::make_shared<Material>(Color::white(), MaterialKind::Lit);
    addMesh("Ground", meshes::plane({60, 60}), white);
    // A tall wall behind the camera, between the low sun and the ground in view.
    addMesh("Wall", meshes::box({20, 12, 1}), white, {0, 6, -24});
    addMesh("Behind", meshes::box({1, 1, 1}), white, {0, 0.5f, -40});
    Light* sun = addLight({20, 0, 0});
    sun->shadowDistance = 60.0f;
    sun->shadowStrength = 1.0f;
    addCamera({0, 4, -10}, {0, 0, 0});
    frame();
    EXPECT_EQ(rs->stats().culled, 2) << "the wall and the box behind the camera";
    // The wall's shadow is about 33 m long: ground just ahead of the camera lies in it, far ground not.
    const Color near_ = pixelAt({0, 0, -2}), far_ = pixelAt({0, 0, 20});
    EXPECT_LT(near_.r, far_.r * 0.75f) << str(near_) << " vs " << str(far_);
}

TEST_F(SceneRender, EditedMeshIsUploadedOnceAndDrawnWithItsNewShape) {
    GameObject* o = addMesh("Prop", meshes::box({2, 2, 2}, 2, 2, 2),
                            std::make_shared<Material>(Color{1, 1, 1, 1}, MaterialKind::Unlit));
    addCamera({0, 0, -8}, {0, 0, 0})->clearColor = Color::black();
    frame();
    EXPECT_EQ(rs->stats().meshUploads, 1);
    frame();
    EXPECT_EQ(rs->stats().meshUploads, 0) << "unchanged meshes stay on the GPU";
    EXPECT_TRUE(near(pixelAt({1.8f, 0, -1}), Color::black()));
    // Stretch the object's own copy to twice its width.
    Mesh* m = o->getComponent<MeshFilter>()->mesh();
    m->markDynamic();
    for (auto& v : m->editVertices()) v.x *= 2.0f;
    m->markModified();
    frame();
    EXPECT_EQ(rs->stats().meshUploads, 1);
    EXPECT_TRUE(near(pixelAt({1.8f, 0, -1}), Color::white()));
}

TEST_F(SceneRender, TextureOffsetOnBaseMapScrollsTheDrawnTexture) {
    // A plane facing the camera and filling the frame: screen row y shows texture v = (y + 0.5) / height.
    auto mat = std::make_shared<Material>(Color::white(), MaterialKind::Unlit);
    auto tex = Texture::stripes(Color::white(), Color{0.1f, 0.1f, 0.1f, 1}, 4);
    mat->setTexture("_BaseMap", tex);
    const float h = 2.0f, dist = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    GameObject* plane = addMesh("Screen", meshes::plane({h * width / height * 1.5f, h}), mat);
    plane->transform().setEulerAngles({-90, 0, 0});
    ASSERT_LT(plane->transform().up().z, -0.99f) << "the plane faces the camera";
    ASSERT_GT(plane->transform().forward().y, 0.99f) << "texture v runs up the screen";
    Camera* cam = addCamera({0, 0, -dist}, {0, 0, 0});
    cam->fieldOfView = 60.0f;

    auto column = [&] {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(rs->readPixels(rgba));
        std::vector<float> col;
        for (int y = 0; y < height; ++y)
            col.push_back(rgba[(static_cast<size_t>(y) * width + width / 2) * 4] / 255.0f);
        return col;
    };
    auto expectDrawn = [&](Vector2 offset) {
        SCOPED_TRACE(::testing::Message() << "offset (" << offset.x << ", " << offset.y << ")");
        mat->setTextureOffset("_BaseMap", offset);
        EXPECT_EQ(mat->textureOffset("_BaseMap"), offset);
        frame();
        auto col = column();
        int checked = 0, wrong = 0;
        const float band = static_cast<float>(height) / 8.0f;  // 8 bands of the 4-stripe texture
        for (int y = 0; y < height; ++y) {
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) + offset.y;
            float phase = (v - std::floor(v)) * 8.0f;
            if (std::fabs(phase - std::round(phase)) * band < 2.0f) continue;  // skip band edges
            ++checked;
            if (std::fabs(col[static_cast<size_t>(y)] - tex->sample({0.5f, v}).r) > 0.05f) ++wrong;
        }
        EXPECT_GT(checked, height / 2);
        EXPECT_EQ(wrong, 0);
        return col;
    };
    const auto still = expectDrawn({0, 0});
    // Scroll up to (0, 5) in steps: every step shows the texture moved by that offset.
    std::vector<float> quarter;
    for (int k = 1; k <= 40; ++k) {
        auto col = expectDrawn({0, static_cast<float>(k) * 0.125f});
        if (k == 1) quarter = col;
        if (k % 2 != 0) {  // the stripe pattern repeats every quarter of the texture
            EXPECT_NE(col, still) << "step " << k;
        }
    }
    // At (0, 5) the repeating texture has scrolled five whole heights: the still picture again.
    EXPECT_EQ(expectDrawn({0, 5}), still);
    EXPECT_EQ(expectDrawn({0, 5.125f}), quarter);
    // Other property names are not textures of this material: reported, ignored.
    mat->setTextureOffset("_DetailMap", {0, 0.5f});
    EXPECT_EQ(mat->textureOffset("_BaseMap"), (Vector2{0, 5.125f}));
}

// Shadows of closed meshes and sheets. Boxes (mirrored too) and a two-sided sheet cast; a
// one-sided sheet casts only when its face is turned away from the sun, so a ground plane facing
// it fills no shadow-map texels; the classic shadows draw both faces of everything.
TEST_F(SceneRender, OneSidedSheetsCastOnlyFromTheFaceTurnedAwayFromTheLight) {
    struct Case {
        const char* name;
        bool classic;
        Vector3 at;  // over the ground, 3 m up
        bool casts;
    };
    const Case cases[] = {
        {"Box", false, {-8, 3, 0}, true},
        {"MirroredBox", false, {-4, 3, 0}, true},
        {"TwoSidedSheet", false, {0, 3, 0}, true},
        {"SheetFacingTheSun", false, {4, 3, 0}, false},
        {"SheetFacingTheGround", false, {8, 3, 0}, true},
        {"SheetFacingTheSun", true, {4, 3, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.classic ? " (classic shadows)" : ""));
        RenderSettings s;
        if (c.classic) s.classicShadows();
        restart(s);
        auto white = std::make_shared<Material>(Color::white(), MaterialKind::Lit);
        addMesh("Ground", meshes::plane({40, 40}), white);
        GameObject* o = nullptr;
        if (std::string(c.name).find("Sheet") != std::string::npos) {
            o = addMesh(c.name, meshes::plane({2, 2}), white, c.at);
            o->getComponent<MeshRenderer>()->twoSided = std::string(c.name) == "TwoSidedSheet";
            if (std::string(c.name) == "SheetFacingTheGround") o->transform().setEulerAngles({180, 0, 0});
        } else {
            o = addMesh(c.name, meshes::box({2, 0.5f, 2}), white, c.at);
            if (std::string(c.name) == "MirroredBox") o->transform().setLocalScale({-1, 1, 1});
        }
        Light* sun = addLight({90, 0, 0});  // straight down
        sun->shadowStrength = 1.0f;
        addCamera({c.at.x, 12, -6}, {c.at.x, 0, 0});
        frame();
        const Color under = pixelAt({c.at.x, 0, 0}), open = pixelAt({c.at.x, 0, 4});
        if (c.casts)
            EXPECT_LT(under.r, open.r * 0.6f) << str(under) << " under it vs open ground " << str(open);
        else
            EXPECT_TRUE(near(under, open, 0.02f)) << str(under) << " under it vs open ground " << str(open);
    }
}

// The per-case mesh programs draw what the classic one does with the same one-tap shadows:
// lit and unlit materials, a renderer that takes no shadows, a two-sided sheet seen from its
// back, and ground outside the shadow map's box (which must read lit), pixel for pixel up to
// rounding, and at shadow edges (the box maps onto one texel less each side) a few pixels more.
TEST_F(SceneRender, ProgramPerCaseMatchesTheClassicProgram) {
    auto scene = [&](bool classicProgram, std::vector<uint8_t>& rgba) {
        RenderSettings s;
        s.classicProgram = classicProgram;
        restart(s);
        addMesh("Ground", meshes::plane({200, 200}), checkedGround());
        addMesh("Box", meshes::box({2, 2, 2}), std::make_shared<Material>(Color{0.9f, 0.3f, 0.2f, 1}),
                {-3, 1, 4});
        addMesh("Unlit", meshes::box({1, 3, 1}),
                std::make_shared<Material>(Color::blue(), MaterialKind::Unlit), {3, 1.5f, 4});
        GameObject* shy = addMesh("NoShadows", meshes::sphere(1, 16, 12),
                                  std::make_shared<Material>(Color::white()), {0, 1, 8});
        shy->getComponent<MeshRenderer>()->receiveShadows = false;
        GameObject* sheet =
            addMesh("Sheet", meshes::plane({3, 3}), std::make_shared<Material>(Color::green()), {0, 2.5f, 1});
        sheet->getComponent<MeshRenderer>()->twoSided = true;
        sheet->transform().setEulerAngles({-60, 0, 0});  // its back to the camera
        Light* sun = addLight({50, -120, 0});
        sun->shadowStrength = 0.8f;
        sun->shadowDistance = 20;  // the far ground lies outside the shadow map
        addCamera({0, 8, -8}, {0, 0, 12});
        frame();
        ASSERT_TRUE(rs->readPixels(rgba));
    };
    std::vector<uint8_t> variants, classic;
    scene(false, variants);
    scene(true, classic);
    ASSERT_EQ(variants.size(), classic.size());
    const int off = pixelsDiffering(variants, classic, 2), far = pixelsDiffering(variants, classic, 40);
    const int pixels = width * height;
    EXPECT_LT(off, pixels / 100) << off << " of " << pixels << " pixels differ";
    EXPECT_LT(far, pixels / 400) << far << " of " << pixels << " pixels differ by more than a shadow edge";
}

// Flat meshes lit by one term per draw and unbent grids drawn as two triangles change no
// pixel: a textured ground, a tilted decal, a mirrored sheet, subdivided boxes (one dented,
// its bent face drawn as it is) in and out of shadow, drawn both ways.
TEST_F(SceneRender, FlatLightingAndMergedGridsDrawWhatEveryTriangleLitPerPixelDoes) {
    RenderStats seen;
    auto scene = [&](bool faster, std::vector<uint8_t>& rgba) {
        RenderSettings s;
        s.flatLighting = faster;
        s.mergeFlatGrids = faster;
        restart(s);
        addMesh("Ground", meshes::plane({60, 60}), checkedGround());
        GameObject* decal = addMesh("Decal", meshes::plane({4, 3}),
                                    std::make_shared<Material>(Color{0.9f, 0.5f, 0.1f, 1}), {-4, 0.6f, 5});
        decal->transform().setEulerAngles({0, 30, 15});
        GameObject* mirrored = addMesh("Mirrored", meshes::plane({3, 3}),
                                       std::make_shared<Material>(Color{0.2f, 0.4f, 0.9f, 1}), {4, 0.3f, 7});
        mirrored->transform().setLocalScale({-1, 1, 1});
        auto red = std::make_shared<Material>(Color{0.9f, 0.3f, 0.2f, 1});
        addMesh("Box", meshes::box({2, 2, 3}, 4, 4, 6), red, {-2, 1, 2});
        auto dented = meshes::box({2, 2, 2}, 4, 4, 4);
        dented->editVertices()[6].z += 0.3f;  // inside the front face (towards +z)
        dented->markModified();
        dented->recalculateNormals();
        addMesh("Dented", dented, red, {2.5f, 1, 2})->transform().setEulerAngles({0, 180, 0});
        Light* sun = addLight({50, -120, 0});
        sun->shadowStrength = 0.8f;
        addCamera({0, 9, -8}, {0, 0, 4});
        frame();
        seen = rs->stats();
        ASSERT_TRUE(rs->readPixels(rgba));
    };
    std::vector<uint8_t> faster, plain;
    scene(true, faster);
    const RenderStats fast = seen;
    scene(false, plain);
    EXPECT_GE(fast.flatDraws, 3) << "ground, decal and mirrored sheet";
    EXPECT_EQ(fast.mergedDraws, 2) << "the intact box, and the dented one's faces away from the dent";
    EXPECT_EQ(seen.flatDraws, 0);
    EXPECT_EQ(seen.mergedDraws, 0);
    EXPECT_LT(fast.triangles, seen.triangles);
    ASSERT_EQ(faster.size(), plain.size());
    const int off = pixelsDiffering(faster, plain, 2), far = pixelsDiffering(faster, plain, 24);
    const int pixels = width * height;
    EXPECT_LT(off, pixels / 500) << off << " of " << pixels << " pixels differ";
    EXPECT_LT(far, pixels / 2000) << far << " of " << pixels
                                  << " pixels differ by more than rounding at an edge";
}
