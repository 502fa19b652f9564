// Scrolls the base texture of its renderer's first material with game time.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class OffsetTex : public engine::Component {
  public:
    float scrollSpeedX = 0.0f;  // texture widths per second
    float scrollSpeedY = 0.5f;
    engine::Ref<engine::MeshRenderer> rend;

    void onStart() override;
    void onFrame() override;
};

}  // namespace game
