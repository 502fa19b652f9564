#include "game/economy/EconomyComponents.h"

#include "game/economy/ButtonUpgrade.h"
#include "game/economy/PPrefsUpgrades.h"
#include "game/economy/PopUpBuyArea.h"
#include "game/economy/ShopPriceLook.h"
#include "game/economy/StoredCarModel.h"
#include "game/economy/UpgradeCatalogue.h"
#include "platform/feedback/FeedbackRegistration.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

#include <string>
#include <utility>

namespace game {

namespace cat = UpgradeCatalogue;

namespace {
// Calls f.template operator()<T>() for every shipped track T, in catalogue order.
template <class F, int... T>
void forEachTrackIn(F&& f, std::integer_sequence<int, T...>) {
    (f.template operator()<T>(), ...);
}
template <class F>
void forEachTrack(F&& f) {
    forEachTrackIn(f, std::make_integer_sequence<int, cat::kTracks>{});
}
}  // namespace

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

    auto shop = r.add<PopUpBuyArea>("PopUpBuyArea");
    shop.field("onBuyFeels", &PopUpBuyArea::onBuyFeels)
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
        .field("isBuyingNewCar", &PopUpBuyArea::isBuyingNewCar);
    // Each track's level, under its saved key's name.
    forEachTrack([&]<int T>() {
        shop.property(std::string(cat::tracks[T].key.name), &PopUpBuyArea::trackLevel<T>,
                      &PopUpBuyArea::setTrackLevel<T>);
    });
    shop.field("prices", &PopUpBuyArea::prices)
        .field("priceMultiplier", &PopUpBuyArea::priceMultiplier)
        .field("priceMultiplierFuel", &PopUpBuyArea::priceMultiplierFuel)
        .field("priceTexts", &PopUpBuyArea::priceTexts)
        .field("buttons", &PopUpBuyArea::buttons)
        .field("newCarPrice", &PopUpBuyArea::newCarPrice)
        .field("newCarPriceText", &PopUpBuyArea::newCarPriceText)
        .method("SectionOne", &PopUpBuyArea::SectionOne)
        .method("SectionTwo", &PopUpBuyArea::SectionTwo)
        .method("SectionThree", &PopUpBuyArea::SectionThree);
    // Each track's buy button handler, under the row's method name.
    forEachTrack(
        [&]<int T>() { shop.method(std::string(cat::tracks[T].buyMethod), &PopUpBuyArea::buyTrack<T>); });
    shop.method("CloseButton", &PopUpBuyArea::CloseButton)
        .method("BuyNewCar", &PopUpBuyArea::BuyNewCar)
        .method("ResetBalls", &PopUpBuyArea::ResetBalls)
        .method("LoadGame", &PopUpBuyArea::LoadGame)
        .method("UpdateBalls", &PopUpBuyArea::UpdateBalls);

    r.add<ShopPriceLook>("ShopPriceLook")
        .field("shortPriceColor", &ShopPriceLook::shortPriceColor)
        .field("shortButtonTint", &ShopPriceLook::shortButtonTint)
        .field("newCarButton", &ShopPriceLook::newCarButton);
}

}  // namespace game
