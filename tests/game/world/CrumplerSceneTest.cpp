// Crumplers as a scene file configures them, and a prop rammed through the physics.
#include "game/registry/AllComponents.h"
#include "game/world/Crumpler.h"
#include "game/world/MeshCache.h"
#include "platform/core/World.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Content.h"
#include "platform/scene/JsonView.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using Json = nlohmann::json;
using engine::Vector3;
using engine::World;
using game::Crumpler;

TEST(CrumplerScene, FieldsComeFromTheSceneAndPropsOfOneMeshShareTheCache) {
    game::registerAllComponents();
    World world;
    std::string err;
    const auto doc = Json::parse(R"({ "name": "Yard", "objects": [
        { "name": "Wreck", "components": [
            { "type": "MeshFilter", "mesh": { "primitive": "box", "size": [2, 1, 4], "subdivisions": [3, 2, 6] } },
            { "type": "Crumpler", "Hardness": 2.5, "MaxDeformationRadius": 0.8, "MaxVertexMov": 0.3,
              "RandomFactorDeformation": 0.2, "DeformationsScale": [1, 0.5, 1], "DeformMeshCollider": true,
              "LimitDeformationToMeshBounds": false, "RecalculateNormals": false, "OverrideMaster": true } ] },
        { "name": "Twin", "components": [
            { "type": "MeshFilter", "mesh": { "primitive": "box", "size": [2, 1, 4], "subdivisions": [3, 2, 6] } },
            { "type": "Crumpler", "meshFilter": "/Wreck" } ] },
        { "name": "Third", "components": [
            { "type": "MeshFilter", "mesh": { "primitive": "box", "size": [2, 1, 4], "subdivisions": [3, 2, 6] } },
            { "type": "Crumpler" } ] } ] })");
    ASSERT_TRUE(engine::loadSceneJson(world, doc, "yard.json", err)) << err;
    auto* wreck = world.find("/Wreck")->getComponent<Crumpler>();
    auto* twin = world.find("/Twin")->getComponent<Crumpler>();
    auto* third = world.find("/Third")->getComponent<Crumpler>();
    EXPECT_FLOAT_EQ(wreck->Hardness, 2.5f);
    EXPECT_FLOAT_EQ(wreck->MaxDeformationRadius, 0.8f);
    EXPECT_FLOAT_EQ(wreck->MaxVertexMov, 0.3f);
    EXPECT_FLOAT_EQ(wreck->RandomFactorDeformation, 0.2f);
    EXPECT_EQ(wreck->DeformationsScale, Vector3(1, 0.5f, 1));
    EXPECT_TRUE(wreck->DeformMeshCollider);
    EXPECT_FALSE(wreck->LimitDeformationToMeshBounds);
    EXPECT_FALSE(wreck->RecalculateNormals);
    EXPECT_TRUE(wreck->OverrideMaster);
    EXPECT_EQ(twin->meshFilter.get(), world.find("/Wreck")->getComponent<engine::MeshFilter>())
        << "a configured mesh filter may be on another object";
    EXPECT_EQ(third->meshFilter.get(), world.find("/Third")->getComponent<engine::MeshFilter>());
    // One description, one source mesh, one cache entry; each prop has its own copy.
    EXPECT_EQ(wreck->CacheEntry(), third->CacheEntry());
    EXPECT_NE(wreck->DeformedMesh(), third->DeformedMesh());
    EXPECT_EQ(wreck->DeformedMesh(), twin->DeformedMesh()) << "both deform the mesh of /Wreck";
}

TEST(CrumplerScene, ARammedPropDentsInwardsWhereItWasHit) {
    game::registerAllComponents();
    engine::content::setRoot(SD_CONTENT_DIR);
    World world;
    std::string err;
    ASSERT_TRUE(engine::SceneLoader::loadScene(world, std::string(SD_TEST_DIR) + "/scenes/ram.json", err))
        << err;
    auto* wreck = world.find("/Wreck")->getComponent<Crumpler>();
    ASSERT_NE(wreck, nullptr);
    ASSERT_NE(wreck->DeformedMesh(), nullptr);
    const auto& rest = wreck->CacheEntry()->Vertices;
    // Sixty ticks of 1/60 s give one simulated second, in which the ram has to arrive and the
    // dents have to reach the mesh.
    for (int f = 0; f < 60; ++f) world.tick(1.0f / 60.0f);

    EXPECT_GT(wreck->StructuralDamage(), 0.0f);
    // The ram came along -X into the right side (x = +0.9): the side is pushed in, not out,
    // and only near the hit.
    const auto& shown = wreck->DeformedMesh()->vertices();
    // After a finished tick no dent is pending, so the rendered vertices and the working ones must
    // agree exactly.
    ASSERT_EQ(shown, wreck->DeformedVertices());
    int dented = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        const Vector3 d = shown[i] - rest[i];
        // Exact zero can mark an untouched vertex, because the working copy starts out with the
        // same values as the cache entry.
        if (d.sqrMagnitude() == 0.0f) continue;
        ++dented;
        EXPECT_GT(rest[i].x, 0.0f) << "vertex " << i << " on the far side moved";
        EXPECT_LE(d.x, 1e-6f) << "vertex " << i << " was pushed outwards";
        // The allowed band runs from z = -1.1 to z = 1.9, centred on the hit.
        EXPECT_LT(std::fabs(rest[i].z - 0.4f), 1.5f) << "vertex " << i << " is far from the hit";
    }
    // Without a minimum count, the loop would also pass on a mesh that has no dent at all.
    EXPECT_GT(dented, 10);
}
