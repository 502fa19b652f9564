#include "game/economy/PopUpBuyArea.h"

#include "game/economy/ActiveCar.h"
#include "game/economy/ButtonUpgrade.h"
#include "game/economy/PPrefsUpgrades.h"
#include "game/economy/UpgradeCatalogue.h"
#include "game/player/Player_Basics.h"
#include "game/player/StatDisplay.h"
#include "game/player/Status_Player.h"
#include "game/progress/SavedProgress.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/feedback/Haptics.h"
#include "platform/feedback/Tween.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

#include <array>
#include <string>

namespace game {

namespace cat = UpgradeCatalogue;

namespace {
constexpr const char* kMax = "MAX";
constexpr float kParkSeconds = 2.1f;

// Appended rather than "$" + text, which GCC 12 at -O3 wrongly warns about (-Wrestrict).
std::string dollars(float price) {
    std::string s = "$";
    return s += engine::numtext::general(price);
}
std::string dollars(int price) {
    std::string s = "$";
    return s += engine::numtext::integer(price);
}

// Per track, in catalogue order: re-applying one stored level, and lighting its pip only.
using TrackPref = void (PPrefsUpgrades::*)(engine::Button*, int);
constexpr std::array<TrackPref, cat::kTracks> kApplyLevel = {
    &PPrefsUpgrades::ButtonTiresDamagePref,  &PPrefsUpgrades::ButtonTiresDamageAreaPref,
    &PPrefsUpgrades::ButtonBodySpeedPref,    &PPrefsUpgrades::ButtonBodyIncomePref,
    &PPrefsUpgrades::ButtonFuelCapacityPref, &PPrefsUpgrades::ButtonFuelConsumePref};
constexpr std::array<TrackPref, cat::kTracks> kLightPip = {
    &PPrefsUpgrades::UpdateTiresDamageBalls,  &PPrefsUpgrades::UpdateTiresDamageAreaBalls,
    &PPrefsUpgrades::UpdateBodySpeedBalls,    &PPrefsUpgrades::UpgradeBodyIncomeBalls,
    &PPrefsUpgrades::UpdateFuelCapacityBalls, &PPrefsUpgrades::UpdateFuelConsumeBalls};
}  // namespace

int& PopUpBuyArea::level(int track) {
    switch (track) {
        case cat::TyreDamage:
            return damageIndex;
        case cat::TyreDamageArea:
            return damageAreaIndex;
        case cat::BodySpeed:
            return speedIndex;
        case cat::BodyIncome:
            return incomeIndex;
        case cat::FuelCapacity:
            return fuelCapacityIndex;
        default:
            return fuelConsumeIndex;
    }
}

void PopUpBuyArea::onActivate() {
    GetReferences();
}

void PopUpBuyArea::GetReferences() {
    pPrefsUpgrades = getComponent<PPrefsUpgrades>();
    if (engine::GameObject* p = player.get()) {
        _statusPlayer = p->getComponent<Status_Player>();
        _playerBasics = p->getComponent<Player_Basics>();
        _uiPersonal = p->getComponent<PersonalStatDisplay>();
    }
}

void PopUpBuyArea::onStart() {
    // As if the player had pressed the first tab.
    if (!sections.empty() && sections[0])
        sections[0]->onClick.invoke();
    else
        engine::log::configFault(gameObject()->path(), "PopUpBuyArea", "no first section tab");
    if (entireUI) entireUI->setActive(false);
    sectionIndex = 1;
    if (SavedProgress::has(world(), SaveKeys::BuyCarPrice))
        newCarPrice = SavedProgress::readInt(world(), SaveKeys::BuyCarPrice);
    if (newCarPriceText) newCarPriceText->setText(dollars(newCarPrice));
}

// --- zone and screen ---

void PopUpBuyArea::onZoneEnter(engine::Collider& other) {
    if (!other.gameObject()->compareTag("Player")) return;
    OnOpenUI.invoke();
    attPrices();
    if (buyCam) buyCam->setActive(true);
    if (player && parkPos) {
        // Across the ground to the spot, at the car's own height: the spot's height fits one
        // wheel size only, bigger wheels would be pressed into the floor and smaller ones lifted.
        engine::Transform& car = player->transform();
        engine::Vector3 spot = parkPos->transform().position();
        spot.y = car.position().y;
        parkMove.kill();
        parkMove = engine::Tween::move(car, spot, kParkSeconds, engine::Ease::OutSine);
    }
    if (_playerBasics) _playerBasics->setCanMove(false);
    VerifyCar();
}

void PopUpBuyArea::onZoneExit(engine::Collider& other) {
    if (!other.gameObject()->compareTag("Player")) return;
    OnCloseUI.invoke();
    attPrices();
    if (entireUI) entireUI->setActive(false);
    if (buyCam) buyCam->setActive(false);
    givePlayerBack();
}

void PopUpBuyArea::CloseButton() {
    // The car stays parked in the zone; driving out of it runs the zone exit.
    OnCloseUI.invoke();
    if (buyCam) buyCam->setActive(false);
    givePlayerBack();
}

void PopUpBuyArea::givePlayerBack() {
    // The glide to the parking spot ends where the car is: a move still running would keep
    // setting the driving car's position, and the body's velocity would pile up against it
    // and throw the car when the move ends.
    parkMove.kill();
    if (_playerBasics) _playerBasics->setCanMove(true);
}

void PopUpBuyArea::showPanel(int i, bool on) {
    if (i < 0 || i >= static_cast<int>(sectionsPanels.size()) || !sectionsPanels[static_cast<size_t>(i)]) {
        engine::log::configFault(gameObject()->path(), "PopUpBuyArea",
                                 "no section panel " + std::to_string(i));
        return;
    }
    sectionsPanels[static_cast<size_t>(i)]->setActive(on);
}

void PopUpBuyArea::setTab(int i, bool interactable) {
    if (i < 0 || i >= static_cast<int>(sections.size()) || !sections[static_cast<size_t>(i)]) {
        engine::log::configFault(gameObject()->path(), "PopUpBuyArea", "no section tab " + std::to_string(i));
        return;
    }
    sections[static_cast<size_t>(i)]->setInteractable(interactable);
}

void PopUpBuyArea::SectionOne() {
    setTab(0, false);
    setTab(1, true);
    setTab(2, true);
    if (isBuyingNewCar) {
        if (buyCarPanel) buyCarPanel->setActive(true);
    } else {
        showPanel(0, true);
    }
    showPanel(1, false);
    showPanel(2, false);
    sectionIndex = 1;
}

void PopUpBuyArea::SectionTwo() {
    setTab(0, true);
    setTab(1, false);
    setTab(2, true);
    showPanel(0, false);
    if (isBuyingNewCar) {
        if (buyCarPanel) buyCarPanel->setActive(true);
    } else {
        showPanel(1, true);
    }
    showPanel(2, false);
    sectionIndex = 2;
}

void PopUpBuyArea::SectionThree() {
    setTab(0, true);
    setTab(1, true);
    setTab(2, false);
    showPanel(0, false);
    showPanel(1, false);
    showPanel(2, true);
    if (isBuyingNewCar && buyCarPanel) buyCarPanel->setActive(false);
    sectionIndex = 3;
}

// --- catalogue ---

bool PopUpBuyArea::tableOk(int track) {
    if (track >= 0 && track < static_cast<int>(prices.size()) && track < static_cast<int>(buttons.size()))
        return true;
    engine::log::configFault(gameObject()->path(), "PopUpBuyArea",
                             "prices and buttons need an entry for track " + std::to_string(track));
    return false;
}

void PopUpBuyArea::SetPrices(int index, int lvl) {
    if (index < 0 || index >= static_cast<int>(prices.size())) {
        engine::log::configFault(gameObject()->path(), "PopUpBuyArea",
                                 "no prices entry " + std::to_string(index));
        return;
    }
    const int c = SavedProgress::readInt(world(), SaveKeys::indexBuyCar);
    prices[static_cast<size_t>(index)] = cat::tyreBodyPrice(c, lvl, priceMultiplier);
}

void PopUpBuyArea::SetPricesFuel(int index, int lvl) {
    if (index < 0 || index >= static_cast<int>(prices.size())) {
        engine::log::configFault(gameObject()->path(), "PopUpBuyArea",
                                 "no prices entry " + std::to_string(index));
        return;
    }
    prices[static_cast<size_t>(index)] = cat::fuelPrice(lvl, priceMultiplierFuel);
}

void PopUpBuyArea::reprice(int track, int lvl) {
    if (cat::tracks[static_cast<size_t>(track)].fuel)
        SetPricesFuel(track, lvl);
    else
        SetPrices(track, lvl);
}

void PopUpBuyArea::attPrices() {
    for (size_t i = 0; i < priceTexts.size(); ++i) {
        engine::TextLabel* t = priceTexts[i].get();
        if (!t || t->getText() == kMax) continue;
        if (i >= prices.size()) {
            engine::log::configFault(gameObject()->path(), "PopUpBuyArea", "a price label without a price");
            continue;
        }
        t->setText(dollars(prices[i]));
    }
}

void PopUpBuyArea::attPricesNewCar() {
    for (size_t i = 0; i < priceTexts.size(); ++i) {
        if (i == cat::FuelCapacity || i == cat::FuelConsume) continue;
        if (engine::TextLabel* t = priceTexts[i].get(); t && i < prices.size())
            t->setText(dollars(prices[i]));
        if (i < buttons.size() && buttons[i]) buttons[i]->setInteractable(true);
    }
}

void PopUpBuyArea::ResetBalls() {
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (i == cat::FuelCapacity || i == cat::FuelConsume) continue;
        ButtonUpgrade* u = upgradeOf(buttons[i].get());
        if (!u) continue;
        for (int k = 0; k < cat::tracks[cat::TyreDamage].maxLevel; ++k)
            u->setPipColor(k, ButtonUpgrade::unlitColor());
    }
}

void PopUpBuyArea::VerifyCar() {
    if (damageIndex < 5 || damageAreaIndex < 5 || speedIndex < 5 || incomeIndex < 5) return;
    if (SavedProgress::readInt(world(), SaveKeys::indexBuyCar) > cat::kLastOfferedIndex) {
        if (wheelPanel) wheelPanel->setActive(false);
        return;
    }
    isBuyingNewCar = true;
    if (wheelPanel) wheelPanel->setActive(false);
    if (bodyPanel) bodyPanel->setActive(false);
    if (buyCarPanel) buyCarPanel->setActive(true);
}

// --- purchases ---

ButtonUpgrade* PopUpBuyArea::canBuy(int track, engine::Button* b, bool needsCar) {
    if (!tableOk(track)) return nullptr;
    ButtonUpgrade* u = upgradeOf(b);
    if (!u || !_statusPlayer) {
        engine::log::configFault(
            gameObject()->path(), "PopUpBuyArea",
            u ? "no Status_Player on the player" : "a buy button without a ButtonUpgrade");
        return nullptr;
    }
    if (!(_statusPlayer->currentPoints >= prices[static_cast<size_t>(track)])) {
        engine::log::debug("acabou o dinheiro");
        u->cannotBuyFeel.play();
        return nullptr;
    }
    if (needsCar && !ActiveCar::of(player.get())) return nullptr;
    if (level(track) >= u->qtdOfBalls) return nullptr;
    return u;
}

void PopUpBuyArea::playBuyFeel(int track) {
    if (onBuyFeels.empty()) return;
    if (track >= static_cast<int>(onBuyFeels.size())) {
        engine::log::configFault(gameObject()->path(), "PopUpBuyArea", "onBuyFeels needs 6 entries");
        return;
    }
    onBuyFeels[static_cast<size_t>(track)].invoke();
}

void PopUpBuyArea::finishPurchase(int track, engine::Button* b, ButtonUpgrade& u) {
    const cat::TrackInfo& info = cat::tracks[static_cast<size_t>(track)];
    int& L = level(track);
    L = L + 1;
    SavedProgress::write(world(), info.key, L);
    reprice(track, SavedProgress::readInt(world(), info.key));
    attPrices();
    if (track == cat::FuelCapacity && _uiPersonal) _uiPersonal->attUI();  // the bar shows the new capacity
    if (L >= info.maxLevel) {
        if (!info.fuel) VerifyCar();
        if (u.priceText) u.priceText->setText(kMax);
        b->setInteractable(false);
    }
}

namespace {
// Shared by every purchase once it is paid: the success pattern. A level bought writes no log
// line; only a refused one does ("acabou o dinheiro").
void paid(engine::World& w) {
    w.system<engine::Haptics>().play(engine::HapticPreset::Success);
}
}  // namespace

void PopUpBuyArea::ButtonTiresDamage(engine::Ref<engine::Button> b) {
    ButtonUpgrade* u = canBuy(cat::TyreDamage, b.get(), true);
    if (!u) return;
    const int L = damageIndex;
    _statusPlayer->RemovePoints(prices[cat::TyreDamage]);
    paid(world());
    playBuyFeel(cat::TyreDamage);
    ActiveCar car = ActiveCar::of(player.get());
    car.addDestructionForce(cat::kDamagePerLevel);
    car.invokeDamageBuy(L);
    u->lightPip(L);
    finishPurchase(cat::TyreDamage, b.get(), *u);
}

void PopUpBuyArea::ButtonTiresDamageArea(engine::Ref<engine::Button> b) {
    ButtonUpgrade* u = canBuy(cat::TyreDamageArea, b.get(), true);
    if (!u) return;
    _statusPlayer->RemovePoints(prices[cat::TyreDamageArea]);
    paid(world());
    ActiveCar::of(player.get()).growWheels(cat::kAreaPerLevel);
    u->lightPip(damageAreaIndex);
    finishPurchase(cat::TyreDamageArea, b.get(), *u);
}

void PopUpBuyArea::ButtonCarSpeed(engine::Ref<engine::Button> b) {
    ButtonUpgrade* u = canBuy(cat::BodySpeed, b.get(), false);
    if (!u) return;
    const int L = speedIndex;
    _statusPlayer->RemovePoints(prices[cat::BodySpeed]);
    _statusPlayer->AddSpeed(cat::kSpeedPerLevel);  // nothing in reserve
    paid(world());
    u->lightPip(L);
    if (ActiveCar car = ActiveCar::of(player.get())) car.invokeSpeedBuy(L);
    finishPurchase(cat::BodySpeed, b.get(), *u);
}

void PopUpBuyArea::ButtonCarIncome(engine::Ref<engine::Button> b) {
    ButtonUpgrade* u = canBuy(cat::BodyIncome, b.get(), false);
    if (!u) return;
    _statusPlayer->RemovePoints(prices[cat::BodyIncome]);
    SavedProgress::write(
        world(), SaveKeys::Income,
        SavedProgress::addClamped(SavedProgress::readInt(world(), SaveKeys::Income), cat::kIncomePerLevel));
    paid(world());
    u->lightPip(incomeIndex);
    finishPurchase(cat::BodyIncome, b.get(), *u);
}

void PopUpBuyArea::ButtonFuelCapacity(engine::Ref<engine::Button> b) {
    ButtonUpgrade* u = canBuy(cat::FuelCapacity, b.get(), false);
    if (!u) return;
    _statusPlayer->RemovePoints(prices[cat::FuelCapacity]);
    paid(world());
    playBuyFeel(cat::FuelCapacity);
    _statusPlayer->Gas += cat::kGasPerLevel;  // the capacity only; the tank keeps its fuel
    u->lightPip(fuelCapacityIndex);
    finishPurchase(cat::FuelCapacity, b.get(), *u);
}

void PopUpBuyArea::ButtonFuelConsume(engine::Ref<engine::Button> b) {
    ButtonUpgrade* u = canBuy(cat::FuelConsume, b.get(), false);
    if (!u) return;
    _statusPlayer->RemovePoints(prices[cat::FuelConsume]);
    paid(world());
    playBuyFeel(cat::FuelConsume);
    if (_playerBasics) _playerBasics->gasCost -= cat::kGasCostPerLevel;
    u->lightPip(fuelConsumeIndex);
    finishPurchase(cat::FuelConsume, b.get(), *u);
}

// --- new car ---

void PopUpBuyArea::BuyNewCar() {
    if (!_statusPlayer || !pPrefsUpgrades) {
        engine::log::configFault(gameObject()->path(), "PopUpBuyArea",
                                 "no Status_Player or PPrefsUpgrades for the car purchase");
        return;
    }
    const int k = SavedProgress::readInt(world(), SaveKeys::indexBuyCar);
    if (_statusPlayer->currentPoints < static_cast<float>(newCarPrice) || k > cat::kLastBuyableIndex) return;
    // A scene without the next model would take the money for nothing: refuse before charging.
    if (k + 1 >= pPrefsUpgrades->carCount()) {
        engine::log::configFault(gameObject()->path(), "PopUpBuyArea",
                                 "no car model " + std::to_string(k + 1) + " to buy");
        return;
    }
    isBuyingNewCar = false;
    _statusPlayer->RemovePoints(static_cast<float>(newCarPrice));
    newCarPrice = SavedProgress::addClamped(newCarPrice, cat::kNewCarPriceStep);
    SavedProgress::write(world(), SaveKeys::BuyCarPrice, newCarPrice);
    if (newCarPriceText) newCarPriceText->setText(dollars(newCarPrice));
    pPrefsUpgrades->setCarActive(k, false);
    SavedProgress::write(world(), SaveKeys::indexBuyCar, k + 1);
    pPrefsUpgrades->setCarActive(k + 1, true);
    _statusPlayer->ResetSpeed();
    if (buyCarPanel) buyCarPanel->setActive(false);
    if (bodyPanel) bodyPanel->setActive(true);
    if (wheelPanel) wheelPanel->setActive(true);
    for (int t = cat::TyreDamage; t <= cat::BodyIncome; ++t) {
        level(t) = 0;
        SavedProgress::write(world(), cat::tracks[static_cast<size_t>(t)].key, 0);
    }
    ResetBalls();
    for (int t = cat::TyreDamage; t <= cat::BodyIncome; ++t)
        SetPrices(t, SavedProgress::readInt(world(), cat::tracks[static_cast<size_t>(t)].key));
    attPricesNewCar();
}

// --- restore ---

int PopUpBuyArea::restoredLevels(int track) {
    const cat::TrackInfo& info = cat::tracks[static_cast<size_t>(track)];
    const int stored = SavedProgress::readInt(world(), info.key);
    if (stored <= info.maxLevel) return stored;
    // Levels past the last have no effect a player could see, and 2^31 of them would hang the start.
    engine::log::warning("shop: stored ", info.key.name, " ", stored, " is above the track's last level ",
                         info.maxLevel, "; restoring ", info.maxLevel);
    return info.maxLevel;
}

void PopUpBuyArea::LoadGame() {
    if (SavedProgress::has(world(), SaveKeys::indexBuyCar)) {
        if (pPrefsUpgrades)
            pPrefsUpgrades->BuyNewCarPref();
        else
            engine::log::configFault(gameObject()->path(), "PopUpBuyArea",
                                     "no PPrefsUpgrades beside the shop");
    }
    for (int t = 0; t < cat::kTracks; ++t) {
        const cat::TrackInfo& info = cat::tracks[static_cast<size_t>(t)];
        reprice(t, SavedProgress::readInt(world(), info.key));
        if (!SavedProgress::has(world(), info.key)) continue;
        if (!tableOk(t)) continue;
        // Showing the section makes its buttons active, so their pips exist before they are lit.
        const bool panel = info.section > 0;
        if (panel) showPanel(info.section, true);
        engine::Button* b = buttons[static_cast<size_t>(t)].get();
        int& F = level(t);
        const int levels = restoredLevels(t);
        for (int n = 0; n < levels; ++n) {
            if (pPrefsUpgrades) ((*pPrefsUpgrades).*kApplyLevel[static_cast<size_t>(t)])(b, F);
            F = F + 1;
            reprice(t, SavedProgress::readInt(world(), info.key));
            attPrices();
            if (F >= info.maxLevel) {
                if (!info.fuel) VerifyCar();
                if (ButtonUpgrade* u = upgradeOf(b); u && u->priceText) u->priceText->setText(kMax);
            }
        }
        if (panel) showPanel(info.section, false);
    }
}

void PopUpBuyArea::UpdateBalls() {
    for (int t = 0; t < cat::kTracks; ++t) {
        const cat::TrackInfo& info = cat::tracks[static_cast<size_t>(t)];
        if (!SavedProgress::has(world(), info.key) || !tableOk(t)) continue;
        engine::Button* b = buttons[static_cast<size_t>(t)].get();
        int& F = level(t);
        const int levels = restoredLevels(t);
        for (int n = 0; n < levels; ++n) {
            if (pPrefsUpgrades) ((*pPrefsUpgrades).*kLightPip[static_cast<size_t>(t)])(b, F);
            F = F + 1;
            reprice(t, SavedProgress::readInt(world(), info.key));
            attPrices();
        }
    }
}

}  // namespace game
