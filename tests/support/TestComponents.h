// Components that exist only for tests: they record the engine calls they get
// (into one shared journal) and offer hook targets, routines and store access.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Layers.h"
#include "platform/math/Color.h"
#include "platform/scene/FieldCodec.h"

#include <string>
#include <vector>

namespace testing_support {

// Lines like "A.create", "B.frame" in call order.
std::vector<std::string>& journal();
// Journal entries that start with prefix.
std::vector<std::string> journalWith(const std::string& prefix);

class Spy : public engine::Component {
  public:
    std::string label = "spy";
    bool logFrames = false;
    engine::EventHook onStarted;

    void onCreate() override;
    void onActivate() override;
    void onDeactivate() override;
    void onStart() override;
    void onFrame() override;
    void onLateFrame() override;
    void onPhysicsStep() override;
    void onDestroy() override;
    void Mark(std::string text);
    void Ping();
    int pings = 0;
};

// Same as Spy, registered with an earlier execution order.
class EarlySpy : public Spy {};
// Same as Spy, registered with a later execution order.
class LateSpy : public Spy {};

// Runs a routine on start: journals "tick N" every 'interval' scaled seconds, and
// "eof" at the end of the first frame.
class Ticker : public engine::Component {
  public:
    float interval = 0.5f;
    bool useRealTime = false;
    int ticks = 0;
    void onStart() override;

  private:
    engine::Routine Tick();
    engine::Routine EndOfFrameOnce();
};

// Holds one field of each reference and value kind, for loader tests.
class Linker : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;
    engine::Ref<Spy> spy;
    std::vector<engine::Ref<engine::GameObject>> list;
    engine::TemplateRef prefab;
    engine::Vector3 offset;
    engine::Color tint;
    engine::LayerMask mask;
    engine::EventHook onFire;
    void Fire() { onFire.invoke(); }
    // Instantiates 'prefab' under this object; journals the new object's name.
    void Spawn();
};

// Counts runs in the store ("runs", an integer) on start and saves a float on demand.
class StoreUser : public engine::Component {
  public:
    std::string key = "value";
    float value = 0.0f;
    int runs = 0;
    void onStart() override;
    void Save();
};

void registerTestComponents();

}  // namespace testing_support
