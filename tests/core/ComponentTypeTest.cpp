// Component lookups by type id give dynamic_cast's answers, through inheritance, a base
// that is not first in the layout, and interfaces outside the component tree.
#include "platform/core/World.h"

#include <gtest/gtest.h>

namespace {

using engine::Component;
using engine::GameObject;

struct Part : Component {};
struct Wheel : Part {};
struct Spare : Component {};
struct Tagged {
    virtual ~Tagged() = default;
    int tagValue = 7;
};
// Component is not this type's first base, so a cast must move the pointer.
struct TaggedPart : Tagged, Part {};

template <class T>
void expectSameAsDynamicCast(const GameObject& o, const char* what) {
    for (const auto& c : o.components()) {
        T* expected = dynamic_cast<T*>(c.get());
        EXPECT_EQ(c->as<T>(), expected) << what << " on component " << c->typeName();
        EXPECT_EQ(c->as<T>(), expected) << what << " asked again, on " << c->typeName();
    }
}

TEST(ComponentType, LookupsAgreeWithDynamicCast) {
    engine::World world;
    GameObject* o = world.createObject("O");
    auto* wheel = o->addComponent<Wheel>();
    auto* spare = o->addComponent<Spare>();
    auto* tagged = o->addComponent<TaggedPart>();
    auto* part = o->addComponent<Part>();

    // Asked in an order where the derived type is learned before its base and the other way round.
    expectSameAsDynamicCast<Wheel>(*o, "Wheel");
    expectSameAsDynamicCast<Part>(*o, "Part");
    expectSameAsDynamicCast<TaggedPart>(*o, "TaggedPart");
    expectSameAsDynamicCast<Spare>(*o, "Spare");
    expectSameAsDynamicCast<Tagged>(*o, "Tagged");
    expectSameAsDynamicCast<const Part>(*o, "const Part");

    EXPECT_EQ(o->getComponent<Part>(), wheel);  // first in order, through inheritance
    EXPECT_EQ(o->getComponent<Spare>(), spare);
    EXPECT_EQ(o->getComponent<TaggedPart>(), tagged);
    EXPECT_EQ(o->getComponent<Tagged>()->tagValue, 7);
    EXPECT_EQ(static_cast<void*>(o->getComponent<TaggedPart>()), static_cast<void*>(tagged));
    const std::vector<Part*> parts = o->getComponents<Part>();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], wheel);
    EXPECT_EQ(parts[1], static_cast<Part*>(tagged));  // the Part inside, not the object's start
    EXPECT_EQ(parts[2], part);
}

TEST(ComponentType, OneIdPerConcreteType) {
    engine::World world;
    GameObject* a = world.createObject("A");
    GameObject* b = world.createObject("B");
    Component* w1 = a->addComponent<Wheel>();
    Component* w2 = b->addComponent<Wheel>();
    Component* p = b->addComponent<Part>();
    EXPECT_EQ(w1->typeId(), w2->typeId());
    EXPECT_NE(w1->typeId(), p->typeId());
    EXPECT_NE(w1->typeId(), 0u);
}

}  // namespace
