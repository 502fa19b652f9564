// A marked patch of ground that sells its content for money. While the player's car
// stands in its trigger zone (longer than timetostart) with at least the remaining
// price in money, it draws the money one unit every timetothrow seconds, sending a
// coin from the car into the area for each unit; on the first payment step after
// the price is paid it invokes onBuyFeel (which unlocks the content) and starts over
// at the full price. Leaving the zone only restarts the start delay. Nothing is saved:
// every scene load starts at the full price.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"
#include "platform/scene/TemplateRef.h"

namespace engine {
class TextLabel;
class ProgressSlider;
}  // namespace engine

namespace game {

class Status_Player;

class GroundBuyArea : public engine::Component {
  public:
    engine::EventHook onBuyFeel;                        // the price is fully paid
    engine::EventHook onEachPayFeel;                    // one unit was paid
    engine::Ref<engine::TextLabel> myPrice;             // the remaining price
    engine::Ref<engine::ProgressSlider> myProgressbar;  // the paid fraction
    engine::TemplateRef pointPrefab;                    // the coin sent per unit (a Collectable)
    float price = 0.0f;                                 // the total price
    float currentprice = 0.0f;                          // the remaining price
    float timetostart = 0.0f;                           // seconds in the zone before paying starts
    float timetothrow = 0.0f;                           // seconds between two unit payments
    float timerstarts = 0.0f;                           // seconds in the zone since entry or purchase
    float timerthrow = 0.0f;                            // seconds since the last unit payment

    void onStart() override;
    void onZoneStay(engine::Collider& other) override;
    void onZoneExit(engine::Collider& other) override;

  private:
    void paying();
    void slowPay();
    void refresh();
    void throwPoint();

    engine::Ref<engine::GameObject> player;
    engine::Ref<Status_Player> playerStatus;
    double lastPayingStep = -1.0;  // fixed clock of the physics step of the last paying call
};

}  // namespace game
