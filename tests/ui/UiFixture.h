// A world with a screen-space canvas at the headless default (540 x 960, so one
// canvas unit is half a pixel) and helpers to add elements and run frames.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace uitest {

struct UiFixture : ::testing::Test {
    engine::World world;
    engine::GameObject* canvasObj = nullptr;
    engine::Canvas* canvas = nullptr;

    void SetUp() override {
        canvasObj = world.createObject("Canvas");
        canvasObj->addComponent<engine::UiRect>();
        canvas = canvasObj->addComponent<engine::Canvas>();
        world.flushStarts();
    }
    engine::UiSystem& ui() { return world.system<engine::UiSystem>(); }
    engine::Input& input() { return world.system<engine::Input>(); }
    void frame() { world.tick(1.0f / 60.0f); }

    // An element with collapsed anchors at 'anchor', placed at 'pos' with 'size' (canvas units).
    engine::GameObject* element(const std::string& name, engine::GameObject* parent, engine::Vector2 pos,
                                engine::Vector2 size, engine::Vector2 anchor = {0.5f, 0.5f}) {
        engine::GameObject* o = world.createObject(name, parent ? parent : canvasObj);
        auto* r = o->addComponent<engine::UiRect>();
        r->anchorMin = r->anchorMax = anchor;
        r->sizeDelta = size;
        r->setAnchoredPosition(pos);
        return o;
    }
    engine::LayoutRect screenRect(const engine::GameObject* o) {
        engine::LayoutRect r;
        EXPECT_TRUE(ui().screenRect(*o, r)) << o->name();
        return r;
    }
};

}  // namespace uitest
