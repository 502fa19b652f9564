// A component holding one feedback sequence, for scenes: hooks and buttons call
// PlayFeedbacks / StopFeedbacks on it; playOnStart plays it at on start.
#pragma once

#include "platform/core/Component.h"
#include "platform/feedback/FeedbackPlayer.h"

namespace engine {

class FeedbackSequence : public Component {
  public:
    FeedbackPlayer feedback;
    bool playOnStart = false;

    void PlayFeedbacks() { feedback.play(); }
    void StopFeedbacks() { feedback.stop(); }
    bool isPlaying() const { return feedback.isPlaying(); }
    void onCreate() override { feedback.setOwner(gameObject()); }
    void onStart() override {
        if (playOnStart) feedback.play();
    }
};

}  // namespace engine
