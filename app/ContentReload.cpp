#include "app/ContentReload.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

#include <algorithm>

namespace app {

namespace {

bool under(const std::string& path, const char* folder) {
    return path.rfind(folder, 0) == 0;
}

// A child across its parent's width less margins, 'top' to 'top' + 'height' canvas units down.
engine::GameObject* band(engine::World& world, const char* name, engine::GameObject* parent, float top,
                         float height) {
    engine::GameObject* o = world.createObject(name, parent);
    auto* r = o->addComponent<engine::UiRect>();
    r->anchorMin = {0.0f, 1.0f};
    r->anchorMax = {1.0f, 1.0f};
    r->pivot = {0.5f, 1.0f};
    r->sizeDelta = {-48.0f, height};
    r->setAnchoredPosition({0.0f, -top});
    return o;
}

}  // namespace

ContentReload::ContentReload(engine::World& world) : world_(world), watcher_(engine::content::root()) {}

void ContentReload::betweenFrames(double now) {
    const std::vector<std::string> changed = watcher_.poll(now);
    if (!changed.empty()) reload(changed);
}

bool ContentReload::reload(const std::vector<std::string>& changed) {
    bool scenes = false, sounds = false;
    for (const auto& f : changed) {
        sounds = sounds || under(f, "sounds/");
        scenes = scenes || under(f, "scenes/") || under(f, "templates/");
    }
    if (!scenes && !sounds) return true;  // the build list and the rest are read at start only
    engine::log::info("content: ", changed.front(), changed.size() > 1 ? " and others" : "",
                      " changed: reloading \"", world_.system<engine::SceneManager>().activeSceneName(),
                      "\"");
    std::string error;
    // The sounds first: the scene's sound names are checked against the new ones.
    if (sounds && !world_.system<engine::AudioMixer>().reloadSounds(error)) {
        engine::log::errorPerLine("content: ", error);
        showError(error);
        return false;
    }
    if (!world_.system<engine::SceneManager>().reloadActive(error)) {
        engine::log::errorPerLine("content: ", error);
        showError(error);
        return false;
    }
    engine::log::info("content: reloaded \"", world_.system<engine::SceneManager>().activeSceneName(), "\"");
    return true;
}

void ContentReload::showError(const std::string& error) {
    // One panel: a second error replaces the first's.
    if (engine::GameObject* shown = world_.find(kPanel)) world_.destroy(shown);
    // Tall enough for the message as it wraps (about 56 characters a line at this size).
    size_t lines = 0, length = 0;
    for (size_t i = 0; i <= error.size(); ++i) {
        if (i < error.size() && error[i] != '\n') {
            ++length;
            continue;
        }
        lines += 1 + length / 56;
        length = 0;
    }
    const float message = std::min(40.0f * static_cast<float>(lines) + 16.0f, 1400.0f);

    engine::GameObject* root = world_.createObject(kPanel);
    root->addComponent<engine::UiRect>();
    root->addComponent<engine::Canvas>()->sortOrder = 1 << 20;  // over every canvas of the game

    engine::GameObject* panel = band(world_, "Panel", root, 24.0f, message + 180.0f);
    auto* back = panel->addComponent<engine::Image>();
    back->color = {0.35f, 0.02f, 0.02f, 0.9f};
    back->raycastTarget = false;  // the game below stays playable

    auto label = [&](const char* name, float top, float height, std::string text, float size) {
        auto* l = band(world_, name, panel, top, height)->addComponent<engine::TextLabel>();
        l->text = std::move(text);
        l->fontSize = size;
        l->alignment = engine::UiAlign::TopLeft;
        return l;
    };
    auto* title = label("Title", 20.0f, 56.0f, "Content did not load", 42.0f);
    title->bold = true;
    title->color = {1.0f, 0.85f, 0.3f, 1.0f};
    label("Message", 88.0f, message, error, 30.0f);
    label("Hint", 104.0f + message, 60.0f, "The game runs the scene it had; a fixed file loads when saved.",
          26.0f)
        ->color = {1.0f, 1.0f, 1.0f, 0.7f};
}

}  // namespace app
