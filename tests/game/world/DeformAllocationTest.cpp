// Denting allocates nothing once a prop is set up: the wheels call Deform on every
// physics step while they grind.
#include "game/world/Crumpler.h"
#include "platform/core/HeapCount.h"
#include "platform/core/World.h"
#include "platform/mesh/MeshBuilder.h"
#include "platform/mesh/MeshFilter.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The stage logic belongs to the props code; here it does nothing so only the dent is measured.
class QuietCrumpler : public game::Crumpler {
  public:
    void GivePlayerMoney() override {}
};

TEST(DeformAllocation, RepeatedDentsInAFrameAllocateNothing) {
    engine::World world;
    engine::CarBodyShape shape;
    shape.subdivisions = 8;
    auto* obj = world.createObject("Prop");
    obj->addComponent<engine::MeshFilter>()->setSharedMesh(engine::meshes::carBody(shape));
    auto* c = obj->addComponent<QuietCrumpler>();
    c->MaxVertexMov = 0.3f;
    c->RandomFactorDeformation = 0.5f;
    c->DeformationsScale = {1, 0.5f, 1};
    obj->transform().setLocalEulerAngles({0, 30, 0});

    c->Deform({0, 0.5f, 2}, {0, -0.2f, -0.3f});  // requests the frame's update
    world.tick(1.0f / 60.0f);
    c->Deform({0, 0.5f, 2}, {0, -0.2f, -0.3f});
    const uint64_t before = engine::heapAllocations();
    for (int i = 0; i < 50; ++i)
        c->Deform({0.3f * static_cast<float>(i % 3), 0.6f, 1.8f}, {0.1f, -0.2f, -0.3f});
    const uint64_t during = engine::heapAllocations() - before;
    EXPECT_GT(c->DeformedVerticesIndex().size(), 0u) << "the dents moved vertices";
    EXPECT_EQ(during, 0u) << "Deform allocated";
}

}  // namespace
