#include "game/shell/ShellComponents.h"

#include "game/shell/FirstRunHint.h"
#include "game/shell/GateBanner.h"
#include "game/shell/MoneyPopups.h"
#include "game/shell/PopIn.h"
#include "game/shell/SettingsPanel.h"
#include "game/shell/ShellFlow.h"
#include "game/shell/YardProgress.h"
#include "platform/scene/Registry.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

namespace game {

void registerShellComponents(engine::ComponentRegistry& r) {
    r.add<ShellFlow>("ShellFlow")
        .field("startScreen", &ShellFlow::startScreen)
        .field("pauseButton", &ShellFlow::pauseButton)
        .field("pauseMenu", &ShellFlow::pauseMenu)
        .field("settingsPanel", &ShellFlow::settingsPanel)
        .field("confirmReset", &ShellFlow::confirmReset)
        .field("hud", &ShellFlow::hud)
        .field("startSettings", &ShellFlow::startSettings)
        .field("demoAfter", &ShellFlow::demoAfter)
        .readonly("state", &ShellFlow::State)
        .readonly("demo", &ShellFlow::Demo)
        .readonly("paused", &ShellFlow::Paused)
        .method("Play", &ShellFlow::Play)
        .method("Pause", &ShellFlow::Pause)
        .method("Resume", &ShellFlow::Resume)
        .method("Restart", &ShellFlow::Restart)
        .method("OpenSettings", &ShellFlow::OpenSettings)
        .method("CloseSettings", &ShellFlow::CloseSettings)
        .method("AskReset", &ShellFlow::AskReset)
        .method("ConfirmReset", &ShellFlow::ConfirmReset)
        .method("CancelReset", &ShellFlow::CancelReset)
        .method("Back", &ShellFlow::Back);
    r.add<SettingsPanel>("SettingsPanel")
        .field("effectsBar", &SettingsPanel::effectsBar)
        .field("musicBar", &SettingsPanel::musicBar)
        .field("effectsText", &SettingsPanel::effectsText)
        .field("musicText", &SettingsPanel::musicText)
        .field("vibrationText", &SettingsPanel::vibrationText)
        .readonly("effectsVolume", &SettingsPanel::EffectsVolume)
        .readonly("musicVolume", &SettingsPanel::MusicVolume)
        .readonly("vibration", &SettingsPanel::Vibration)
        .method("EffectsUp", &SettingsPanel::EffectsUp)
        .method("EffectsDown", &SettingsPanel::EffectsDown)
        .method("MusicUp", &SettingsPanel::MusicUp)
        .method("MusicDown", &SettingsPanel::MusicDown)
        .method("ToggleVibration", &SettingsPanel::ToggleVibration)
        .method("EffectsFromBar", &SettingsPanel::EffectsFromBar)
        .method("MusicFromBar", &SettingsPanel::MusicFromBar);
    r.add<FirstRunHint>("FirstRunHint")
        .field("hand", &FirstRunHint::hand)
        .field("ripple", &FirstRunHint::ripple)
        .field("dragFrom", &FirstRunHint::dragFrom)
        .field("dragTo", &FirstRunHint::dragTo)
        .field("period", &FirstRunHint::period)
        .readonly("done", &FirstRunHint::Done);
    r.add<MoneyPopups>("MoneyPopups")
        .field("popup", &MoneyPopups::popup)
        .field("worldOffset", &MoneyPopups::worldOffset)
        .field("rise", &MoneyPopups::rise)
        .field("lifetime", &MoneyPopups::lifetime)
        .field("topMargin", &MoneyPopups::topMargin)
        .field("sideMargin", &MoneyPopups::sideMargin)
        .field("maxPopups", &MoneyPopups::maxPopups)
        .field("mergeDistance", &MoneyPopups::mergeDistance)
        .field("mergeSeconds", &MoneyPopups::mergeSeconds)
        .field("keepClear", &MoneyPopups::keepClear)
        .field("gap", &MoneyPopups::gap)
        .field("growSeconds", &MoneyPopups::growSeconds)
        .readonly("shown", &MoneyPopups::Shown)
        .readonly("spawned", &MoneyPopups::Spawned)
        .readonly("lastText", &MoneyPopups::LastText);
    r.add<YardProgress>("YardProgress")
        .field("box", &YardProgress::box)
        .field("yardText", &YardProgress::yardText)
        .field("gateText", &YardProgress::gateText)
        .field("closedColor", &YardProgress::closedColor)
        .field("openColor", &YardProgress::openColor);
    r.add<GateBanner>("GateBanner")
        .field("banner", &GateBanner::banner)
        .field("arrow", &GateBanner::arrow)
        .field("arrowGlyph", &GateBanner::arrowGlyph)
        .field("bannerSeconds", &GateBanner::bannerSeconds)
        .readonly("bannerShown", &GateBanner::BannerShown)
        .readonly("arrowShown", &GateBanner::ArrowShown)
        .readonly("target", &GateBanner::Target);
    r.add<PopIn>("PopIn").field("duration", &PopIn::duration).field("fromScale", &PopIn::fromScale);
}

}  // namespace game
