// A RenderFixture holding the game, for pictures of game scenes: every component type
// registered, the content folder set, an in-memory store and the build list's layer names.
#pragma once

#include "game/registry/AllComponents.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"
#include "tests/render/RenderFixture.h"

#include <gtest/gtest.h>

#include <string>

class GameShotFixture : public RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (IsSkipped()) return;
        game::registerAllComponents();
        engine::content::setRoot(SD_CONTENT_DIR);
        world->system<engine::PrefsSystem>();  // in memory
        std::string err;
        ASSERT_TRUE(world->system<engine::SceneManager>().loadBuildList(err)) << err;  // layer names
    }
};
