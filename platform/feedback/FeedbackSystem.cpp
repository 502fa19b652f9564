#include "platform/feedback/FeedbackSystem.h"

#include "platform/core/World.h"
#include "platform/feedback/TweenState.h"

#include <algorithm>

namespace engine {

FeedbackSystem::~FeedbackSystem() = default;

void FeedbackSystem::addPlaying(const std::shared_ptr<FeedbackPlayer::State>& state) {
    // A state already listed is not added again, so replaying a sequence does not advance it twice
    // a frame.
    for (auto& p : playing_)
        if (p.lock() == state) return;
    playing_.push_back(state);
}

void FeedbackSystem::addTween(std::shared_ptr<TweenState> t) {
    tweens_.push_back(std::move(t));
}

void FeedbackSystem::lateUpdate(float dt) {
    const double now = world().time().time(), realNow = world().time().unscaledTime();
    // Steps may play or stop other sequences and start tweens: walk copies.
    playingWalk_ = playing_;
    for (auto& wp : playingWalk_)
        if (auto s = wp.lock()) FeedbackPlayer::advance(*s, world(), dt);
    playingWalk_.clear();
    playing_.erase(std::remove_if(playing_.begin(), playing_.end(),
                                  [](const std::weak_ptr<FeedbackPlayer::State>& wp) {
                                      auto s = wp.lock();
                                      return !s || !FeedbackPlayer::isStatePlaying(*s);
                                  }),
                   playing_.end());
    tweensWalk_ = tweens_;
    for (auto& t : tweensWalk_)
        if (!t->done) advanceTween(*t, now, realNow);
    tweensWalk_.clear();
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->done; }),
                  tweens_.end());
}

void FeedbackSystem::sceneUnloading() {
    playing_.clear();
    // Handles or a running walk may still share these states; done stops them without running
    // their callbacks.
    for (auto& t : tweens_) t->done = true;
    tweens_.clear();
}

int FeedbackSystem::playingCount() const {
    int n = 0;
    for (auto& wp : playing_)
        if (auto s = wp.lock())
            if (FeedbackPlayer::isStatePlaying(*s)) ++n;
    return n;
}

int FeedbackSystem::tweenCount() const {
    int n = 0;
    for (auto& t : tweens_)
        if (!t->done) ++n;
    return n;
}

}  // namespace engine
