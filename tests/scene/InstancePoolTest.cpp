#include "platform/core/World.h"
#include "platform/scene/Content.h"
#include "platform/scene/InstancePool.h"
#include "platform/scene/JsonView.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "tests/support/TestComponents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using engine::GameObject;
using engine::InstancePool;
using engine::Quaternion;
using engine::Ref;
using engine::SceneLoader;
using engine::TemplateRef;
using engine::Vector3;
using engine::World;
using testing_support::journal;
using testing_support::Linker;
using testing_support::Spy;

namespace {

// Everything a scene can tell about a tree: per object (pre-order) its name, tag, layer,
// active flag and local pose; per component its type, enabled flag and every field as written.
std::string describe(const GameObject& o) {
    nlohmann::json j;
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["layer"] = o.layer();
    j["active"] = o.activeSelf();
    const auto& t = o.transform();
    j["pose"] = {t.localPosition().x, t.localPosition().y, t.localPosition().z, t.localRotation().x,
                 t.localRotation().y, t.localRotation().z, t.localRotation().w, t.localScale().x,
                 t.localScale().y,    t.localScale().z};
    for (const auto& c : o.components()) {
        const engine::ComponentType* type = engine::ComponentRegistry::instance().typeOf(*c);
        nlohmann::json cj;
        cj["type"] = type ? type->name : "?";
        cj["enabled"] = c->enabled();
        if (type)
            for (const auto& f : type->fields)
                if (f.write) cj[f.name] = engine::toJson(f.write(*c));
        j["components"].push_back(cj);
    }
    for (const auto& ch : o.children()) j["children"].push_back(nlohmann::json::parse(describe(*ch)));
    return j.dump();
}

class InstancePoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::registerTestComponents();
        engine::content::setRoot(std::string(SD_TEST_DIR) + "/content");
        std::string err;
        ASSERT_TRUE(world.system<engine::SceneManager>().loadBuildList(err)) << err;
        ASSERT_TRUE(SceneLoader::loadSceneText(
            world, R"({ "name": "S", "objects": [ { "name": "Holder" } ] })", "test.json", err))
            << err;
        journal().clear();
    }
    InstancePool& pool() { return world.system<InstancePool>(); }
    GameObject* spawn() { return pool().instantiate(tpl, at, turn, world.find("/Holder")); }
    // Instantiates and runs a frame; returns the tree's description and the lifecycle calls.
    std::pair<std::string, std::vector<std::string>> firstFrame(GameObject* obj) {
        world.tick(1.0f / 60.0f);
        auto calls = journal();
        journal().clear();
        return {describe(*obj), calls};
    }
    World world;
    TemplateRef tpl{"templates/pooled.json"};
    Vector3 at{4.0f, 0.0f, -2.0f};
    Quaternion turn = Quaternion::euler(0.0f, 45.0f, 0.0f);
};

TEST_F(InstancePoolTest, ARecycledInstanceIsIndistinguishableFromAFreshOne) {
    GameObject* fresh = SceneLoader::instantiate(world, tpl, at, turn, world.find("/Holder"));
    ASSERT_NE(fresh, nullptr);
    const auto [freshTree, freshCalls] = firstFrame(fresh);
    world.destroy(fresh);
    world.tick(1.0f / 60.0f);
    journal().clear();

    GameObject* first = spawn();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(firstFrame(first), std::make_pair(freshTree, freshCalls)) << "a pooled build is a plain build";

    // A life that changes everything a scene or code can change, short of the tree's shape.
    auto* linker = first->getComponent<Linker>();
    auto* spy = first->getComponent<Spy>();
    ASSERT_TRUE(linker && spy);
    linker->offset = {9, 9, 9};
    linker->Fire();  // deactivates Lid
    spy->Ping();
    spy->label = "renamed";
    first->setTag("Used");
    first->setName("Moved");
    first->setLayer(3);
    first->transform().setLocalScale({5, 5, 5});
    first->findChild("Hidden")->setActive(true);
    first->findChild("Inner")->getComponent<Spy>()->setEnabled(false);
    world.destroy(linker);  // a component that removes itself is built anew
    world.tick(1.0f / 60.0f);
    const Ref<GameObject> oldObject(first);
    const Ref<Spy> oldSpy(spy);
    world.destroy(first);
    world.tick(1.0f / 60.0f);
    EXPECT_FALSE(oldObject) << "Refs to a destroyed instance read null, as for any object";
    EXPECT_FALSE(oldSpy);
    EXPECT_EQ(pool().parked(tpl), 1);
    EXPECT_EQ(world.find("/Holder")->children().size(), 0u) << "a kept instance is out of the scene";
    journal().clear();

    GameObject* again = spawn();
    EXPECT_EQ(again, first) << "the kept tree is used again";
    EXPECT_EQ(pool().reused(), 1);
    EXPECT_EQ(pool().parked(tpl), 0);
    EXPECT_EQ(firstFrame(again), std::make_pair(freshTree, freshCalls));
    // Run state that no field shows, and references, are those of a new instance.
    EXPECT_EQ(again->getComponent<Spy>()->pings, 0);
    EXPECT_EQ(again->getComponent<Linker>()->target.get(), again->findChild("Lid"));
    EXPECT_EQ(again->getComponent<Linker>()->spy.get(), again->findChild("Lid")->getComponent<Spy>());
    EXPECT_TRUE(Ref<GameObject>(again)) << "new Refs follow the reused object";
}

TEST_F(InstancePoolTest, AnInstanceWhoseTreeChangedIsFreedAndBuiltAnew) {
    struct Case {
        const char* what;
        void (*change)(World&, GameObject&);
    };
    const Case cases[] = {
        {"a child added", [](World& w, GameObject& o) { w.createObject("Extra", &o); }},
        {"a child destroyed", [](World& w, GameObject& o) { w.destroy(o.findChild("Lid")); }},
        {"a component added", [](World&, GameObject& o) { o.addComponent<Spy>(); }},
    };
    for (const Case& c : cases) {
        GameObject* obj = spawn();
        ASSERT_NE(obj, nullptr) << c.what;
        c.change(world, *obj);
        world.tick(1.0f / 60.0f);
        world.destroy(obj);
        world.tick(1.0f / 60.0f);
        EXPECT_EQ(pool().parked(tpl), 0) << c.what;
        const int built = pool().built();
        GameObject* next = spawn();
        ASSERT_NE(next, nullptr) << c.what;
        EXPECT_EQ(pool().built(), built + 1) << c.what;
        world.destroy(next);
        world.tick(1.0f / 60.0f);
        EXPECT_EQ(pool().parked(tpl), 1) << c.what;
        world.destroy(spawn());  // empties the pool for the next case
        pool().sceneUnloading();
        pool().sceneLoaded();
        world.tick(1.0f / 60.0f);
    }
}

TEST_F(InstancePoolTest, InstancesGoWithTheSceneAndWithTheirParent) {
    GameObject* kept = spawn();
    GameObject* live = spawn();
    ASSERT_TRUE(kept && live);
    world.destroy(kept);
    world.tick(1.0f / 60.0f);
    EXPECT_EQ(pool().parked(tpl), 1);
    // The holder goes with its pooled children: they are freed with it, not kept.
    world.destroy(world.find("/Holder"));
    world.tick(1.0f / 60.0f);
    EXPECT_EQ(pool().parked(tpl), 1);
    GameObject* root = pool().instantiate(tpl);
    ASSERT_EQ(root, kept);
    std::string err;
    ASSERT_TRUE(SceneLoader::loadSceneText(world, R"({ "name": "T", "objects": [] })", "next.json", err))
        << err;
    EXPECT_EQ(pool().parked(tpl), 0) << "a scene change frees the kept instances";
    GameObject* after = pool().instantiate(tpl);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->name(), "Pooled");
}

}  // namespace
