// Places a fresh copy of a pickup template 1 unit above itself every timeToRespawn
// seconds. It does not wait for earlier copies to be taken: they accumulate.
#pragma once

#include "platform/core/Component.h"
#include "platform/scene/TemplateRef.h"

namespace game {

class CollectableSpawner : public engine::Component {
  public:
    engine::TemplateRef toSpawn;  // the pickup template
    float timeToRespawn = 0.0f;   // seconds between copies (0: one every frame)

    void onFrame() override { spawnItem(); }
    void spawnItem();

    float Timer() const { return timer; }

  private:
    float timer = 0.0f;
};

}  // namespace game
