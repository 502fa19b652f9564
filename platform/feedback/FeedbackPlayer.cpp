#include "platform/feedback/FeedbackPlayer.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/feedback/FeedbackSystem.h"
#include "platform/feedback/Haptics.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Slack in seconds for due times, so a step at 0.1 still runs when rounding leaves elapsed at
// 0.0999999.
constexpr double kEps = 1e-6;
}

struct FeedbackPlayer::State {
    struct Run {
        bool started = false;
        bool done = false;
        Ref<GameObject> target;
        Vector3 base;           // scale: start scale; move: start position
        Color baseColor;        // flash with a target
        Vector3 offset;         // shake: offset currently applied
        Vector3 written;        // shake: position written with it
        double nextChange = 0;  // shake: elapsed time of the next offset change
        uint32_t rng = 0;
    };
    std::vector<FeedbackStep> steps;
    Ref<GameObject> owner;
    // Matches steps index by index. play() sizes it, so add steps before playing.
    std::vector<Run> runs;
    bool playing = false;
    double elapsed = 0.0;
    double startTime = 0.0;  // scaled world time of play()
};

namespace {

using State = FeedbackPlayer::State;
using Run = State::Run;
using Kind = FeedbackStep::Kind;

// Kinds that fire once and finish within startStep(). A new one-off kind must be listed here and
// handled in fireInstant(), otherwise it is treated as a step with a duration.
bool instant(Kind k) {
    return k == Kind::Activate || k == Kind::Deactivate || k == Kind::Enable || k == Kind::Disable ||
           k == Kind::Emit || k == Kind::Haptic || k == Kind::Log || k == Kind::Sound;
}

// Xorshift step; the low 24 bits fit a float exactly, so the result runs from 0 to 1 with both
// ends possible. A state of 0 would stay 0 for good, so the seed must not be 0.
float rand01(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// First match in component order, passing over components already marked for destruction; null if
// none is left.
Component* componentByName(GameObject& obj, const std::string& type) {
    for (const auto& c : obj.components())
        if (!c->destroyRequested() && c->typeName() == type) return c.get();
    return nullptr;
}

std::string where(const State& s) {
    return s.owner ? s.owner->path() : std::string("(no owner)");
}

void fireInstant(State& s, const FeedbackStep& st, Run& r, World& w) {
    GameObject* t = r.target.get();
    switch (st.kind) {
        case Kind::Activate:
        case Kind::Deactivate:
            if (t) t->setActive(st.kind == Kind::Activate);
            break;
        case Kind::Enable:
        case Kind::Disable: {
            if (!t) break;
            Component* c = componentByName(*t, st.component);
            if (!c) {
                log::configFault(t->path(), "FeedbackPlayer", "no component " + st.component + " to enable");
                break;
            }
            c->setEnabled(st.kind == Kind::Enable);
            break;
        }
        case Kind::Emit: {
            if (!t) break;
            const std::string type = st.component.empty() ? std::string("ParticleSystem") : st.component;
            Component* c = componentByName(*t, type);
            if (!c) {
                log::configFault(t->path(), "FeedbackPlayer", "no " + type + " to emit from");
                break;
            }
            std::function<void(Component&)> call = st.call;
            if (!call) {
                const ComponentType* ct = ComponentRegistry::instance().typeOf(*c);
                const MethodInfo* m = ct ? ct->method("Emit") : nullptr;
                if (!m) {
                    log::configFault(t->path(), "FeedbackPlayer", type + " has no method Emit");
                    break;
                }
                LoadContext ctx;
                call = m->bind(FieldData(st.count).view(), ctx);
                if (!ctx.ok()) break;
            }
            call(*c);
            break;
        }
        case Kind::Haptic:
            w.system<Haptics>().play(st.text);
            break;
        case Kind::Log:
            log::info(st.text);
            break;
        case Kind::Sound:
            w.system<AudioMixer>().play(st.text, st.volume, st.pitch);
            break;
        default:
            break;
    }
    (void)s;
}

// Swaps the old offset for the new one. With base 5 and offset 0.1 the object was written at 5.1:
// found there again, its base is 5; found at 6, its base becomes 6. A zero offset therefore ends
// the shake without undoing anyone else's movement.
void applyShake(Transform& tr, Run& r, const Vector3& offset) {
    // Someone else (a follow camera) may have placed the object since our last write:
    // then its position is the new base; otherwise take our old offset back out.
    Vector3 p = tr.position();
    Vector3 base = (p == r.written) ? p - r.offset : p;
    r.offset = offset;
    r.written = base + offset;
    tr.setPosition(r.written);
}

// A target image's colour during a flash of strength k (1 at the start, 0 at the end): the
// flash colour laid over the image's own colour by the flash's alpha, at least as opaque as
// the flash. A button keeps its colour under a red pulse; a clear overlay shows the flash.
Color flashOver(const Color& base, const Color& flash, float k) {
    // With a flash alpha of 0.6 over a clear image, k = 1 gives alpha 0.6 and k = 0.5 gives 0.3;
    // an opaque image stays at 1 and only its colour shifts.
    const Color top = Color::lerp(base, flash, flash.a * k);
    return {top.r, top.g, top.b, base.a + (std::max(base.a, flash.a) - base.a) * k};
}

// Ends a running durational step: put back what a punch, shake or flash changed.
void settle(const FeedbackStep& st, Run& r, World& w, bool stopped) {
    GameObject* t = r.target.get();
    switch (st.kind) {
        case Kind::Scale:
            if (t) t->transform().setLocalScale(r.base);
            break;
        case Kind::Move:
            // A finished move is written to its exact destination, since the last update may have
            // fallen short of it. A stopped one stays where it is.
            if (t && !stopped) {
                Vector3 to = st.relative ? r.base + st.amount : st.amount;
                t->transform().setLocalPosition(to);
            }
            break;
        case Kind::Shake:
            if (t) applyShake(t->transform(), r, Vector3{});
            break;
        case Kind::Flash:
            if (t) {
                if (Image* img = t->getComponent<Image>()) img->color = r.baseColor;
            } else if (stopped) {
                // Only a stop has to cut the full-screen flash short: UiSystem was given the
                // duration when the step started.
                if (UiSystem* ui = w.findSystem<UiSystem>()) ui->flash(Color::clear(), 0.0f);
            }
            break;
        default:
            break;
    }
}

// Resolves the target once and keeps it in the Run. Start values are read here, not in play(), so
// a move that starts after another has ended on the same object continues from where that one left
// it.
void startStep(State& s, size_t i, World& w) {
    const FeedbackStep& st = s.steps[i];
    Run& r = s.runs[i];
    r.started = true;
    r.target = st.target ? st.target : s.owner;
    if (st.kind == Kind::Shake && !st.target) r.target = w.findWithTag("MainCamera");
    // For a flash, a null target means the full screen, so the owner must not stand in for it.
    if (st.kind == Kind::Flash && !st.target) r.target = nullptr;
    GameObject* t = r.target.get();
    if (!t && st.kind != Kind::Flash && st.kind != Kind::Haptic && st.kind != Kind::Log &&
        st.kind != Kind::Sound) {
        log::configFault(
            where(s), "FeedbackPlayer",
            st.kind == Kind::Shake ? "no object tagged MainCamera to shake" : "step target is gone");
        // Marked done so that the rest of the sequence still plays and the fault is logged once
        // per play.
        r.done = true;
        return;
    }
    switch (st.kind) {
        case Kind::Scale:
            r.base = t->transform().localScale();
            break;
        case Kind::Move:
            r.base = t->transform().localPosition();
            break;
        case Kind::Shake:
            r.offset = Vector3{};
            r.written = t->transform().position();
            // Due at once, so the first offset is applied in the same pass.
            r.nextChange = s.elapsed;
            // The seed depends only on the step's index: steps in one sequence shake differently,
            // but a replay draws the same numbers.
            r.rng = 0x9E3779B9u ^ static_cast<uint32_t>(i * 7919 + 1);
            break;
        case Kind::Flash:
            if (t) {
                if (Image* img = t->getComponent<Image>())
                    r.baseColor = img->color;
                else {
                    log::configFault(t->path(), "FeedbackPlayer", "flash target has no Image");
                    r.done = true;
                    return;
                }
            } else {
                w.system<UiSystem>().flash(st.color, st.duration);
            }
            break;
        default:
            break;
    }
    if (instant(st.kind)) {
        r.done = true;
        fireInstant(s, st, r, w);
    }
}

void updateStep(State& s, size_t i, World& w) {
    const FeedbackStep& st = s.steps[i];
    Run& r = s.runs[i];
    GameObject* t = r.target.get();
    const double local = s.elapsed - st.at;
    // Progress from 0 to 1: a step at 0.1 lasting 0.4 is at 0.5 when elapsed is 0.3. Zero duration
    // counts as finished, and a long frame can start and settle a step in one pass, so a move
    // still arrives.
    const float u =
        st.duration > 0.0f ? static_cast<float>(std::min(1.0, std::max(0.0, local / st.duration))) : 1.0f;
    if (u >= 1.0f - 1e-6f) {
        r.done = true;
        settle(st, r, w, false);
        return;
    }
    // With its target gone the step does nothing more, but it stays pending until its time is up.
    if (!t && st.kind != Kind::Flash) return;
    switch (st.kind) {
        case Kind::Scale: {
            // Half a sine wave: 0 at both ends and 1 in the middle, so an amount of 0.2 peaks at
            // 1.2 times the start scale.
            const float k = std::sin(mathf::kPi * u);
            Vector3 sc{r.base.x * (1.0f + st.amount.x * k), r.base.y * (1.0f + st.amount.y * k),
                       r.base.z * (1.0f + st.amount.z * k)};
            t->transform().setLocalScale(sc);
            break;
        }
        case Kind::Move: {
            Vector3 to = st.relative ? r.base + st.amount : st.amount;
            t->transform().setLocalPosition(r.base + (to - r.base) * evaluateEase(st.ease, u));
            break;
        }
        case Kind::Shake: {
            if (s.elapsed + kEps >= r.nextChange) {
                // The range shrinks linearly to 0 over the duration; each axis draws its own value
                // between -a and a.
                const float a = st.amplitude * (1.0f - u);
                Vector3 o{(rand01(r.rng) * 2 - 1) * a, (rand01(r.rng) * 2 - 1) * a,
                          (rand01(r.rng) * 2 - 1) * a};
                applyShake(t->transform(), r, o);
                // Counted from this frame, not from the planned time, with at most one change per
                // pass. At 25 per second the gap is 0.04 s, which a steady 60 fps stretches to
                // three frames, 0.05 s. Frequencies below 1 count as 1.
                r.nextChange = s.elapsed + 1.0 / std::max(1.0f, st.frequency);
            }
            break;
        }
        case Kind::Flash:
            if (t)
                if (Image* img = t->getComponent<Image>())
                    img->color = flashOver(r.baseColor, st.color, 1.0f - u);
            break;
        default:
            break;
    }
}

// Runs every step that is due at s.elapsed; false when all are done.
bool evaluate(State& s, World& w) {
    bool any = false;
    // Steps run in list order, which decides who writes last when two share a target. Testing
    // playing on each turn ends the pass if a fired step stops the sequence.
    for (size_t i = 0; i < s.steps.size() && s.playing; ++i) {
        Run& r = s.runs[i];
        if (r.done) continue;
        if (s.elapsed + kEps < s.steps[i].at) {
            any = true;
            continue;
        }
        if (!r.started) startStep(s, i, w);
        if (!r.done) updateStep(s, i, w);
        if (!r.done) any = true;
    }
    return any && s.playing;
}

// Clears playing first, so a nested stop returns at once and evaluate() leaves its loop. Without a
// world the steps are only marked done and nothing is put back.
void stopState(State& s, World* w) {
    if (!s.playing) return;
    s.playing = false;
    for (size_t i = 0; i < s.steps.size() && i < s.runs.size(); ++i) {
        Run& r = s.runs[i];
        if (r.started && !r.done && w) settle(s.steps[i], r, *w, true);
        r.done = true;
    }
}

}  // namespace

// Each constructor allocates a State, and declaring the copy operations leaves the class without
// moves, so s_ is never null and the methods use it unchecked.
FeedbackPlayer::FeedbackPlayer() : s_(std::make_shared<State>()) {}
FeedbackPlayer::~FeedbackPlayer() = default;

FeedbackPlayer::FeedbackPlayer(const FeedbackPlayer& o) : s_(std::make_shared<State>()) {
    s_->steps = o.s_->steps;
    s_->owner = o.s_->owner;
}

// Stops the old sequence first, so its punches and shakes are put back while their start values
// still exist. Self-assignment returns before that and leaves playback running.
FeedbackPlayer& FeedbackPlayer::operator=(const FeedbackPlayer& o) {
    if (this == &o) return *this;
    stop();
    s_ = std::make_shared<State>();
    s_->steps = o.s_->steps;
    s_->owner = o.s_->owner;
    return *this;
}

void FeedbackPlayer::setOwner(GameObject* owner) {
    s_->owner = owner;
}
GameObject* FeedbackPlayer::owner() const {
    return s_->owner.get();
}
void FeedbackPlayer::addStep(FeedbackStep step) {
    s_->steps.push_back(std::move(step));
}
const std::vector<FeedbackStep>& FeedbackPlayer::steps() const {
    return s_->steps;
}
bool FeedbackPlayer::empty() const {
    return s_->steps.empty();
}
bool FeedbackPlayer::isPlaying() const {
    return s_->playing;
}
float FeedbackPlayer::elapsed() const {
    return s_->playing ? static_cast<float>(s_->elapsed) : 0.0f;
}

// Instant steps count only their start time: a shake at 0.1 for 0.4 and an emit at 0.2 give 0.5.
float FeedbackPlayer::totalDuration() const {
    float end = 0.0f;
    for (const auto& st : s_->steps) end = std::max(end, st.at + (instant(st.kind) ? 0.0f : st.duration));
    return end;
}

void FeedbackPlayer::play() {
    if (s_->steps.empty()) return;  // an unconfigured sequence: nothing to play
    GameObject* owner = s_->owner.get();
    World* w = owner ? owner->world() : nullptr;
    if (!w) {
        log::configFault(owner ? owner->path() : "(none)", "FeedbackPlayer",
                         "played without an owner object in a world");
        return;
    }
    // Must come before the runs are reset: restarting in mid-punch would otherwise record the
    // enlarged scale as the new base, and the object would never return to its real size.
    stopState(*s_, w);
    s_->runs.assign(s_->steps.size(), Run{});
    s_->playing = true;
    s_->elapsed = 0.0;
    s_->startTime = w->time().time();
    w->system<FeedbackSystem>().addPlaying(s_);
    // Runs the steps due at 0 now. If nothing is left after them, the sequence has already ended
    // when play() returns.
    if (!evaluate(*s_, *w)) s_->playing = false;
}

void FeedbackPlayer::stop() {
    GameObject* owner = s_->owner.get();
    stopState(*s_, owner ? owner->world() : nullptr);
}

bool FeedbackPlayer::isStatePlaying(const State& s) {
    return s.playing;
}

bool FeedbackPlayer::advance(State& s, World& w, float dt) {
    if (!s.playing) return false;
    // Once the owner is gone the sequence ends, but the other targets are still settled because
    // the world is passed in.
    if (!s.owner) {
        stopState(s, &w);
        return false;
    }
    // Measured on the world clock, so a sequence played during a frame starts at that frame's time.
    (void)dt;
    // Recomputed from the start time, so rounding doesn't build up as it would when summing dt.
    s.elapsed = std::max(0.0, w.time().time() - s.startTime);
    if (!evaluate(s, w)) {
        s.playing = false;
        return false;
    }
    return true;
}

}  // namespace engine
