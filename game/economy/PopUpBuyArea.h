// The upgrade shop: a trigger zone that parks the player's car, hands the view to the
// shop camera and opens the shop screen, with three section tabs (wheels, body, fuel),
// the buy buttons of the six upgrade tracks (UpgradeCatalogue.h), their price labels
// and the buy-car offer that replaces the wheel and body content once the car's four
// tracks are finished. Buying a level charges the player, raises and stores the
// level, applies its effect, lights its pip and reprices. LoadGame turns the stored
// levels and car model back into the running scene at start (called by the arena
// manager's on start, before this shop's own on start hides the screen).
//
// Sits on the shop object beside PPrefsUpgrades.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"
#include "platform/feedback/Tween.h"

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
    int damageIndex = 0;
    int damageAreaIndex = 0;
    int speedIndex = 0;
    int incomeIndex = 0;
    int fuelCapacityIndex = 0;
    int fuelConsumeIndex = 0;
    std::vector<float> prices = std::vector<float>(6, 0.0f);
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
    // Purchase handlers, bound to the six buy buttons (each passes itself).
    void ButtonTiresDamage(engine::Ref<engine::Button> b);
    void ButtonTiresDamageArea(engine::Ref<engine::Button> b);
    void ButtonCarSpeed(engine::Ref<engine::Button> b);
    void ButtonCarIncome(engine::Ref<engine::Button> b);
    void ButtonFuelCapacity(engine::Ref<engine::Button> b);
    void ButtonFuelConsume(engine::Ref<engine::Button> b);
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

  private:
    void GetReferences();
    // Stops the parking move and lets the car drive (the close button and the zone exit).
    void givePlayerBack();
    void SetPrices(int index, int level);
    void SetPricesFuel(int index, int level);
    void attPrices();
    void attPricesNewCar();
    void VerifyCar();
    // Reprices a track at the given level with its own formula.
    void reprice(int track, int level);
    // How many levels of a track the restore re-applies: the stored level, at most the track's
    // last (a larger stored value is reported).
    int restoredLevels(int track);

    // The checks a purchase makes before it charges: enough money (else the log line and
    // the cannot-buy feedback), an active car where the track needs one, a free pip.
    // Returns the button's ButtonUpgrade when the purchase may go on.
    ButtonUpgrade* canBuy(int track, engine::Button* b, bool needsCar);
    // Steps after the effect: raise and store the level, reprice, refresh the labels and,
    // when finished, test the buy-car offer (tracks 0 to 3), write "MAX" and disable b.
    void finishPurchase(int track, engine::Button* b, ButtonUpgrade& u);
    void playBuyFeel(int track);
    void showPanel(int i, bool on);
    void setTab(int i, bool interactable);
    // Checked accesses into the configured arrays (a short array is reported once).
    bool tableOk(int track);

    engine::Ref<PPrefsUpgrades> pPrefsUpgrades;
    engine::Ref<Status_Player> _statusPlayer;
    engine::Ref<Player_Basics> _playerBasics;
    engine::Ref<PersonalStatDisplay> _uiPersonal;  // the car's own display (UI_Personal)
    engine::TweenHandle parkMove;                  // the car's glide to parkPos
};

}  // namespace game
