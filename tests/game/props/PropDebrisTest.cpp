// Every shipped prop kind, ground down by one wheel, throws pieces of itself at each stage it
// pays: two debris systems in colours of its own palette (its body's and a trim's), with more
// pieces at each stage than just before it was paid.
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "tests/game/props/PropFixture.h"
#include "tests/game/props/PropGrinder.h"
#include "tests/game/props/ShippedKinds.h"

#include <cmath>
#include <string>
#include <vector>

namespace props_test {
namespace {

// Remembers the debris alive at the end of the last two frames: the grinder pays between
// frames, so at a payment 'before' holds the count of the frame before it.
class DebrisProbe : public engine::Component {
  public:
    std::vector<engine::ParticleSystem*> systems;
    std::vector<int> before, latest;
    void onLateFrame() override {
        before = latest;
        latest.clear();
        for (auto* s : systems) latest.push_back(s->particleCount());
    }
};

bool sameColour(const engine::Color& a, const engine::Color& b) {
    return std::fabs(a.r - b.r) < 0.003f && std::fabs(a.g - b.g) < 0.003f && std::fabs(a.b - b.b) < 0.003f;
}

class PropDebris : public PropYard, public ::testing::WithParamInterface<std::string> {};

TEST_P(PropDebris, EachStageThrowsPiecesInThePropsOwnColours) {
    ASSERT_TRUE(loadTemplate("templates/props/" + GetParam() + ".json"));
    auto* renderer = world.find("/Yard/Prop/Body")->getComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    const auto palette = renderer->sharedMaterial()->texture("_BaseMap");
    ASSERT_NE(palette, nullptr);

    auto* probe = world.createObject("Probe")->addComponent<DebrisProbe>();
    std::vector<engine::Color> colours;
    for (const char* name : {"Debris", "DebrisTrim"}) {
        engine::GameObject* o = propObject->findChild(name);
        ASSERT_NE(o, nullptr) << name;
        auto* ps = o->getComponent<engine::ParticleSystem>();
        ASSERT_NE(ps, nullptr) << name;
        probe->systems.push_back(ps);
        // Its colour is one of the prop's own, from start to end.
        bool own = false;
        for (int x = 0; x < palette->width(); ++x) own = own || sameColour(ps->color, palette->pixel(x, 0));
        EXPECT_TRUE(own) << name << " is not in the prop's palette";
        EXPECT_TRUE(sameColour(ps->color, ps->endColor)) << name;
        colours.push_back(ps->color);
    }
    EXPECT_FALSE(sameColour(colours[0], colours[1])) << "the trim's pieces look like the body's";

    int stagesSeen = 0;
    const Grinding g = grindInPasses(rig(), 40.0f, [&](int payment) {
        ++stagesSeen;
        ASSERT_EQ(probe->before.size(), probe->systems.size());
        for (size_t i = 0; i < probe->systems.size(); ++i)
            EXPECT_GT(probe->systems[i]->particleCount(), probe->before[i])
                << "no debris at payment " << payment << " from system " << i;
    });
    EXPECT_EQ(g.payments, 3);
    EXPECT_EQ(stagesSeen, 3);
}

INSTANTIATE_TEST_SUITE_P(Templates, PropDebris, ::testing::ValuesIn(shippedKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace props_test
