#include "game/economy/ButtonUpgrade.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <string>

namespace game {

void ButtonUpgrade::onCreate() {
    if (qtdOfBalls <= 0) return;
    engine::GameObject* holder = ballHolder.get();
    if (!holder) {
        engine::log::configFault(gameObject()->path(), "ButtonUpgrade", "no ballHolder for the pips");
        return;
    }
    if (ballPrefab.empty()) {
        engine::log::configFault(gameObject()->path(), "ButtonUpgrade", "no ballPrefab for the pips");
        return;
    }
    // All pips start at the holder's place with the button's rotation; the holder's layout
    // arranges them. They are built under the holder at once, so they keep the template's
    // own size (re-parenting a root object into a scaled canvas would rescale it).
    const engine::Vector3 at = holder->transform().position();
    const engine::Quaternion rot = transform().rotation();
    for (int k = 0; k < qtdOfBalls; ++k)
        if (!engine::SceneLoader::instantiate(world(), ballPrefab, at, rot, holder))
            return;  // the loader logged why
}

int ButtonUpgrade::pipCount() const {
    engine::GameObject* holder = ballHolder.get();
    return holder ? static_cast<int>(holder->children().size()) : 0;
}

bool ButtonUpgrade::setPipColor(int k, const engine::Color& c) {
    engine::GameObject* holder = ballHolder.get();
    engine::Image* image = nullptr;
    if (holder && k >= 0 && k < static_cast<int>(holder->children().size()))
        image = holder->children()[static_cast<size_t>(k)]->getComponent<engine::Image>();
    if (!image) {
        engine::log::configFault(gameObject()->path(), "ButtonUpgrade",
                                 "no pip " + std::to_string(k) + " to colour");
        return false;
    }
    image->setColor(c);
    return true;
}

engine::Color ButtonUpgrade::pipColor(int k) const {
    engine::GameObject* holder = ballHolder.get();
    if (holder && k >= 0 && k < static_cast<int>(holder->children().size()))
        if (auto* image = holder->children()[static_cast<size_t>(k)]->getComponent<engine::Image>())
            return image->color;
    return {0, 0, 0, -1};
}

ButtonUpgrade* upgradeOf(engine::Button* b) {
    return b ? b->getComponent<ButtonUpgrade>() : nullptr;
}

}  // namespace game
