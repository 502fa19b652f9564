// Advances playing feedback sequences and tweens once per frame, after on late
// frame and before the UI lays out (lateUpdate). Both measure time on the world
// clock from the moment they were started (scaled; tweens may ask for real time),
// so one started during a frame begins at that frame's time. Sequences and tweens whose owner is gone are
// dropped.
#pragma once

#include "platform/core/Subsystem.h"
#include "platform/feedback/FeedbackPlayer.h"

#include <memory>
#include <vector>

namespace engine {

struct TweenState;

class FeedbackSystem : public Subsystem {
  public:
    explicit FeedbackSystem(World& world) : Subsystem(world) {}
    ~FeedbackSystem() override;
    // Before UiSystem (-50) so moved elements are laid out and drawn this frame.
    int priority() const override { return -60; }
    void lateUpdate(float dt) override;
    void sceneUnloading() override;

    int playingCount() const;
    int tweenCount() const;

    // --- used by FeedbackPlayer and Tween ---
    void addPlaying(const std::shared_ptr<FeedbackPlayer::State>& state);
    void addTween(std::shared_ptr<TweenState> t);
    std::vector<std::shared_ptr<TweenState>>& tweens() { return tweens_; }

  private:
    std::vector<std::weak_ptr<FeedbackPlayer::State>> playing_;
    std::vector<std::shared_ptr<TweenState>> tweens_;
    // The copies lateUpdate walks, kept between frames so a frame allocates nothing.
    std::vector<std::weak_ptr<FeedbackPlayer::State>> playingWalk_;
    std::vector<std::shared_ptr<TweenState>> tweensWalk_;
};

}  // namespace engine
