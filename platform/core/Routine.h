// Timed routines: C++20 coroutines that a component starts and the World
// resumes on the main thread.
//
//   Routine Blink() {
//       for (;;) { bar->setActive(!bar->activeSelf()); co_await WaitSeconds{0.25f}; }
//   }
//   startRoutine(Blink());
//
// Waits: WaitSeconds (scaled time), WaitRealSeconds (unscaled), NextFrame,
// EndOfFrame, WaitUntil, and co_await of another Routine (runs it to completion).
// Timed waits and NextFrame resume after on frame (step 4 of the frame);
// EndOfFrame resumes after rendering. A wait never resumes in the frame it began,
// except EndOfFrame begun before the end of that frame.
#pragma once

#include "platform/core/CoroutineCompat.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = uint64_t;

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until };

// What the innermost running routine waits for; written by the awaitables.
struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0.0;
    int64_t startFrame = 0;
    std::function<bool()> predicate;
    coro::coroutine_handle<> leaf;
};

namespace routine_detail {
// The wait slot of the routine the World is resuming right now (nullptr outside).
RoutineWait*& currentWait();
// Coroutine frames come from size classes whose freed blocks are kept for the next routine,
// so starting a routine allocates nothing once one of its size has run before.
void* allocateFrame(std::size_t size);
void freeFrame(void* frame, std::size_t size) noexcept;
double scaledNow();
double realNow();
int64_t frameNow();
}  // namespace routine_detail

class Routine {
  public:
    struct promise_type {
        coro::coroutine_handle<> parent;
        static void* operator new(std::size_t size) { return routine_detail::allocateFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            routine_detail::freeFrame(frame, size);
        }
        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
                if (h.promise().parent) return h.promise().parent;
                return coro::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

    // Awaiting a routine runs it inside the caller until it finishes.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<> caller) noexcept {
        h_.promise().parent = caller;
        if (RoutineWait* w = routine_detail::currentWait()) w->leaf = h_;
        return h_;
    }
    void await_resume() const noexcept {}

  private:
    Handle h_;
};

namespace routine_detail {
inline void suspendOn(WaitKind k, double until, coro::coroutine_handle<> h, std::function<bool()> pred = {}) {
    RoutineWait* w = currentWait();
    if (!w) return;
    w->kind = k;
    w->until = until;
    w->startFrame = frameNow();
    w->predicate = std::move(pred);
    w->leaf = h;
}
// The time at which a wait of 'seconds' begun at 'now' is due. Frame lengths and waits are
// floats, so the frames that make up a wait exactly (50 frames of 0.02 s for 1 s) sum to a few
// parts in 10^8 less than it: the deadline sits a millionth of the wait early, so such a wait
// ends on the frame that completes it, not one frame later.
inline double deadline(double now, float seconds) {
    return now + static_cast<double>(seconds) * (1.0 - 1e-6);
}
}  // namespace routine_detail

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h) const {
        routine_detail::suspendOn(WaitKind::Seconds,
                                  routine_detail::deadline(routine_detail::scaledNow(), seconds), h);
    }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h) const {
        routine_detail::suspendOn(WaitKind::RealSeconds,
                                  routine_detail::deadline(routine_detail::realNow(), seconds), h);
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h) const {
        routine_detail::suspendOn(WaitKind::NextFrame, 0, h);
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h) const {
        routine_detail::suspendOn(WaitKind::EndOfFrame, 0, h);
    }
    void await_resume() const noexcept {}
};

// Resumes on the first frame (after on frame) on which the predicate holds.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return false; }
    void await_suspend(coro::coroutine_handle<> h) const {
        routine_detail::suspendOn(WaitKind::Until, 0, h, predicate);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
