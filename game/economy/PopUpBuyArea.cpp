#include "game/economy/PopUpBuyArea.h"

#include "game/economy/ActiveCar.h"
#include "game/economy/ButtonUpgrade.h"
#include "game/economy/PPrefsUpgrades.h"
#include "game/economy/UpgradeCatalogue.h"
#include "game/economy/UpgradeEffects.h"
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

#include <algorithm>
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

}  // namespace

int& PopUpBuyArea::level(int track) {
    // A track outside the catalogue is refused before it gets here (tableOk); the clamp only
    // keeps a stray index inside the array.
    return levels_[static_cast<size_t>(std::clamp(track, 0, cat::kMaxTracks - 1))];
}

void PopUpBuyArea::useCatalogue(cat::Rows rows) {
    if (rows.size() > static_cast<size_t>(cat::kMaxTracks)) {
        engine::log::configFault(gameObject()->path(), "PopUpBuyArea",
                                 "a catalogue of more than " + std::to_string(cat::kMaxTracks) + " tracks");
        return;
    }
    catalogue_ = rows;
}

void PopUpBuyArea::onActivate() {
    findReferences();
}

void PopUpBuyArea::findReferences() {
    prefsUpgrades_ = getComponent<PPrefsUpgrades>();
    if (engine::GameObject* p = player.get()) {
        statusPlayer_ = p->getComponent<Status_Player>();
        playerBasics_ = p->getComponent<Player_Basics>();
        uiPersonal_ = p->getComponent<PersonalStatDisplay>();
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
    refreshPriceLabels();
    if (buyCam) buyCam->setActive(true);
    if (player && parkPos) {
        // Across the ground to the spot, at the car's own height: the spot's height fits one
        // wheel size only, bigger wheels would be pressed into the floor and smaller ones lifted.
        engine::Transform& car = player->transform();
        engine::Vector3 spot = parkPos->transform().position();
        spot.y = car.position().y;
        parkMove_.kill();
        parkMove_ = engine::Tween::move(car, spot, kParkSeconds, engine::Ease::OutSine);
    }
    if (playerBasics_) playerBasics_->setCanMove(false);
    offerNextCarWhenDone();
}

void PopUpBuyArea::onZoneExit(engine::Collider& other) {
    if (!other.gameObject()->compareTag("Player")) return;
    OnCloseUI.invoke();
    refreshPriceLabels();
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
    parkMove_.kill();
    if (playerBasics_) playerBasics_->setCanMove(true);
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
    // While a car is on offer, buyCarPanel stands in for this section's own panel. SectionTwo does
    // the same; SectionThree hides buyCarPanel instead, because the third panel stays available
    // during the offer.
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
    if (track >= 0 && track < static_cast<int>(catalogue_.size()) &&
        track < static_cast<int>(prices.size()) && track < static_cast<int>(buttons.size()))
        return true;
    engine::log::configFault(gameObject()->path(), "PopUpBuyArea",
                             "prices and buttons need an entry for track " + std::to_string(track));
    return false;
}

void PopUpBuyArea::reprice(int track, int lvl) {
    if (track < 0 || track >= static_cast<int>(prices.size()) ||
        track >= static_cast<int>(catalogue_.size())) {
        engine::log::configFault(gameObject()->path(), "PopUpBuyArea",
                                 "no prices entry " + std::to_string(track));
        return;
    }
    const cat::TrackInfo& row = catalogue_[static_cast<size_t>(track)];
    const int c =
        row.price == cat::PriceRule::PerCar ? SavedProgress::readInt(world(), SaveKeys::indexBuyCar) : 0;
    prices[static_cast<size_t>(track)] = cat::priceOf(row, c, lvl, priceMultiplier, priceMultiplierFuel);
}

void PopUpBuyArea::refreshPriceLabels() {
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

void PopUpBuyArea::refreshCarPriceLabels() {
    for (size_t i = 0; i < priceTexts.size(); ++i) {
        if (i < catalogue_.size() && catalogue_[i].fuel()) continue;
        if (engine::TextLabel* t = priceTexts[i].get(); t && i < prices.size())
            t->setText(dollars(prices[i]));
        if (i < buttons.size() && buttons[i]) buttons[i]->setInteractable(true);
    }
}

void PopUpBuyArea::ResetBalls() {
    for (size_t i = 0; i < buttons.size() && i < catalogue_.size(); ++i) {
        if (catalogue_[i].fuel()) continue;
        ButtonUpgrade* u = upgradeOf(buttons[i].get());
        if (!u) continue;
        for (int k = 0; k < catalogue_[i].maxLevel; ++k) u->setPipColor(k, ButtonUpgrade::unlitColor());
    }
}

void PopUpBuyArea::offerNextCarWhenDone() {
    for (size_t t = 0; t < catalogue_.size(); ++t)
        if (!catalogue_[t].fuel() && level(static_cast<int>(t)) < catalogue_[t].maxLevel) return;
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
    if (!u || !statusPlayer_) {
        engine::log::configFault(
            gameObject()->path(), "PopUpBuyArea",
            u ? "no Status_Player on the player" : "a buy button without a ButtonUpgrade");
        return nullptr;
    }
    if (!(statusPlayer_->currentPoints >= prices[static_cast<size_t>(track)])) {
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
        engine::log::configFault(gameObject()->path(), "PopUpBuyArea",
                                 "onBuyFeels needs " + std::to_string(catalogue_.size()) + " entries");
        return;
    }
    onBuyFeels[static_cast<size_t>(track)].invoke();
}

void PopUpBuyArea::finishPurchase(int track, engine::Button* b, ButtonUpgrade& u) {
    const cat::TrackInfo& info = catalogue_[static_cast<size_t>(track)];
    int& L = level(track);
    L = L + 1;
    SavedProgress::write(world(), info.key, L);
    reprice(track, SavedProgress::readInt(world(), info.key));
    refreshPriceLabels();
    if (info.effect == cat::Effect::TankCapacity && uiPersonal_)
        uiPersonal_->attUI();  // the bar shows the new capacity
    if (L >= info.maxLevel) {
        if (!info.fuel()) offerNextCarWhenDone();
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

void PopUpBuyArea::buy(int track, engine::Button* b) {
    if (track < 0 || track >= static_cast<int>(catalogue_.size())) {
        engine::log::configFault(gameObject()->path(), "PopUpBuyArea", "no track " + std::to_string(track));
        return;
    }
    const cat::TrackInfo& row = catalogue_[static_cast<size_t>(track)];
    ButtonUpgrade* u = canBuy(track, b, row.needsCar);
    if (!u) return;
    const int L = level(track);
    statusPlayer_->RemovePoints(prices[static_cast<size_t>(track)]);
    paid(world());
    if (row.buyFeel) playBuyFeel(track);
    applyUpgradeEffect(row, {world(), player.get(), statusPlayer_.get(), playerBasics_.get()}, Apply::Buy);
    u->lightPip(L);
    runUpgradeCarHook(row, player.get(), L);
    finishPurchase(track, b, *u);
}

// --- new car ---

void PopUpBuyArea::BuyNewCar() {
    if (!statusPlayer_ || !prefsUpgrades_) {
        engine::log::configFault(gameObject()->path(), "PopUpBuyArea",
                                 "no Status_Player or PPrefsUpgrades for the car purchase");
        return;
    }
    const int k = SavedProgress::readInt(world(), SaveKeys::indexBuyCar);
    if (statusPlayer_->currentPoints < static_cast<float>(newCarPrice) || k > cat::kLastBuyableIndex) return;
    // A scene without the next model would take the money for nothing: refuse before charging.
    if (k + 1 >= prefsUpgrades_->carCount()) {
        engine::log::configFault(gameObject()->path(), "PopUpBuyArea",
                                 "no car model " + std::to_string(k + 1) + " to buy");
        return;
    }
    isBuyingNewCar = false;
    statusPlayer_->RemovePoints(static_cast<float>(newCarPrice));
    newCarPrice = SavedProgress::addClamped(newCarPrice, cat::kNewCarPriceStep);
    SavedProgress::write(world(), SaveKeys::BuyCarPrice, newCarPrice);
    if (newCarPriceText) newCarPriceText->setText(dollars(newCarPrice));
    prefsUpgrades_->setCarActive(k, false);
    SavedProgress::write(world(), SaveKeys::indexBuyCar, k + 1);
    prefsUpgrades_->setCarActive(k + 1, true);
    statusPlayer_->ResetSpeed();
    if (buyCarPanel) buyCarPanel->setActive(false);
    if (bodyPanel) bodyPanel->setActive(true);
    if (wheelPanel) wheelPanel->setActive(true);
    // The new car starts its own tracks again; the fuel tracks carry over.
    for (size_t t = 0; t < catalogue_.size(); ++t) {
        if (catalogue_[t].fuel()) continue;
        level(static_cast<int>(t)) = 0;
        SavedProgress::write(world(), catalogue_[t].key, 0);
    }
    ResetBalls();
    for (size_t t = 0; t < catalogue_.size(); ++t)
        if (!catalogue_[t].fuel())
            reprice(static_cast<int>(t), SavedProgress::readInt(world(), catalogue_[t].key));
    refreshCarPriceLabels();
}

// --- restore ---

int PopUpBuyArea::restoredLevels(int track) {
    const cat::TrackInfo& info = catalogue_[static_cast<size_t>(track)];
    const int stored = SavedProgress::readInt(world(), info.key);
    if (stored <= info.maxLevel) return stored;
    // Levels past the last have no effect a player could see, and 2^31 of them would hang the start.
    engine::log::warning("shop: stored ", info.key.name, " ", stored, " is above the track's last level ",
                         info.maxLevel, "; restoring ", info.maxLevel);
    return info.maxLevel;
}

void PopUpBuyArea::LoadGame() {
    if (SavedProgress::has(world(), SaveKeys::indexBuyCar)) {
        if (prefsUpgrades_)
            prefsUpgrades_->BuyNewCarPref();
        else
            engine::log::configFault(gameObject()->path(), "PopUpBuyArea",
                                     "no PPrefsUpgrades beside the shop");
    }
    for (int t = 0; t < static_cast<int>(catalogue_.size()); ++t) {
        const cat::TrackInfo& info = catalogue_[static_cast<size_t>(t)];
        reprice(t, SavedProgress::readInt(world(), info.key));
        if (!SavedProgress::has(world(), info.key)) continue;
        if (!tableOk(t)) continue;
        // Showing the section makes its buttons active, so their pips exist before they are lit.
        const bool panel = info.group != cat::Tyres;
        if (panel) showPanel(info.group, true);
        engine::Button* b = buttons[static_cast<size_t>(t)].get();
        int& F = level(t);
        const int levels = restoredLevels(t);
        for (int n = 0; n < levels; ++n) {
            if (prefsUpgrades_) prefsUpgrades_->restoreLevel(info, b, F);
            F = F + 1;
            reprice(t, SavedProgress::readInt(world(), info.key));
            refreshPriceLabels();
            if (F >= info.maxLevel) {
                if (!info.fuel()) offerNextCarWhenDone();
                if (ButtonUpgrade* u = upgradeOf(b); u && u->priceText) u->priceText->setText(kMax);
            }
        }
        if (panel) showPanel(info.group, false);
    }
}

void PopUpBuyArea::UpdateBalls() {
    for (int t = 0; t < static_cast<int>(catalogue_.size()); ++t) {
        const cat::TrackInfo& info = catalogue_[static_cast<size_t>(t)];
        if (!SavedProgress::has(world(), info.key) || !tableOk(t)) continue;
        engine::Button* b = buttons[static_cast<size_t>(t)].get();
        int& F = level(t);
        const int levels = restoredLevels(t);
        for (int n = 0; n < levels; ++n) {
            if (prefsUpgrades_) prefsUpgrades_->lightPip(b, F);
            F = F + 1;
            reprice(t, SavedProgress::readInt(world(), info.key));
            refreshPriceLabels();
        }
    }
}

}  // namespace game
