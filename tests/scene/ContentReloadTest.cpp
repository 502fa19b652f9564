// Live reload's engine half: the watcher reports an edit once it has settled, and a reload
// reads the templates again, or, when the new files do not load, keeps the scene and the
// templates it was built from.
#include "platform/core/World.h"
#include "platform/scene/Content.h"
#include "platform/scene/ContentWatcher.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TemplateRef.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestComponents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::ContentWatcher;
using Paths = std::vector<std::string>;

namespace {

void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

TEST(ContentWatcher, ReportsEachChangeOnceItHasSettled) {
    testing_support::ScratchDir dir("watcher");
    const fs::path root = dir.path();
    writeFile(root / "scenes/a.json", "{}");
    writeFile(root / "templates/gone.json", "{}");
    writeFile(root / "notes.txt", "x");
    ContentWatcher w(root.string());
    const double step = ContentWatcher::kPollSeconds;
    double t = 0.0;
    EXPECT_EQ(w.poll(t), Paths{});  // what was there at the start is not a change

    writeFile(root / "scenes/a.json", "{ }");
    writeFile(root / "sounds/new.json", "{}");
    fs::remove(root / "templates/gone.json");
    writeFile(root / "notes.txt", "edited");   // not content the game reads
    EXPECT_EQ(w.poll(t += step), Paths{});     // seen, but it may still be being written
    EXPECT_EQ(w.poll(t + step / 2), Paths{});  // between polls nothing is listed
    EXPECT_EQ(w.poll(t += step), (Paths{"scenes/a.json", "sounds/new.json", "templates/gone.json"}));
    EXPECT_EQ(w.poll(t += step), Paths{});  // reported once

    // A file written again before it settles is reported when it stops changing.
    writeFile(root / "scenes/a.json", "{  }");
    EXPECT_EQ(w.poll(t += step), Paths{});
    writeFile(root / "scenes/a.json", "{   }");
    EXPECT_EQ(w.poll(t += step), Paths{});
    EXPECT_EQ(w.poll(t += step), Paths{"scenes/a.json"});
}

TEST(ContentWatcher, AMissingFolderIsEmptyUntilItAppears) {
    testing_support::ScratchDir dir("watcher-missing");
    const fs::path root = fs::path(dir.path()) / "content";
    ContentWatcher w(root.string());
    EXPECT_EQ(w.poll(0.0), Paths{});
    writeFile(root / "build.json", "{}");
    EXPECT_EQ(w.poll(1.0), Paths{});
    EXPECT_EQ(w.poll(2.0), Paths{"build.json"});
}

// A scene of one object built from a template, in a scratch content folder.
class ReloadScene : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::registerTestComponents();
        ASSERT_FALSE(dir.path().empty());
        engine::content::setRoot(dir.path());
        engine::SceneLoader::clearTemplateCache();
        writeFile(root() / "build.json", R"({ "scenes": [ { "name": "s", "file": "scenes/s.json" } ] })");
        writeFile(root() / "scenes/s.json",
                  R"({ "name": "S", "objects": [ { "template": "templates/t.json" } ] })");
        marker("[1, 0, 0]");
        std::string err;
        ASSERT_TRUE(scenes().loadBuildList(err)) << err;
        ASSERT_TRUE(scenes().loadNow(0, err)) << err;
    }
    void TearDown() override {
        engine::SceneLoader::clearTemplateCache();
        engine::content::setRoot(SD_CONTENT_DIR);
    }
    fs::path root() const { return dir.path(); }
    void marker(const std::string& position) {
        writeFile(root() / "templates/t.json", R"({ "name": "T", "position": )" + position + "}");
    }
    engine::SceneManager& scenes() { return world.system<engine::SceneManager>(); }
    float markerX() {
        engine::GameObject* t = world.find("/T");
        return t ? t->transform().position().x : -1.0f;
    }
    float instanceX() {
        engine::TemplateRef ref;
        ref.path = "templates/t.json";
        engine::GameObject* g = engine::SceneLoader::instantiate(world, ref);
        return g ? g->transform().position().x : -1.0f;
    }

    testing_support::ScratchDir dir{"reload-scene"};
    engine::World world;
};

TEST_F(ReloadScene, ReadsTemplatesAgainAndKeepsTheOldOnesWhenTheNewFilesFail) {
    std::string err;
    marker("[2, 0, 0]");
    ASSERT_TRUE(scenes().loadNow(0, err)) << err;
    EXPECT_EQ(markerX(), 1.0f);  // an ordinary load builds the template it read before
    ASSERT_TRUE(scenes().reloadActive(err)) << err;
    EXPECT_EQ(markerX(), 2.0f);
    EXPECT_EQ(instanceX(), 2.0f);

    // The template broken: the scene stays, and what it instantiates is built as before.
    marker("[3, 0, \"z\"]");
    EXPECT_FALSE(scenes().reloadActive(err));
    EXPECT_NE(err.find("templates/t.json"), std::string::npos) << err;
    EXPECT_EQ(markerX(), 2.0f);
    EXPECT_EQ(instanceX(), 2.0f);
    EXPECT_EQ(scenes().activeSceneName(), "s");

    marker("[3, 0, 0]");
    ASSERT_TRUE(scenes().reloadActive(err)) << err;
    EXPECT_EQ(markerX(), 3.0f);
}

TEST(ReloadSceneWithout, AScenePlaysNoneIsRunning) {
    engine::World world;
    std::string err;
    EXPECT_FALSE(world.system<engine::SceneManager>().reloadActive(err));
    EXPECT_EQ(err, "no scene is running");
}

}  // namespace
