// The driver's decision each frame: a table of goals, most urgent first (see Driver.h).
#include "app/autoplay/Driver.h"
#include "app/autoplay/Reading.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/math/IntCast.h"

#include <algorithm>

namespace app::autoplay {

namespace {

constexpr float kLowFuel = 0.25f;
constexpr float kPickupReach = 10.0f;
constexpr double kPickupTime = 4.0;  // seconds to reach a pickup before it is left

}  // namespace

// The goals, most urgent first. The first whose 'applies' holds takes the frame; an 'applies'
// that does not hold still keeps its own books (a goal reached, a pickup given up on).
const std::vector<Driver::GoalRule>& Driver::goals() {
    static const std::vector<GoalRule> table = {
        {"next button", &Driver::nextShows, &Driver::pressNext},
        {"shop screen", &Driver::shopShows, &Driver::shopping},
        {"refuel", &Driver::fuelLow, &Driver::refuel},
        {"grind only", &Driver::grindingOnly, &Driver::grindOrWait},
        {"pickup close by", &Driver::pickupClose, &Driver::collect},
        {"to the shop", &Driver::shopAffordable, &Driver::toShop},
        {"into the arena zone", &Driver::zoneOpen, &Driver::toZone},
        {"grind a wreck", &Driver::wreckStands, &Driver::grindWreck},
        {"any pickup", &Driver::pickupLeft, &Driver::collectLeft},
        {"to the finish", &Driver::finishReachable, &Driver::toFinish},
        {"wait", &Driver::always, &Driver::wait},
    };
    return table;
}

bool Driver::nextShows(Frame& f) {
    for (const auto& b : f.sight.buttons)
        if (b.interactable && isNext(b)) {
            f.button = &b;
            return true;
        }
    return false;
}

void Driver::pressNext(Frame& f) {
    setGoal(Goal::Next, nullptr, "level over: tap " + f.button->label);
    hands_.tap(f.world, *f.button);
    ++summary_.nextPressed;
    busyUntil_ = f.now + 1.0;
}

bool Driver::shopShows(Frame& f) {
    if (grindOnly_) return false;  // the grinding bench buys nothing
    f.canvas = shopScreen(f.sight);
    if (f.canvas) return true;
    // Out of the shop's screen: the car has left the shop once it is clear of its zone.
    const auto shops = f.sight.all(Kind::Shop);
    f.shopZone = shops.empty() ? nullptr : shops.front();
    if (leavingShop_ &&
        (!f.shopZone || flatDistance(f.sight.carPosition, f.shopZone->position) > f.shopZone->radius + 1.5f))
        leavingShop_ = false;
    return false;
}

void Driver::shopping(Frame& f) {
    browseShop(f.world, f.sight, f.canvas, f.now);
}

bool Driver::fuelLow(Frame& f) {
    const Sight& sight = f.sight;
    const auto stations = sight.all(Kind::Station);
    if (!sight.fuel || stations.empty()) return false;
    const bool low = *sight.fuel < kLowFuel;
    if (goal_ != Goal::Refuel && !low) return false;
    const Seen* best = nullptr;
    for (const Seen* st : stations)
        if (!best ||
            flatDistance(st->position, sight.carPosition) < flatDistance(best->position, sight.carPosition))
            best = st;
    const bool full = *sight.fuel >= 0.97f;
    const bool waitedEnough = refuelSince_ >= 0.0 && f.now - refuelSince_ > 15.0;
    if (!full && !waitedEnough && (goal_ == Goal::Refuel || reachable(f.world, sight, *best, f.now))) {
        f.target = best;
        return true;
    }
    if (goal_ == Goal::Refuel) {
        say("refuelled to ", engine::mathf::clampCast<int>(*sight.fuel * 100.0f), "%");
        goal_ = Goal::None;
        refuelSince_ = -1.0;
    }
    return false;
}

void Driver::refuel(Frame& f) {
    const Seen* best = f.target;
    if (goal_ != Goal::Refuel) refuelSince_ = -1.0;
    setGoal(Goal::Refuel, best, "fuel low: refuel at");
    const float d = flatDistance(f.sight.carPosition, best->position);
    if (d < 1.2f) {
        if (refuelSince_ < 0.0) {
            refuelSince_ = f.now;
            ++summary_.refuels;
        }
        // Barely touching the stick keeps the car standing in the station without
        // the boost that letting go would give.
        hands_.steer(f.world, f.sight, flat(best->position - f.sight.carPosition), 0.03f);
    } else if (d < 4.0f) {
        // Slowing down on the last metres, round the pump if it stands in the way.
        travel(f.world, f.sight, best->position, best->object.get(), f.now, f.dt, std::max(0.2f, d / 4.0f));
    } else {
        travel(f.world, f.sight, best->position, best->object.get(), f.now, f.dt);
    }
}

bool Driver::pickupClose(Frame& f) {
    const Sight& sight = f.sight;
    if (goal_ == Goal::Collect && !find(sight, target_.get())) {
        ++summary_.pickups;
        say("picked up (", summary_.pickups, ")");
        goal_ = Goal::None;
    }
    const Seen* best = goal_ == Goal::Collect ? find(sight, target_.get()) : nullptr;
    if (!best)
        for (const Seen* p : sight.all(Kind::Pickup)) {
            if (pickupsSkipped_.count(keyOf(p->object.get())) || underWreck(sight, *p)) continue;
            const float d = flatDistance(p->position, sight.carPosition);
            if (d > kPickupReach) continue;
            if (!best || d < flatDistance(best->position, sight.carPosition)) best = p;
        }
    if (!best || (goal_ != Goal::Collect && !reachable(f.world, sight, *best, f.now))) return false;
    auto& since = pickupSince_.try_emplace(keyOf(best->object.get()), f.now).first->second;
    if (f.now - since > kPickupTime) {
        pickupsSkipped_.insert(keyOf(best->object.get()));
        goal_ = Goal::None;
        return false;
    }
    f.target = best;
    return true;
}

void Driver::collect(Frame& f) {
    setGoal(Goal::Collect, f.target, "pick up");
    travel(f.world, f.sight, f.target->position, f.target->object.get(), f.now, f.dt);
}

bool Driver::shopAffordable(Frame& f) {
    const Sight& sight = f.sight;
    if (!f.shopZone || leavingShop_ || !sight.money) return false;
    const auto cheapest = cheapestPrice();
    const bool learn = !shopVisited_ && summary_.propsDestroyed > 0 && *sight.money > 0.0f;
    if (!((cheapest && *cheapest <= *sight.money) || learn)) return false;
    if (goal_ != Goal::ToShop && !reachable(f.world, sight, *f.shopZone, f.now)) return false;
    f.why = learn ? "to the shop to see its prices" : "to the shop to spend";
    return true;
}

void Driver::toShop(Frame& f) {
    setGoal(Goal::ToShop, f.shopZone, f.why);
    travel(f.world, f.sight, f.shopZone->position, f.shopZone->object.get(), f.now, f.dt);
}

bool Driver::zoneOpen(Frame& f) {
    const Sight& sight = f.sight;
    const auto zones = sight.all(Kind::ArenaZone);
    f.zone = zones.empty() ? nullptr : zones.front();
    const Seen* zone = f.zone;
    // A zone the car has stood in for 3 s without effect is not the way on.
    if (zone && inside(*zone, sight.carPosition)) {
        if (zoneEnteredAt_ < 0.0) zoneEnteredAt_ = f.now;
        if (f.now - zoneEnteredAt_ > 3.0) futileZones_.insert(keyOf(zone->object.get()));
    } else {
        zoneEnteredAt_ = -1.0;
    }
    // The wreck to grind is chosen here: whether one is left decides the zone.
    f.prop = chooseProp(f.world, sight, f.now);
    if (!zone || futileZones_.count(keyOf(zone->object.get()))) return false;
    const bool open = reachable(f.world, sight, *zone, f.now);
    if (!open) closedZones_.insert(keyOf(zone->object.get()));
    if (open && (closedZones_.count(keyOf(zone->object.get())) || !f.prop)) {
        f.why = f.prop ? "the way on is open: drive into" : "no wreck left: drive into";
        return true;
    }
    // Every wreck counted as wrecked, yet the gate stays shut: some took less than it seemed.
    if (!open && !f.prop && reopenWrecks(sight)) {
        say("the way on is still shut: back to the wrecks");
        f.prop = chooseProp(f.world, sight, f.now);
    }
    return false;
}

void Driver::toZone(Frame& f) {
    setGoal(Goal::ToZone, f.zone, f.why);
    travel(f.world, f.sight, f.zone->position, f.zone->object.get(), f.now, f.dt);
}

// --grind-only: every frame the fuel leaves goes to the wrecks; when each counts as wrecked
// the verdicts are taken back and they are ground again.
bool Driver::grindingOnly(Frame& f) {
    if (!grindOnly_) return false;
    f.prop = chooseProp(f.world, f.sight, f.now);
    if (!f.prop && reopenWrecks(f.sight)) f.prop = chooseProp(f.world, f.sight, f.now);
    return true;
}

void Driver::grindOrWait(Frame& f) {
    if (f.prop)
        grindWreck(f);
    else
        wait(f);
}

bool Driver::wreckStands(Frame& f) {
    return f.prop != nullptr;
}

void Driver::grindWreck(Frame& f) {
    setGoal(Goal::Prop, f.prop, "grind");
    grind(f.world, f.sight, *f.prop, f.now, f.dt);
}

// Any pickup the level (or the arena) laid out, wherever it lies. Pickups that turned up
// later (spawners refill, drops) are only taken close by: a spawner that refills for ever
// would keep the car from the finish.
bool Driver::pickupLeft(Frame& f) {
    const Sight& sight = f.sight;
    const Seen* best = nullptr;
    for (const Seen* p : sight.all(Kind::Pickup))
        if (ownPickups_.count(keyOf(p->object.get())) && !pickupsSkipped_.count(keyOf(p->object.get())) &&
            !underWreck(sight, *p) &&
            (!best ||
             flatDistance(p->position, sight.carPosition) < flatDistance(best->position, sight.carPosition)))
            best = p;
    if (!best || !reachable(f.world, sight, *best, f.now)) return false;
    f.target = best;
    return true;
}

void Driver::collectLeft(Frame& f) {
    pickupSince_.try_emplace(keyOf(f.target->object.get()), f.now);
    setGoal(Goal::Collect, f.target, "nothing else to do: pick up");
    travel(f.world, f.sight, f.target->position, f.target->object.get(), f.now, f.dt);
}

bool Driver::finishReachable(Frame& f) {
    for (const Seen* fin : f.sight.all(Kind::Finish))
        if (goal_ == Goal::ToFinish || reachable(f.world, f.sight, *fin, f.now)) {
            f.target = fin;
            return true;
        }
    return false;
}

void Driver::toFinish(Frame& f) {
    setGoal(Goal::ToFinish, f.target, "nothing left: drive to the finish");
    travel(f.world, f.sight, f.target->position, f.target->object.get(), f.now, f.dt);
}

bool Driver::always(Frame&) {
    return true;
}

void Driver::wait(Frame& f) {
    if (goal_ != Goal::None) setGoal(Goal::None, nullptr, "nothing to do: wait");
    hands_.letGo(f.world);
}

void Driver::beforeFrame(engine::World& world) {
    hands_.step(world);
    const double now = world.time().time();
    if (started_ < 0.0) started_ = now;
    const float dt = lastTime_ < 0.0 ? 0.0f : static_cast<float>(now - lastTime_);
    lastTime_ = now;
    summary_.seconds = now - started_;

    const Sight sight = look(world);
    if (!sight.hasCar()) {
        hands_.letGo(world);
        // A level's next button may still show without a car.
        for (const auto& b : sight.buttons)
            if (b.interactable && isNext(b) && !hands_.tapping() && now >= busyUntil_) {
                say("tap ", b.label);
                hands_.tap(world, b);
                ++summary_.nextPressed;
                busyUntil_ = now + 1.0;
            }
        return;
    }
    if (car_.get() != sight.car.get()) newScene(sight);
    watchMoney(sight, now);
    watchPayments(sight);
    watchArenas(sight);
    // The car's track over the last half second: physics steps do not fall on every frame,
    // so its speed is measured over several.
    track_.push_back({now, sight.carPosition});
    while (track_.size() > 2 && now - track_[1].first > 0.5) track_.pop_front();

    if (hands_.tapping() || now < busyUntil_) return;

    Frame frame{world, sight, now, dt};
    for (const auto& goal : goals())
        if ((this->*goal.applies)(frame)) {
            (this->*goal.act)(frame);
            return;
        }
}

}  // namespace app::autoplay
