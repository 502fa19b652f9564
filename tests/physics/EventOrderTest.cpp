// A step's zone and contact events come in the order of the pairs' colliders' creation, whatever
// the broadphase's or a hash table's order, so a replay never depends on either.
#include "tests/physics/PhysicsFixture.h"

#include <string>

namespace physics_test {
namespace {

constexpr int kCount = 12;
// Places the i-th object created at a scrambled slot, so space and creation order disagree.
float slotX(int i) {
    return static_cast<float>((i * 7) % kCount) - kCount / 2.0f;
}

class EventOrderTest : public PhysicsTest {
  protected:
    std::vector<std::string> names(const std::string& kind, const std::string& receiver) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.kind == kind && e.receiver == receiver) out.push_back(e.other);
        return out;
    }
    static std::vector<std::string> created(const std::string& prefix) {
        std::vector<std::string> out;
        for (int i = 0; i < kCount; ++i) out.push_back(prefix + std::to_string(i));
        return out;
    }
};

TEST_F(EventOrderTest, ZoneEntersAndExitsOfOneStepComeInCreationOrder) {
    GameObject* car = box("Car", {100, 1, 0}, {kCount + 2.0f, 1, 1}, 1.0f);
    car->getComponent<Rigidbody>()->setUseGravity(false);
    spy(car);
    for (int i = 0; i < kCount; ++i) {
        GameObject* z = box("Zone" + std::to_string(i), {slotX(i), 1, 0}, {0.8f, 2, 2});
        z->getComponent<BoxCollider>()->setIsTrigger(true);
    }
    step();
    car->transform().setPosition({0, 1, 0});  // into every zone at once
    step(2);
    EXPECT_EQ(names("enter", "Car"), created("Zone"));
    car->transform().setPosition({100, 1, 0});  // out of every zone at once
    step();
    EXPECT_EQ(names("exit", "Car"), created("Zone"));
}

TEST_F(EventOrderTest, ContactBeginsAndEndsOfOneStepComeInCreationOrder) {
    for (int i = 0; i < kCount; ++i) box("Post" + std::to_string(i), {slotX(i), 0.5f, 0}, {0.8f, 1, 2});
    GameObject* plank = box("Plank", {0, 1.26f, 0}, {kCount + 2.0f, 0.5f, 1}, 5.0f);
    spy(plank);
    step(10);
    EXPECT_EQ(names("begin", "Plank"), created("Post"));
    plank->transform().setPosition({0, 20, 0});
    plank->getComponent<Rigidbody>()->setVelocity({0, 0, 0});
    step();
    EXPECT_EQ(names("end", "Plank"), created("Post"));
}

}  // namespace
}  // namespace physics_test
