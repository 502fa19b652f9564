#include "platform/core/World.h"
#include "platform/mesh/MeshBuilder.h"
#include "platform/mesh/MeshFilter.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(MeshFilter, OwnCopyOnFirstAccessIsRenderedAndLeavesTheSharedMeshAlone) {
    World world;
    auto shared = meshes::box({1, 1, 1});
    auto* a = world.createObject("A")->addComponent<MeshFilter>();
    auto* b = world.createObject("B")->addComponent<MeshFilter>();
    a->setSharedMesh(shared);
    b->setSharedMesh(shared);
    EXPECT_FALSE(a->hasOwnMesh());
    EXPECT_EQ(a->renderMesh(), shared);

    Mesh* own = a->mesh();
    EXPECT_EQ(a->mesh(), own) << "the copy is made once";
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(a->renderMesh().get(), own);
    EXPECT_EQ(own->vertices(), shared->vertices());

    const Vector3 before = shared->vertices()[0];
    own->editVertices()[0] = {5, 5, 5};
    own->markModified();
    EXPECT_EQ(shared->vertices()[0], before);
    EXPECT_EQ(b->renderMesh(), shared) << "other objects keep drawing the shared mesh";

    // A new shared mesh replaces the copy.
    a->setSharedMesh(meshes::sphere(1.0f));
    EXPECT_FALSE(a->hasOwnMesh());
    EXPECT_EQ(a->renderMesh()->name(), "sphere");
}

TEST(MeshFilter, WithoutSharedMeshTheCopyIsAnEmptyMeshAndSetMeshIsRenderedAsIs) {
    World world;
    auto* f = world.createObject("A")->addComponent<MeshFilter>();
    EXPECT_EQ(f->renderMesh(), nullptr);
    ASSERT_NE(f->mesh(), nullptr);
    EXPECT_EQ(f->mesh()->vertexCount(), 0);
    auto m = std::make_shared<Mesh>("cone");
    f->setMesh(m);
    EXPECT_EQ(f->renderMesh(), m);
    EXPECT_EQ(f->mesh(), m.get());
}

TEST(Mesh, ClearEmptiesEverythingAndBumpsTheVersion) {
    auto m = meshes::box({1, 1, 1});
    const auto v = m->version();
    m->clear();
    EXPECT_EQ(m->vertexCount(), 0);
    EXPECT_TRUE(m->triangles().empty());
    EXPECT_TRUE(m->normals().empty());
    EXPECT_TRUE(m->uvs().empty());
    EXPECT_GT(m->version(), v);
}
