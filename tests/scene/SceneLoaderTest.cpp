#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/Content.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "tests/support/TestComponents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using engine::GameObject;
using Json = nlohmann::json;
using engine::SceneLoader;
using engine::World;
using testing_support::journal;
using testing_support::Linker;
using testing_support::Spy;

namespace {

class SceneLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::registerTestComponents();
        engine::content::setRoot(std::string(SD_TEST_DIR) + "/content");
        std::string err;
        ASSERT_TRUE(world.system<engine::SceneManager>().loadBuildList(err)) << err;
        journal().clear();
    }
    bool load(const std::string& text, std::string& err) {
        return SceneLoader::loadSceneText(world, text, "test.json", err);
    }
    World world;
};

TEST_F(SceneLoaderTest, FieldsReferencesAndHooksComeFromSceneData) {
    std::string err;
    // Car refers to Hud, which comes later in the list, so references can be resolved only once
    // the objects exist. "/Hud" starts at the scene root, "./Wheel" at the object that owns the
    // component.
    ASSERT_TRUE(load(R"({ "name": "S", "objects": [
        { "name": "Car", "tag": "Player", "layer": "Props", "position": [1, 2, 3], "rotation": [0, 90, 0],
          "components": [
            { "type": "TestLinker", "target": "./Wheel", "spy": "/Hud", "list": ["/Hud", "./Wheel"],
              "offset": [0.5, 0, -1], "tint": "#FF8000", "mask": ["Ground", "Props"], "prefab": "templates/crate.json",
              "onFire": [ { "target": "/Hud", "call": "Mark", "arg": "boom" },
                          { "target": "/Hud", "component": "TestSpy", "call": "Ping" },
                          { "target": "./Wheel", "call": "SetActive", "arg": false } ] } ],
          "children": [ { "name": "Wheel" } ] },
        { "name": "Hud", "components": [ { "type": "TestSpy", "label": "hud" } ] } ] })",
                     err))
        << err;
    GameObject* car = world.find("/Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->tag(), "Player");
    EXPECT_EQ(car->layer(), 9);
    auto* l = car->getComponent<Linker>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->target.get(), world.find("/Car/Wheel"));
    // The path names an object but the field holds a component, so the reference ends at the Spy
    // found on Hud.
    EXPECT_EQ(l->spy.get(), world.find("/Hud")->getComponent<Spy>());
    ASSERT_EQ(l->list.size(), 2u);
    EXPECT_EQ(l->list[1].get(), world.find("/Car/Wheel"));
    // Ground is layer 8 and Props layer 9, so the mask is 256 + 512 = 768.
    EXPECT_EQ(l->mask.bits, (1u << 8) | (1u << 9));
    // Green is the middle pair of #FF8000: hex 80 is 128, about 0.502 of full.
    EXPECT_FLOAT_EQ(l->tint.g, 128.0f / 255.0f);
    EXPECT_NEAR(car->transform().forward().x, 1.0f, 1e-5f);

    // The three entries cover three kinds of call: a method looked up on the target's components,
    // one on a named component, and SetActive on the object itself.
    l->Fire();
    EXPECT_EQ(testing_support::journalWith("hud.mark").size(), 1u);
    EXPECT_EQ(l->spy->pings, 1);
    EXPECT_FALSE(world.find("/Car/Wheel")->activeSelf());
}

TEST_F(SceneLoaderTest, TemplatesWithOverridesAndRunTimeInstantiation) {
    std::string err;
    ASSERT_TRUE(load(R"({ "name": "S", "objects": [
        { "template": "templates/crate.json", "name": "BigCrate", "position": [5, 0, 0],
          "components": [ { "type": "TestSpy", "label": "big" }, { "type": "TestLinker", "prefab": "templates/crate.json" } ] } ] })",
                     err))
        << err;
    GameObject* big = world.find("/BigCrate");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->tag(), "Prop");  // from the template
    EXPECT_FLOAT_EQ(big->transform().position().x, 5);
    // The instance's TestSpy entry overrides the template's component instead of adding one.
    ASSERT_EQ(big->getComponents<Spy>().size(), 1u);
    EXPECT_EQ(big->getComponent<Spy>()->label, "big");
    ASSERT_NE(world.find("/BigCrate/Lid"), nullptr);

    // Instantiation runs create + activate inside the call; start waits for the next frame.
    journal().clear();
    big->getComponent<Linker>()->Spawn();
    EXPECT_EQ(journal(), (std::vector<std::string>{"crate.create", "crate.activate", "lid.create",
                                                   "lid.activate", "spawned Crate"}));
    world.tick(1.0f / 60);
    EXPECT_EQ(testing_support::journalWith("crate.start").size(), 1u);
    EXPECT_NE(world.find("/BigCrate/Crate/Lid"), nullptr);
}

TEST_F(SceneLoaderTest, CloneCopiesAnObjectBuiltFromSceneData) {
    std::string err;
    ASSERT_TRUE(load(R"({ "name": "S", "objects": [
        { "name": "Proto", "active": false, "components": [ { "type": "TestLinker", "target": "../Other" } ] },
        { "name": "Other" } ] })",
                     err))
        << err;
    GameObject* proto = world.find("/Proto");
    // The position given here is the copy's own, which is why y is 2 below.
    GameObject* copy = SceneLoader::clone(world, *proto, {1, 2, 3}, engine::Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeSelf() == false);  // copies keep the description's active flag
    EXPECT_FLOAT_EQ(copy->transform().position().y, 2);
    // A reference that leaves the copied tree still names what the original named.
    EXPECT_EQ(copy->getComponent<Linker>()->target.get(), world.find("/Other"));
}

struct BadScene {
    const char* what;
    const char* json;
    const char* expect;  // a piece of the first error line
};

TEST_F(SceneLoaderTest, BrokenScenesFailWholeWithFileAndObjectPath) {
    const BadScene cases[] = {
        {"unknown type", R"({"name":"S","objects":[{"name":"A","components":[{"type":"NoSuchThing"}]}]})",
         "test.json: /A: components[0]: unknown component type \"NoSuchThing\""},
        {"unknown field",
         R"({"name":"S","objects":[{"name":"A","components":[{"type":"TestSpy","nope":1}]}]})",
         "test.json: /A/TestSpy.nope: unknown field \"nope\""},
        {"wrong type",
         R"({"name":"S","objects":[{"name":"A","children":[{"name":"B","components":[{"type":"TestSpy","label":5}]}]}]})",
         "test.json: /A/B/TestSpy.label: expected a string, got an integer"},
        {"broken path",
         R"({"name":"S","objects":[{"name":"A","components":[{"type":"TestLinker","target":"/Nowhere"}]}]})",
         "test.json: /A/TestLinker.target: broken reference path \"/Nowhere\""},
        {"component missing",
         R"({"name":"S","objects":[{"name":"A","components":[{"type":"TestLinker","spy":"/A"}]}]})",
         "has no TestSpy"},
        {"hook method",
         R"({"name":"S","objects":[{"name":"A","components":[{"type":"TestLinker","onFire":[{"target":"/A","call":"Nope"}]}]}]})",
         "/A/TestLinker.onFire[0]: no component on \"/A\" has a method \"Nope\""},
        {"unknown key", R"({"name":"S","objects":[{"name":"A","colour":1}]})",
         "/A: unknown object key \"colour\""},
        {"template escape", R"({"name":"S","objects":[{"template":"../secrets.json"}]})",
         "not a path inside the content folder"},
        {"template loop", R"({"name":"S","objects":[{"template":"templates/loop.json"}]})",
         "template cycle: templates/loop.json -> templates/loop.json"},
        {"unknown layer", R"({"name":"S","objects":[{"name":"A","layer":"Lava"}]})",
         "/A.layer: unknown layer"},
    };
    // A good scene first: a failed load must leave it in place.
    std::string err;
    ASSERT_TRUE(load(R"({"name":"Good","objects":[{"name":"Keep"}]})", err)) << err;
    for (const auto& c : cases) {
        err.clear();
        journal().clear();
        EXPECT_FALSE(load(c.json, err)) << c.what;
        std::string first = err.substr(0, err.find('\n'));
        EXPECT_NE(first.find(c.expect), std::string::npos) << c.what << ": " << first;
        EXPECT_NE(world.find("/Keep"), nullptr) << c.what;
        EXPECT_TRUE(journal().empty()) << c.what << ": no component of a broken scene may run";
    }
}

// A name's newline cannot split a load error: each problem is one line, its names escaped,
// and a failed instantiation logs one line per problem.
TEST_F(SceneLoaderTest, ControlCharactersInNamesStayInsideTheirErrorLine) {
    std::string err;
    EXPECT_FALSE(load(R"({"name":"S","objects":[
        {"name":"A\nscrapdash: forged","components":[{"type":"NoSuchThing"}]},
        {"name":"B\t\u001b[31m","components":[{"type":"NoSuchThing"}]}]})",
                      err));
    EXPECT_EQ(err,
              "test.json: /A\\nscrapdash: forged: components[0]: unknown component type \"NoSuchThing\"\n"
              "test.json: /B\\x09\\x1b[31m: components[0]: unknown component type \"NoSuchThing\"");

    engine::log::clearRecent();
    EXPECT_EQ(SceneLoader::instantiate(world, engine::TemplateRef{"templates/broken_names.json"}, nullptr),
              nullptr);
    std::vector<std::string> lines;
    for (const auto& e : engine::log::recent())
        if (e.level == engine::LogLevel::Error) lines.push_back(e.text);
    const std::string head =
        "scene: cannot create \"templates/broken_names.json\": templates/broken_names.json: ";
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  head + "/Lid\\n[error] forged: components[0]: unknown component type \"NoSuchThing\"",
                  head + "/Lid\\n[error] forged/Hinge\\x0d: components[0]: unknown component type "
                         "\"NoSuchThing\""}));
}

TEST_F(SceneLoaderTest, MalformedJsonNamesLineAndColumn) {
    std::string err;
    std::string path = std::string(SD_TEST_DIR) + "/content/scenes/one.json";
    EXPECT_TRUE(SceneLoader::loadScene(world, path, err)) << err;
    // This file is not JSON and fails on its first line. The column depends on its contents, so
    // the expected text stops before the number.
    EXPECT_FALSE(SceneLoader::loadScene(world, std::string(SD_TEST_DIR) + "/CMakeLists.txt", err));
    EXPECT_NE(err.find("CMakeLists.txt: parse error at line 1, column"), std::string::npos) << err;
}

TEST_F(SceneLoaderTest, BuildListLoadsByIndexAtTheEndOfTheFrame) {
    auto& sm = world.system<engine::SceneManager>();
    EXPECT_EQ(sm.indexOf("one"), 0);
    EXPECT_EQ(sm.indexOf("0"), 0);
    EXPECT_EQ(sm.indexOf("7"), -1);
    EXPECT_EQ(engine::layers::indexOf("Props"), 9);
    std::string err;
    ASSERT_TRUE(load(
        R"({"name":"Before","objects":[{"name":"Old","components":[{"type":"TestSpy","label":"old"}]}]})",
        err));
    sm.requestLoad(0);
    EXPECT_NE(world.find("/Old"), nullptr);  // not before the end of the frame
    world.tick(1.0f / 60);
    EXPECT_EQ(world.find("/Old"), nullptr);
    EXPECT_NE(world.find("/Solo"), nullptr);
    EXPECT_EQ(sm.activeSceneIndex(), 0);
    EXPECT_EQ(testing_support::journalWith("old.deactivate").size(), 1u);
}

// A field registered with an alias is one value under two names: scene data may set it by
// either, a lookup by either finds the same field, and a scene giving both is read name first
// (the alias's value is kept).
TEST_F(SceneLoaderTest, AnAliasNamesTheSameField) {
    using testing_support::Ticker;
    const engine::ComponentType* t = engine::ComponentRegistry::instance().find("TestTicker");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->field("interval"), nullptr);
    EXPECT_EQ(t->field("Interval"), t->field("interval"));
    EXPECT_EQ(t->field("INTERVAL"), nullptr) << "only the registered spellings";

    std::string err;
    ASSERT_TRUE(load(R"({ "name": "S", "objects": [
        { "name": "A", "components": [ { "type": "TestTicker", "Interval": 2.5 } ] },
        { "name": "B", "components": [ { "type": "TestTicker", "interval": 1.5 } ] },
        { "name": "C", "components": [ { "type": "TestTicker", "Interval": 4, "interval": 3 } ] } ] })",
                     err))
        << err;
    EXPECT_FLOAT_EQ(world.find("/A")->getComponent<Ticker>()->interval, 2.5f);
    EXPECT_FLOAT_EQ(world.find("/B")->getComponent<Ticker>()->interval, 1.5f);
    EXPECT_FLOAT_EQ(world.find("/C")->getComponent<Ticker>()->interval, 4.0f);

    // A wrong value under the alias is reported under the name the scene used.
    World other;
    EXPECT_FALSE(SceneLoader::loadSceneText(
        other, R"({"name":"S","objects":[{"name":"A","components":[{"type":"TestTicker","Interval":"x"}]}]})",
        "test.json", err));
    EXPECT_NE(err.find("/A/TestTicker.Interval: "), std::string::npos) << err;
}

}  // namespace
