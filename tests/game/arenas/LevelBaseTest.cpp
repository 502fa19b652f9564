// The root objects every level shares (the sun, the following camera, the music) are one
// template each under content/templates/level/: every level of the build list places each of
// them at the root, where hooks and components find them by root path, and no scene keeps an
// inline copy that would drift from the template.
#include "tests/support/ShippedLevels.h"
#include "tests/support/ShippedScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

namespace {

// Template path under content/ -> the name of its root object.
std::map<std::string, std::string> levelBase() {
    std::map<std::string, std::string> base;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(SD_CONTENT_DIR) + "/templates/level")) {
        if (e.path().extension() != ".json") continue;
        const std::string path = "templates/level/" + e.path().filename().string();
        base[path] = testsupport::readContentJson(path).value("name", "");
    }
    return base;
}

TEST(LevelBase, EveryLevelPlacesEachSharedRootFromItsTemplateAndNoSceneCopiesOne) {
    const auto base = levelBase();
    ASSERT_FALSE(base.empty());
    const auto levels = testsupport::shippedLevels();
    ASSERT_FALSE(levels.empty());
    for (const auto& scene : testsupport::shippedSceneFiles()) {
        SCOPED_TRACE(scene.name);
        ASSERT_TRUE(scene.doc.is_object());
        const bool level = std::find(levels.begin(), levels.end(), scene.name) != levels.end();
        std::map<std::string, int> placed;
        for (const auto& o : scene.doc.value("objects", nlohmann::json::array())) {
            const std::string tpl = o.value("template", "");
            if (base.count(tpl)) {
                ++placed[tpl];
                continue;
            }
            for (const auto& [path, root] : base)
                EXPECT_NE(o.value("name", ""), root) << "an inline copy of " << path;
        }
        if (!level) continue;
        for (const auto& [path, root] : base) EXPECT_EQ(placed[path], 1) << path;
        // Loaded, each one stands at its root path.
        engine::World world;
        ASSERT_TRUE(testsupport::loadShippedScene(world, scene.name));
        for (const auto& [path, root] : base) {
            engine::GameObject* o = world.find("/" + root);
            ASSERT_NE(o, nullptr) << root;
            EXPECT_EQ(o->transform().parent(), nullptr) << root;
        }
    }
}

}  // namespace
