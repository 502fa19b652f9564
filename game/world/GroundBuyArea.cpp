#include "game/world/GroundBuyArea.h"

#include "game/player/Status_Player.h"
#include "game/world/Collectable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/scene/InstancePool.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"

namespace game {

void GroundBuyArea::onStart() {
    player = world().findWithTag("Player");
    playerStatus = player ? player->getComponent<Status_Player>() : nullptr;
    if (!playerStatus)
        engine::log::configFault(gameObject()->path(), "GroundBuyArea",
                                 "no Status_Player on an object tagged \"Player\"");
    currentprice = price;
    refresh();
}

void GroundBuyArea::onZoneStay(engine::Collider& other) {
    if (!other.gameObject()->compareTag("Player")) return;
    // A car with several colliders in the zone pays once per physics step, not once per collider.
    // Zone events come inside the physics step, where time() is the step's fixed clock.
    const double stepTime = world().time().time();
    if (stepTime == lastPayingStep) return;
    lastPayingStep = stepTime;
    paying();
}

void GroundBuyArea::onZoneExit(engine::Collider& other) {
    if (other.gameObject()->compareTag("Player")) timerstarts = 0.0f;
}

void GroundBuyArea::paying() {
    timerstarts += world().time().fixedDeltaTime();
    if (!playerStatus) return;  // reported at start
    // All or nothing: a player who cannot afford the rest pays no unit at all.
    if (playerStatus->currentPoints >= currentprice && timerstarts > timetostart) slowPay();
}

void GroundBuyArea::slowPay() {
    timerthrow += world().time().fixedDeltaTime();
    if (currentprice <= 0.0f) {
        timerstarts = 0.0f;
        currentprice = price;
        onBuyFeel.invoke();
        refresh();
        engine::log::debug("comprado");
        return;
    }
    if (timerthrow > timetothrow) {
        onEachPayFeel.invoke();
        currentprice -= 1.0f;
        playerStatus->RemovePoints(1.0f);
        refresh();
        throwPoint();
        timerthrow = 0.0f;
    }
}

void GroundBuyArea::throwPoint() {
    if (pointPrefab.empty() || !player) return;
    engine::GameObject* coin = world().system<engine::InstancePool>().instantiate(
        pointPrefab, player->transform().position(), transform().rotation());
    if (!coin) return;  // the loader reports a broken template
    Collectable* c = coin->getComponent<Collectable>();
    if (!c) {
        engine::log::configFault(gameObject()->path(), "GroundBuyArea", "pointPrefab carries no Collectable");
        return;
    }
    // Flies into the area; not reaching the player, it pays nothing.
    c->tofollow = gameObject();
}

void GroundBuyArea::refresh() {
    if (myPrice) myPrice->setText(engine::numtext::general(currentprice));
    // A free area (price 0 or below) shows as paid instead of dividing by zero.
    if (myProgressbar) myProgressbar->setValue(price > 0.0f ? 1.0f - currentprice / price : 1.0f);
}

}  // namespace game
