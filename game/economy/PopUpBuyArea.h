// The upgrade shop: a trigger zone that parks the player's car, hands the view to the
// shop camera and opens the shop screen, with three section tabs (wheels, body, fuel),
// the buy buttons of the upgrade tracks (one per catalogue row, UpgradeCatalogue.h), their price labels
// and the buy-car offer that replaces the wheel and body content once the car's four
// tracks are finished. Buying a level charges the player, raises and stores the
// level, applies its effect, lights its pip and reprices. LoadGame turns the stored
// levels and car model back into the running scene at start (called by the arena
// manager's on start, before this shop's own on start hides the screen).
//
// Sits on the shop object beside PPrefsUpgrades.
#pragma once

#include "game/economy/UpgradeCatalogue.h"
#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"
#include "platform/feedback/Tween.h"
#include "platform/ui/Button.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Button;
class TextLabel;
}  // namespace engine

namespace game {

class ButtonUpgrade;
class PPrefsUpgrades;
class Player_Basics;
class PersonalStatDisplay;
class Status_Player;

class PopUpBuyArea : public engine::Component {
  public:
    // --- purchase flow and screen (configured in the scene) ---
    std::vector<engine::EventHook> onBuyFeels;  // by track; entries 0, 4 and 5 are played
    engine::EventHook OnOpenUI;                 // expected to show entireUI
    engine::EventHook OnCloseUI;                // expected to hide entireUI
    engine::Ref<engine::GameObject> entireUI;
    int sectionIndex = 0;
    std::vector<engine::Ref<engine::GameObject>> sectionsPanels;  // 0 wheels, 1 body, 2 fuel
    std::vector<engine::Ref<engine::Button>> sections = std::vector<engine::Ref<engine::Button>>(3);
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> wheelPanel;
    engine::Ref<engine::GameObject> bodyPanel;
    engine::Ref<engine::GameObject> buyCarPanel;
    engine::Ref<engine::GameObject> buyCam;
    engine::Ref<engine::GameObject> parkPos;
    bool isBuyingNewCar = false;

    // --- catalogue ---
  private:
    std::array<int, UpgradeCatalogue::kMaxTracks> levels_{};  // by track: levels bought

  public:
    // The shipped tracks' levels by the names the scene and tests use (the track's saved key).
    int& damageIndex = levels_[UpgradeCatalogue::TyreDamage];
    int& damageAreaIndex = levels_[UpgradeCatalogue::TyreDamageArea];
    int& speedIndex = levels_[UpgradeCatalogue::BodySpeed];
    int& incomeIndex = levels_[UpgradeCatalogue::BodyIncome];
    int& fuelCapacityIndex = levels_[UpgradeCatalogue::FuelCapacity];
    int& fuelConsumeIndex = levels_[UpgradeCatalogue::FuelConsume];
    std::vector<float> prices = std::vector<float>(UpgradeCatalogue::kTracks, 0.0f);
    float priceMultiplier = 0.0f;
    float priceMultiplierFuel = 0.0f;
    std::vector<engine::Ref<engine::TextLabel>> priceTexts;
    std::vector<engine::Ref<engine::Button>> buttons;

    // --- new car ---
    int newCarPrice = 0;
    engine::Ref<engine::TextLabel> newCarPriceText;

    int SectionIndex() const { return sectionIndex; }
    void setSectionIndex(int v) { sectionIndex = v; }

    void onActivate() override;
    void onStart() override;
    void onZoneEnter(engine::Collider& other) override;
    void onZoneExit(engine::Collider& other) override;

    // Section tabs.
    void SectionOne();
    void SectionTwo();
    void SectionThree();
    // Buys the next level of a track: the purchase handler of its buy button (which passes
    // itself). Registered for every catalogue row under the row's buy method name.
    void buy(int track, engine::Button* b);
    template <int Track>
    void buyTrack(engine::Ref<engine::Button> b) {
        buy(Track, b.get());
    }
    void ButtonTiresDamage(engine::Ref<engine::Button> b) { buy(UpgradeCatalogue::TyreDamage, b.get()); }
    void ButtonTiresDamageArea(engine::Ref<engine::Button> b) {
        buy(UpgradeCatalogue::TyreDamageArea, b.get());
    }
    void ButtonCarSpeed(engine::Ref<engine::Button> b) { buy(UpgradeCatalogue::BodySpeed, b.get()); }
    void ButtonCarIncome(engine::Ref<engine::Button> b) { buy(UpgradeCatalogue::BodyIncome, b.get()); }
    void ButtonFuelCapacity(engine::Ref<engine::Button> b) { buy(UpgradeCatalogue::FuelCapacity, b.get()); }
    void ButtonFuelConsume(engine::Ref<engine::Button> b) { buy(UpgradeCatalogue::FuelConsume, b.get()); }
    void CloseButton();
    // Buys the next car model (bound to the buy-car panel's button).
    void BuyNewCar();
    // Unlights the pips of the four tracks of the car.
    void ResetBalls();
    // Restore at start: car model, stored levels with their effects, pips, prices, "MAX".
    void LoadGame();
    // Pip-only restore (instead of LoadGame, while the level fields are still 0).
    void UpdateBalls();

    // Level field of a track (UpgradeCatalogue::Track), for the restore and for tests.
    int& level(int track);
    int level(int track) const { return const_cast<PopUpBuyArea*>(this)->level(track); }
    // The level field of a track as the registry sees it (under the row's key name).
    template <int Track>
    int trackLevel() const {
        return levels_[Track];
    }
    template <int Track>
    void setTrackLevel(int v) {
        levels_[Track] = v;
    }

    // The rows this shop sells: the shipped catalogue unless a test gives its own (at most
    // kMaxTracks rows; more are refused with a fault).
    UpgradeCatalogue::Rows catalogue() const { return catalogue_; }
    void useCatalogue(UpgradeCatalogue::Rows rows);

  private:
    void findReferences();
    // Stops the parking move and lets the car drive (the close button and the zone exit).
    void givePlayerBack();
    // Writes every price label that is not "MAX" from prices.
    void refreshPriceLabels();
    // After a new car: the car tracks' labels from prices, their buttons enabled again.
    void refreshCarPriceLabels();
    // With every car track at its last level, shows the buy-car offer (or, past the last
    // offered car, hides the wheel panel).
    void offerNextCarWhenDone();
    // Reprices a track at the given level by its row's price rule.
    void reprice(int track, int level);
    // How many levels of a track the restore re-applies: the stored level, at most the track's
    // last (a larger stored value is reported).
    int restoredLevels(int track);

    // The checks a purchase makes before it charges: enough money (else the log line and
    // the cannot-buy feedback), an active car where the track needs one, a free pip.
    // Returns the button's ButtonUpgrade when the purchase may go on.
    ButtonUpgrade* canBuy(int track, engine::Button* b, bool needsCar);
    // Steps after the effect: raise and store the level, reprice, refresh the labels and,
    // when finished, test the buy-car offer (car tracks), write "MAX" and disable b.
    void finishPurchase(int track, engine::Button* b, ButtonUpgrade& u);
    void playBuyFeel(int track);
    void showPanel(int i, bool on);
    void setTab(int i, bool interactable);
    // Checked accesses into the configured arrays (a short array is reported once).
    bool tableOk(int track);

    UpgradeCatalogue::Rows catalogue_ = UpgradeCatalogue::tracks;
    engine::Ref<PPrefsUpgrades> prefsUpgrades_;
    engine::Ref<Status_Player> statusPlayer_;
    engine::Ref<Player_Basics> playerBasics_;
    engine::Ref<PersonalStatDisplay> uiPersonal_;  // the car's own display (UI_Personal)
    engine::TweenHandle parkMove_;                 // the car's glide to parkPos
};

}  // namespace game
