#include "platform/mesh/MeshCodec.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/scene/JsonView.h"
#include "platform/scene/Registry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using Json = nlohmann::json;

namespace {
std::shared_ptr<Mesh> read(const char* text, LoadContext& ctx) {
    std::shared_ptr<Mesh> m;
    FieldCodec<std::shared_ptr<Mesh>>::read(viewOf(Json::parse(text)), m, ctx);
    return m;
}
}  // namespace

TEST(MeshCodec, PrimitivesFromSceneDataAreSharedPerDescription) {
    LoadContext ctx;
    auto a = read(R"({"primitive": "box", "size": [2, 1, 4], "subdivisions": [2, 1, 4]})", ctx);
    auto b = read(R"({"primitive": "box", "size": [2, 1, 4], "subdivisions": [2, 1, 4]})", ctx);
    auto c = read(R"({"primitive": "box", "size": [2, 1, 4], "subdivisions": 3})", ctx);
    ASSERT_TRUE(ctx.ok()) << ctx.errors.front();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a->triangles().size() / 3, 4u * (2 * 1 + 1 * 4 + 2 * 4));
    EXPECT_FLOAT_EQ(a->bounds().size().z, 4.0f);

    const char* kinds[] = {
        R"({"primitive": "plane", "size": [40, 40]})",
        R"({"primitive": "cylinder", "radius": 0.4, "height": 0.3, "segments": 16})",
        R"({"primitive": "sphere", "radius": 1})",
        R"({"primitive": "capsule", "radius": 0.3, "height": 1.8})",
        R"({"primitive": "wedge", "size": [3, 1, 4]})",
        R"({"primitive": "car", "size": [1.8, 1.4, 4], "subdivisions": 3})",
        R"({"vertices": [[0,0,0],[0,0,1],[1,0,0]], "triangles": [0, 1, 2], "name": "tri"})",
        R"({"primitive": "cylinder", "radius": 0.4, "height": 1, "segments": 8, "rings": 4})",
        R"({"primitive": "compound", "slots": 2, "parts": [{"primitive": "box", "slot": 1},
            {"primitive": "cylinder", "position": [0, 1, 0], "rotation": [0, 0, 90]}]})",
    };
    for (const char* k : kinds) {
        SCOPED_TRACE(k);
        auto m = read(k, ctx);
        ASSERT_TRUE(ctx.ok()) << ctx.errors.front();
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(m->triangles().empty());
    }
    // A compound's parts take the centres of their palette cells as UVs.
    auto two = read(R"({"primitive": "compound", "slots": 4, "parts": [{"primitive": "box", "slot": 3},
                        {"primitive": "box", "slot": 0, "position": [0, 2, 0]}]})",
                    ctx);
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->vertexCount(), 48);
    EXPECT_FLOAT_EQ(two->uvs().front().x, 0.875f);
    EXPECT_FLOAT_EQ(two->uvs().back().x, 0.125f);
    EXPECT_NEAR(two->bounds().max().y, 2.5f, 1e-5f);
    auto moved = read(R"({"primitive": "box", "center": [0, 0.5, 0]})", ctx);
    EXPECT_NEAR(moved->bounds().min().y, 0.0f, 1e-6f);
    EXPECT_EQ(read("null", ctx), nullptr);
    EXPECT_TRUE(ctx.ok());
}

TEST(MeshCodec, BadDescriptionsAreLoadErrors) {
    const char* bad[] = {
        R"("box")",
        R"({"primitive": "torus"})",
        R"({"size": [1, 1, 1]})",
        R"({"primitive": "box", "size": [1, -1, 1]})",
        R"({"primitive": "box", "subdivisions": 0})",
        R"({"primitive": "box", "subdivisions": [1, 2]})",
        R"({"primitive": "box", "colour": "red"})",
        R"({"primitive": "sphere", "radius": "big"})",
        R"({"primitive": "cylinder", "segments": 2})",
        R"({"primitive": "car", "hood": 0.6, "trunk": 0.5})",
        R"({"vertices": [[0,0,0],[1,0,0]], "triangles": [0, 1, 2]})",
        R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1]})",
        R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 2], "uvs": [[0,0]]})",
        R"({"primitive": "compound", "slots": 2})",
        R"({"primitive": "compound", "parts": []})",
        R"({"primitive": "compound", "slots": 2, "parts": [{"primitive": "box", "slot": 2}]})",
        R"({"primitive": "compound", "parts": [{"primitive": "box", "slot": -1}]})",
        R"({"primitive": "compound", "parts": [{"primitive": "box", "spin": 1}]})",
        R"({"primitive": "compound", "parts": [{"primitive": "compound", "parts": [{"primitive": "box"}]}]})",
        R"({"primitive": "compound", "parts": [3]})",
        R"({"primitive": "compound", "parts": [{"primitive": "box", "position": "here"}]})",
    };
    for (const char* b : bad) {
        SCOPED_TRACE(b);
        LoadContext ctx;
        ctx.file = "scene.json";
        ctx.where = "/Prop/MeshFilter.mesh";
        EXPECT_EQ(read(b, ctx), nullptr);
        ASSERT_FALSE(ctx.ok());
        EXPECT_NE(ctx.errors.front().find("/Prop/MeshFilter.mesh"), std::string::npos) << ctx.errors.front();
    }
}

TEST(MeshCodec, MeshFilterFieldIsRegistered) {
    ComponentRegistry& r = ComponentRegistry::instance();
    registerMeshComponents(r);
    const ComponentType* t = r.find("MeshFilter");
    ASSERT_NE(t, nullptr);
    const FieldInfo* f = t->field("mesh");
    ASSERT_NE(f, nullptr);
    MeshFilter filter;
    LoadContext ctx;
    f->read(filter, viewOf(Json::parse(R"({"primitive": "sphere", "radius": 2})")), ctx);
    ASSERT_TRUE(ctx.ok());
    ASSERT_NE(filter.sharedMesh(), nullptr);
    EXPECT_NEAR(filter.sharedMesh()->bounds().size().y, 4.0f, 1e-3f);
    EXPECT_EQ(toJson(f->write(filter))["name"], "sphere");
}
