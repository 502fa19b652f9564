// Denting allocates nothing once a prop is set up: the wheels call Deform on every
// physics step while they grind.
#include "game/world/Crumpler.h"
#include "platform/core/World.h"
#include "platform/mesh/MeshBuilder.h"
#include "platform/mesh/MeshFilter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Counts every allocation of this test binary. (The replaced pair allocates with malloc
// and frees with free; the compiler cannot see that they match.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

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
    const long before = allocations.load();
    for (int i = 0; i < 50; ++i)
        c->Deform({0.3f * static_cast<float>(i % 3), 0.6f, 1.8f}, {0.1f, -0.2f, -0.3f});
    const long during = allocations.load() - before;
    EXPECT_GT(c->DeformedVerticesIndex().size(), 0u) << "the dents moved vertices";
    EXPECT_EQ(during, 0) << "Deform allocated";
}

}  // namespace
