#include "game/economy/EconomyComponents.h"

#include "game/economy/ButtonUpgrade.h"
#include "game/economy/PPrefsUpgrades.h"
#include "game/economy/PopUpBuyArea.h"
#include "game/economy/StoredCarModel.h"
#include "platform/feedback/FeedbackRegistration.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

namespace game {

// Start-up of the shop (see the scene start orders in game/world/WorldComponents.cpp):
// PPrefsUpgrades switches on car model 0 in its on create, which runs for every
// component before any on start; the arena manager (order -10) calls
// PopUpBuyArea.LoadGame in its on start, before the shop's own on start (order 0)
// hides the screen, so the body and fuel panels can still be shown to build their pips.
void registerEconomyComponents(engine::ComponentRegistry& r) {
    r.add<ButtonUpgrade>("ButtonUpgrade")
        .field("ballPrefab", &ButtonUpgrade::ballPrefab)
        .field("ballHolder", &ButtonUpgrade::ballHolder)
        .field("qtdOfBalls", &ButtonUpgrade::qtdOfBalls)
        .alias("QtdOfBalls")
        .field("priceText", &ButtonUpgrade::priceText)
        .field("cannotBuyFeel", &ButtonUpgrade::cannotBuyFeel)
        .readonly("pipCount", &ButtonUpgrade::pipCount);

    r.add<PPrefsUpgrades>("PPrefsUpgrades")
        .field("player", &PPrefsUpgrades::player)
        .method("BuyNewCarPref", &PPrefsUpgrades::BuyNewCarPref);

    r.add<StoredCarModel>("StoredCarModel").readonly("active", &StoredCarModel::Active);

    r.add<PopUpBuyArea>("PopUpBuyArea")
        .field("onBuyFeels", &PopUpBuyArea::onBuyFeels)
        .field("OnOpenUI", &PopUpBuyArea::OnOpenUI)
        .field("OnCloseUI", &PopUpBuyArea::OnCloseUI)
        .field("entireUI", &PopUpBuyArea::entireUI)
        .field("sectionIndex", &PopUpBuyArea::sectionIndex)
        .alias("SectionIndex")
        .field("sectionsPanels", &PopUpBuyArea::sectionsPanels)
        .field("sections", &PopUpBuyArea::sections)
        .field("player", &PopUpBuyArea::player)
        .field("wheelPanel", &PopUpBuyArea::wheelPanel)
        .field("bodyPanel", &PopUpBuyArea::bodyPanel)
        .field("buyCarPanel", &PopUpBuyArea::buyCarPanel)
        .field("buyCam", &PopUpBuyArea::buyCam)
        .field("parkPos", &PopUpBuyArea::parkPos)
        .field("isBuyingNewCar", &PopUpBuyArea::isBuyingNewCar)
        .field("damageIndex", &PopUpBuyArea::damageIndex)
        .field("damageAreaIndex", &PopUpBuyArea::damageAreaIndex)
        .field("speedIndex", &PopUpBuyArea::speedIndex)
        .field("incomeIndex", &PopUpBuyArea::incomeIndex)
        .field("fuelCapacityIndex", &PopUpBuyArea::fuelCapacityIndex)
        .field("fuelConsumeIndex", &PopUpBuyArea::fuelConsumeIndex)
        .field("prices", &PopUpBuyArea::prices)
        .field("priceMultiplier", &PopUpBuyArea::priceMultiplier)
        .field("priceMultiplierFuel", &PopUpBuyArea::priceMultiplierFuel)
        .field("priceTexts", &PopUpBuyArea::priceTexts)
        .field("buttons", &PopUpBuyArea::buttons)
        .field("newCarPrice", &PopUpBuyArea::newCarPrice)
        .field("newCarPriceText", &PopUpBuyArea::newCarPriceText)
        .method("SectionOne", &PopUpBuyArea::SectionOne)
        .method("SectionTwo", &PopUpBuyArea::SectionTwo)
        .method("SectionThree", &PopUpBuyArea::SectionThree)
        .method("ButtonTiresDamage", &PopUpBuyArea::ButtonTiresDamage)
        .method("ButtonTiresDamageArea", &PopUpBuyArea::ButtonTiresDamageArea)
        .method("ButtonCarSpeed", &PopUpBuyArea::ButtonCarSpeed)
        .method("ButtonCarIncome", &PopUpBuyArea::ButtonCarIncome)
        .method("ButtonFuelCapacity", &PopUpBuyArea::ButtonFuelCapacity)
        .method("ButtonFuelConsume", &PopUpBuyArea::ButtonFuelConsume)
        .method("CloseButton", &PopUpBuyArea::CloseButton)
        .method("BuyNewCar", &PopUpBuyArea::BuyNewCar)
        .method("ResetBalls", &PopUpBuyArea::ResetBalls)
        .method("LoadGame", &PopUpBuyArea::LoadGame)
        .method("UpdateBalls", &PopUpBuyArea::UpdateBalls);
}

}  // namespace game
