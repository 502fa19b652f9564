// Loads a scene of the game's own build list (the shipped content) into a world, with every
// game component registered and a store in place, as the game starts it.
#pragma once

#include "game/registry/AllComponents.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

inline ::testing::AssertionResult loadShippedScene(engine::World& world, const std::string& name) {
    game::registerAllComponents();
    engine::content::setRoot(SD_CONTENT_DIR);
    world.system<engine::PrefsSystem>();
    auto& scenes = world.system<engine::SceneManager>();
    std::string err;
    if (!scenes.loadBuildList(err)) return ::testing::AssertionFailure() << err;
    const int index = scenes.indexOf(name);
    if (index < 0) return ::testing::AssertionFailure() << name << " is not in the build list";
    if (!scenes.loadNow(index, err)) return ::testing::AssertionFailure() << err;
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
