// A feedback sequence: timed steps played together from play(). A value type,
// usable as a component field; scene files give it as a list of steps:
//
//   "OnBoost": [
//     { "at": 0,   "duration": 0.3, "kind": "scale", "target": "./Model", "amount": [0.2, 0.2, 0.2] },
//     { "at": 0,   "kind": "activate", "target": "/HUD/Boost" },
//     { "at": 0.1, "duration": 0.4, "kind": "shake", "amplitude": 0.3 },
//     { "at": 0.2, "kind": "emit", "target": "./Sparks", "count": 20 },
//     { "at": 0.3, "kind": "haptic", "preset": "light impact" } ]
//
// Kinds and their keys (target defaults to the object that owns the field):
//   scale      punch: scale goes to base * (1 + amount) and back along a sine; "amount" number or [x, y, z]
//   move       to "to" ([x, y, z], local position; "relative": true adds it to the start), "ease"
//   activate / deactivate   the target object
//   enable / disable        the component "component" (type name) on the target
//   emit       calls the registered method "Emit" with "count" on "component" (default "ParticleSystem")
//   shake      camera shake: random offsets of up to "amplitude" (units), fading over the duration,
//              "frequency" changes per second (default 25); target defaults to the object tagged "MainCamera"
//   flash      full-screen "color" fading out over the duration; with a target, fades that object's Image
//   haptic     plays "preset" ("success", "light impact", "slow light impact")
//   sound      plays "sound" (a name from content/sounds/) once, at "volume" (0..1) and "pitch"
//   log        writes "text" to the log at info level
//
// A sequence runs on scaled world time from the moment of play(); steps at 0 run
// inside play(). play() while playing restarts it. stop() ends it at once: scale
// punches and shakes put their targets back, flashes clear; moves stay where they
// got to. A sequence ends when its last step does. It is advanced by the World's
// FeedbackSystem, found through the owner object (the scene loader sets it; call
// setOwner for a sequence built in code). Playing an empty sequence does nothing.
// The field codec is in FeedbackRegistration.h.
#pragma once

#include "platform/core/Handle.h"
#include "platform/feedback/Ease.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;
class World;
class FeedbackSystem;

struct FeedbackStep {
    enum class Kind {
        Scale,
        Move,
        Activate,
        Deactivate,
        Enable,
        Disable,
        Emit,
        Shake,
        Flash,
        Haptic,
        Log,
        Sound
    };
    Kind kind = Kind::Log;
    float at = 0.0f;         // seconds after play()
    float duration = 0.0f;   // seconds (instant kinds ignore it)
    Ref<GameObject> target;  // null: the owner (shake: the main camera, found at play)
    std::string component;   // enable, disable, emit: registered type name
    Vector3 amount;          // scale: punch; move: destination; shake: unused
    bool relative = false;   // move
    Ease ease = Ease::OutSine;
    float amplitude = 0.2f;      // shake
    float frequency = 25.0f;     // shake
    Color color{1, 1, 1, 0.6f};  // flash
    int count = 10;              // emit
    std::string text;            // log text, haptic preset name, sound name
    float volume = 1.0f;         // sound
    float pitch = 1.0f;          // sound
    // emit: the bound "Emit" call, made on the target's component of that type
    std::function<void(Component&)> call;
};

class FeedbackPlayer {
  public:
    FeedbackPlayer();
    ~FeedbackPlayer();
    // Copies the steps and the owner, not the playing state.
    FeedbackPlayer(const FeedbackPlayer& o);
    FeedbackPlayer& operator=(const FeedbackPlayer& o);

    void play();
    void stop();
    bool isPlaying() const;
    // Seconds since play() (0 when not playing).
    float elapsed() const;
    // End of the last step.
    float totalDuration() const;

    // The object whose World plays it and the default target (the loader sets it).
    void setOwner(GameObject* owner);
    GameObject* owner() const;
    void addStep(FeedbackStep step);
    const std::vector<FeedbackStep>& steps() const;
    bool empty() const;

    // --- used by FeedbackSystem ---
    struct State;
    // Advances a playing sequence by dt; false once it has ended.
    static bool advance(State& s, World& world, float dt);
    static bool isStatePlaying(const State& s);

  private:
    std::shared_ptr<State> s_;
};

}  // namespace engine
