// The registry as text (scrapdash --list-components, docs/COMPONENTS.md): types sorted by
// name, the engine calls each type overrides (an inherited one included), the defaults a new
// component has, read-only values without one, a field's other names, methods with their
// argument types.
#include "platform/scene/ComponentListing.h"
#include "platform/scene/Registry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ListedPlain : public engine::Component {
  public:
    float speed = 2.5f;
    std::string label = "say \"hi\"";
    int hits() const { return hits_; }
    void Go() {}
    void Aim(float) {}

  private:
    int hits_ = 7;
};

class ListedBase : public engine::Component {
  public:
    void onFrame() override {}
    void onZoneEnter(engine::Collider&) override {}
};

class ListedDerived : public ListedBase {
  public:
    bool armed = true;
    void onStart() override {}
    void onContactBegin(const engine::Collision&) override {}
};

class ListedBare : public engine::Component {};

TEST(ComponentListing, ListsTypesByNameWithOrderHooksDefaultsAndMethods) {
    engine::ComponentRegistry registry;
    registry.add<ListedDerived>("Zeta").order(-20).field("armed", &ListedDerived::armed);
    registry.add<ListedBare>("lower");
    registry.add<ListedPlain>("Alpha")
        .field("speed", &ListedPlain::speed)
        .alias("Speed")
        .field("label", &ListedPlain::label)
        .readonly("hits", &ListedPlain::hits)
        .alias("Hits")
        .method("Go", &ListedPlain::Go)
        .method("Aim", &ListedPlain::Aim);

    EXPECT_EQ(engine::listComponents(registry),
              "type Alpha order 0\n"
              "  field speed: float = 2.5\n"
              "    alias Speed\n"
              "  field label: string = \"say \\\"hi\\\"\"\n"
              "  readonly hits: int\n"
              "    alias Hits\n"
              "  method Go()\n"
              "  method Aim(float)\n"
              "type Zeta order -20\n"
              "  hooks onStart onFrame onZoneEnter onContactBegin\n"
              "  field armed: bool = true\n"
              "type lower order 0\n");
}

TEST(ComponentListing, DefaultsAreThoseOfANewComponentNotOfOneInUse) {
    engine::ComponentRegistry registry;
    registry.add<ListedPlain>("Alpha").field("speed", &ListedPlain::speed);
    const std::string before = engine::listComponents(registry);
    auto used = registry.find("Alpha")->create();
    static_cast<ListedPlain&>(*used).speed = 9.0f;
    EXPECT_EQ(engine::listComponents(registry), before);
    EXPECT_NE(before.find("speed: float = 2.5"), std::string::npos) << before;
}

}  // namespace
