// Crumplers as a scene file configures them.
#include "game/registry/AllComponents.h"
#include "game/world/Crumpler.h"
#include "game/world/MeshCache.h"
#include "platform/core/World.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

using engine::Json;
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
    ASSERT_TRUE(engine::SceneLoader::loadScene(world, doc, "yard.json", err)) << err;
    auto* wreck = world.find("/Wreck")->getComponent<Crumpler>();
    auto* twin = world.find("/Twin")->getComponent<Crumpler>();
    auto* third = world.find("/Third")->getComponent<Crumpler>();
    EXPECT_FLOAT_EQ(wreck->Hardness, 2.5f);
    EXPECT_FLOAT_EQ(wreck->MaxDeformationRadius, 0.8f);
    EXPECT_FLOAT_EQ(wreck->MaxVertexMov, 0.3f);
    EXPECT_FLOAT_EQ(wreck->RandomFactorDeformation, 0.2f);
    EXPECT_EQ(wreck->DeformationsScale, engine::Vector3(1, 0.5f, 1));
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
