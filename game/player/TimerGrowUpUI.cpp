/*
 * Counts down by chained one-second routines: a frame with no tick pending starts one, which
 * waits, takes 1 off currentTimer, redraws and clears timerAUX so the next frame can start
 * another.
 */
#include "game/player/TimerGrowUpUI.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/ui/TextLabel.h"

#include <string>

namespace game {

void TimerGrowUpUI::onActivate() {
    timerAUX = false;
    // The prefix supplies the missing digits: 10 needs only "0:", while the ticks pass "0:0" so
    // that 9 reads "0:09".
    show("0:");
}

void TimerGrowUpUI::onFrame() {
    if (currentTimer >= 0.0f && !timerAUX) startRoutine(timer());
}

engine::Routine TimerGrowUpUI::timer() {
    timerAUX = true;
    // Real time: the countdown keeps its pace when the game is slowed or paused.
    co_await engine::WaitRealSeconds{1.0f};
    currentTimer -= 1.0f;
    show("0:0");
    timerAUX = false;
}

void TimerGrowUpUI::onDeactivate() {
    currentTimer = 10.0f;
    timerAUX = false;
}

void TimerGrowUpUI::show(const char* prefix) {
    if (!timerText) {
        engine::log::configFault(gameObject()->path(), "TimerGrowUpUI", "timerText is not set");
        return;
    }
    timerText->setText(std::string(prefix) + engine::numtext::general(currentTimer));
}

}  // namespace game
