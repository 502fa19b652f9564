#include "app/autoplay/Driver.h"

#include "app/autoplay/Reading.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/math/IntCast.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace app::autoplay {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr double kStuckAfter = 2.0;  // seconds without progress towards a goal
constexpr double kUnstickFor = 0.8;
constexpr double kGiveUpAfter = 10.0;  // seconds of unpaid grinding
// Where the car's wheels are, from its middle: ahead (and behind) and to each side, metres.
constexpr float kWheelAhead = 1.45f;
constexpr float kWheelAside = 0.75f;

}  // namespace

Driver::Driver(unsigned seed) : rng_(seed) {}

// The result points into the given sight and must not be kept beyond it. A target that no longer
// exists comes in as null and gives null.
const Seen* Driver::find(const Sight& sight, const GameObject* o) const {
    if (!o) return nullptr;
    for (const auto& s : sight.things)
        if (s.object.get() == o) return &s;
    return nullptr;
}

Driver::ObjectKey Driver::keyOf(const GameObject* o) {
    return o ? o->lifeToken() : nullptr;
}

// Memos are kept by address, and a new object can get the address of a dead one. The stored handle
// then no longer matches, and a fresh memo replaces the old one.
Driver::PropMemo& Driver::memo(const GameObject* o) {
    auto it = props_.find(o);
    if (it == props_.end() || it->second.object.get() != o) {
        PropMemo m;
        m.object = const_cast<GameObject*>(o);
        it = props_.insert_or_assign(o, m).first;
    }
    return it->second;
}

// Empty means no price is known, which beforeFrame must tell apart from prices that are too high.
std::optional<float> Driver::cheapestPrice() const {
    std::optional<float> best;
    for (const auto& [path, price] : prices_)
        if (!best || price < *best) best = price;
    return best;
}

void Driver::newScene(const Sight& sight) {
    car_ = sight.car;
    router_.reset();
    props_.clear();
    reach_.clear();
    closedZones_.clear();
    futileZones_.clear();
    zone_.reset();
    prices_.clear();
    tabsSeen_.clear();
    shopVisited_ = false;
    leavingShop_ = false;
    pickupSince_.clear();
    pickupsSkipped_.clear();
    ownPickups_.clear();
    notePickups(sight);
    popups_.clear();
    stageUnit_ = 0.0f;
    money_ = sight.money;
    track_.clear();
    goal_ = Goal::None;
    target_.reset();
    say("playing with the car at ", where(sight.carPosition), ", ", sight.all(Kind::Prop).size(),
        " wrecks and ", sight.all(Kind::Pickup).size(), " pickups in sight");
}

void Driver::notePickups(const Sight& sight) {
    for (const Seen* p : sight.all(Kind::Pickup)) ownPickups_.insert(keyOf(p->object.get()));
}

void Driver::setGoal(Goal g, const Seen* target, const std::string& why) {
    GameObject* t = target ? target->object.get() : nullptr;
    if (g == goal_ && target_.get() == t) return;
    goal_ = g;
    target_ = t;
    move_ = Move::Travel;
    bestDist_ = 1e30f;
    bestAt_ = lastTime_;
    noProgress_ = 0.0;
    say(why, t ? " " + t->name() : std::string(), target ? " at " + where(target->position) : std::string());
}

// Money that changed in the last tick would otherwise be missed, as no further beforeFrame
// follows. A different car is skipped because its money has no base to compare with.
void Driver::afterLastFrame(engine::World& world) {
    const Sight sight = look(world);
    if (sight.hasCar() && car_.get() == sight.car.get()) watchMoney(sight, lastTime_);
}

void Driver::watchMoney(const Sight& sight, double now) {
    if (!sight.money) return;
    if (!money_) {
        money_ = sight.money;
        return;
    }
    const float delta = *sight.money - *money_;
    money_ = sight.money;
    if (delta > 0.0f) summary_.moneyEarned += delta;
    if (delta < 0.0f) {
        summary_.moneySpent += -delta;
        if (now - lastBuyTap_ < 1.0) {
            pendingBuy_.clear();
            ++summary_.upgradesBought;
            say("bought for ", -delta, " (", summary_.upgradesBought, " bought)");
            lastBuyTap_ = -10.0;
        }
    }
}

void Driver::watchPayments(const Sight& sight) {
    // A popup that is new, or whose sum grew, shows a payment of the wreck against the car (a
    // popup that grows stays that wreck's); coins flying in show none. Payments of one frame may
    // share a popup, so stages are counted from the sums paid, in units of the smallest payment
    // seen in this arena.
    std::map<ObjectKey, float> now;
    std::map<ObjectKey, engine::Ref<GameObject>> owners;
    std::vector<std::pair<GameObject*, float>> paid;
    const float unitBefore = stageUnit_;
    for (const auto& p : sight.payments) {
        const ObjectKey key = keyOf(p.object.get());
        const float amount = labelNumber(p.text.substr(2)).value_or(0.0f);
        auto it = popups_.find(key);
        const float before = it == popups_.end() ? 0.0f : it->second;
        now[key] = amount;
        GameObject* owner = nullptr;
        if (auto o = popupOwners_.find(key); o != popupOwners_.end() && find(sight, o->second.get()))
            owner = o->second.get();
        if (amount > before + 0.01f) {
            if (stageUnit_ <= 0.0f || amount - before < stageUnit_) stageUnit_ = amount - before;
            if (!owner) owner = payer(sight);
            if (owner) paid.push_back({owner, amount - before});
        }
        if (owner) owners[key] = owner;
    }
    popups_ = std::move(now);
    popupOwners_ = std::move(owners);
    // A smaller stage than any before: what the wrecks in play already paid counts for more
    // stages (a wreck whose stages all came in one popup may be wrecked already).
    if (unitBefore > 0.0f && stageUnit_ < unitBefore)
        for (auto& [o, m] : props_)
            if (m.object.get() && m.object->activeInHierarchy() && m.paid > 0.0f) restage(m);
    for (const auto& [owner, amount] : paid) {
        PropMemo& m = memo(owner);
        m.paid += amount;
        m.unpaidGrind = 0.0;
        restage(m);
    }
}

GameObject* Driver::payer(const Sight& sight) const {
    // The wreck whose bounds come closest to a corner of the car, where its wheels grind (a
    // wreck's centre tells little, a bus is 8 m long). None within 3 m: a payment the car did
    // not make. A wreck counted as wrecked has paid its three stages: a further payment is a
    // neighbour's that the car touches too.
    Vector2 fwd = flat(sight.heading).normalized();
    if (fwd.magnitude() < 0.5f) fwd = {0.0f, 1.0f};
    const Vector2 right{fwd.y, -fwd.x};
    const Vector2 at = flat(sight.carPosition);
    const Seen* best = nullptr;
    float bestGap = 3.0f;
    for (const auto& s : sight.things) {
        if (s.kind != Kind::Prop) continue;
        if (auto m = props_.find(s.object.get());
            m != props_.end() && m->second.object.get() == s.object.get() && m->second.counted)
            continue;
        float gap = 1e30f;
        for (float f : {-kWheelAhead, kWheelAhead})
            for (float r : {-kWheelAside, kWheelAside}) {
                const Vector2 w = at + fwd * f + right * r;
                const float dx = std::max(0.0f, std::fabs(w.x - s.position.x) - s.extents.x);
                const float dz = std::max(0.0f, std::fabs(w.y - s.position.z) - s.extents.z);
                gap = std::min(gap, std::sqrt(dx * dx + dz * dz));
            }
        if (gap < bestGap) {
            bestGap = gap;
            best = &s;
        }
    }
    return best ? best->object.get() : nullptr;
}

void Driver::restage(PropMemo& m) {
    m.stages = std::max(1, engine::mathf::clampCast<int>(std::round(m.paid / stageUnit_)));
    if (m.stages >= 3 && !m.done) {
        m.done = true;
        futileZones_.clear();
        if (!m.counted) {
            m.counted = true;
            ++summary_.propsDestroyed;
        }
        say(m.object->name(), " is wrecked (", summary_.propsDestroyed, " so far)");
    }
}

bool Driver::reopenWrecks(const Sight& sight) {
    bool any = false;
    for (const Seen* p : sight.all(Kind::Prop)) {
        PropMemo& m = memo(p->object.get());
        if (!m.done) continue;
        m.done = false;
        m.stages = std::min(m.stages, 2);
        m.paid = std::min(m.paid, 2.0f * stageUnit_);
        m.unpaidGrind = 0.0;
        any = true;
    }
    return any;
}

void Driver::watchArenas(const Sight& sight) {
    auto zones = sight.all(Kind::ArenaZone);
    GameObject* now = zones.empty() ? nullptr : zones.front()->object.get();
    if (zone_.get() != now) {
        if (zone_.get() || (!now && goal_ == Goal::ToZone)) {
            ++summary_.arenasCleared;
            char figures[96];
            std::snprintf(
                figures, sizeof figures, "; $%.0f earned in %.1f s there, %d upgrades bought by then",
                summary_.moneyEarned - arenaEarned_, summary_.seconds - arenaSince_, summary_.upgradesBought);
            say("arena cleared (", summary_.arenasCleared, "), now ", now ? now->name() : std::string("none"),
                figures);
        }
        arenaEarned_ = summary_.moneyEarned;
        arenaSince_ = summary_.seconds;
        zone_ = now;
        notePickups(sight);
        stageUnit_ = 0.0f;  // the next arena's props pay more
        closedZones_.clear();
        futileZones_.clear();
        reach_.clear();
        router_.reset();
    }
}

bool Driver::reachable(engine::World& world, const Sight& sight, const Seen& s, double now) {
    // Done even when the answer below comes from the cache, so a drive to the same object that
    // follows uses the right zones to avoid.
    keepOut(sight, s.object.get());
    auto it = reach_.find(keyOf(s.object.get()));
    // An answer is reused for one second, which spares a route search for each candidate on each
    // frame.
    if (it != reach_.end() && now - it->second.first < 1.0) return it->second.second;
    const bool ok = router_.reachable(world, sight, s.position, s.object.get());
    reach_[keyOf(s.object.get())] = {now, ok};
    return ok;
}

const Seen* Driver::chooseProp(engine::World& world, const Sight& sight, double now) {
    if (goal_ == Goal::Prop)
        if (const Seen* t = find(sight, target_.get());
            t && !memo(t->object.get()).done && !memo(t->object.get()).givenUp)
            return t;
    // The nearest reachable standing wreck; the ones left for paying nothing once the others are
    // done, where an arena's way on may wait for them. Without an arena in play a wreck given up
    // stays given up: nothing opens for it, and the level's finish is what is left.
    const bool arenaInPlay = !sight.all(Kind::ArenaZone).empty();
    for (bool retry : {false, true}) {
        if (retry && !arenaInPlay) break;
        std::vector<const Seen*> standing;
        for (const Seen* p : sight.all(Kind::Prop)) {
            PropMemo& m = memo(p->object.get());
            if (m.done || m.givenUp != retry) continue;
            standing.push_back(p);
        }
        std::stable_sort(standing.begin(), standing.end(), [&](const Seen* a, const Seen* b) {
            return flatDistance(a->position, sight.carPosition) <
                   flatDistance(b->position, sight.carPosition);
        });
        int tries = 0;
        for (const Seen* p : standing) {
            if (++tries > 6) break;
            if (!reachable(world, sight, *p, now)) continue;
            if (retry) {
                PropMemo& m = memo(p->object.get());
                m.givenUp = false;
                m.unpaidGrind = 0.0;
                m.stuckTimes = 0;
            }
            return p;
        }
    }
    return nullptr;
}

const GameObject* Driver::shopScreen(const Sight& sight) const {
    const GameObject* canvas = nullptr;
    for (const auto& b : sight.buttons)
        if (isPrice(b) || isMax(b)) canvas = b.canvas;
    // A shop screen may show only its tabs and its close button (every row panel hidden).
    if (!canvas)
        for (const auto& b : sight.buttons)
            if (isClose(b) && b.interactable &&
                std::any_of(sight.buttons.begin(), sight.buttons.end(), [&](const SeenButton& o) {
                    return &o != &b && o.canvas == b.canvas && !isClose(o) && !isNext(o);
                }))
                canvas = b.canvas;
    return canvas;
}

void Driver::browseShop(engine::World& world, const Sight& sight, const GameObject* canvas, double now) {
    if (goal_ != Goal::Shopping) {
        tabsSeen_.clear();
        visitPrices_.clear();
        refused_.clear();
        pendingBuy_.clear();
        setGoal(Goal::Shopping, nullptr, "shop open: browsing the prices");
    }
    shopVisited_ = true;
    hands_.letGo(world);
    // A tap that took no money (the shop refused it silently) is not tried again on this visit.
    if (!pendingBuy_.empty() && now - lastBuyTap_ > 0.2) {
        say("the tap on ", pendingBuy_, " bought nothing");
        refused_.insert(pendingBuy_);
        pendingBuy_.clear();
    }
    const float money = sight.money.value_or(0.0f);
    const SeenButton* buy = nullptr;
    const SeenButton* tab = nullptr;
    const SeenButton* close = nullptr;
    for (const auto& b : sight.buttons) {
        if (b.canvas != canvas) continue;
        const std::string key = b.object ? b.object->path() : b.label;
        if (isPrice(b)) {
            if (!b.interactable || refused_.count(key) || key == pendingBuy_) {
                visitPrices_.erase(key);
                continue;
            }
            const float price = *labelNumber(b.label);
            visitPrices_[key] = price;
            if (price <= money && (!buy || price < *labelNumber(buy->label))) buy = &b;
        } else if (isMax(b)) {
            visitPrices_.erase(key);
        } else if (isClose(b)) {
            if (b.interactable) close = &b;
        } else if (!b.interactable) {
            tabsSeen_.insert(b.label);  // the tab of the section on show
        } else if (!tab && !tabsSeen_.count(b.label)) {
            tab = &b;
        }
    }
    if (buy) {
        say("tap ", buy->label, " with ", money, " to spend");
        hands_.tap(world, *buy);
        lastBuyTap_ = now;
        // Its next price (or none, once its panel hides) is read when it shows again.
        pendingBuy_ = buy->object ? buy->object->path() : buy->label;
        visitPrices_.erase(pendingBuy_);
    } else if (tab) {
        say("tap tab ", tab->label);
        tabsSeen_.insert(tab->label);
        hands_.tap(world, *tab);
    } else if (close) {
        // What the shop sells now is what this visit saw on its tabs.
        prices_ = visitPrices_;
        auto cheapest = cheapestPrice();
        say("close the shop; cheapest price ",
            cheapest ? std::to_string(engine::mathf::clampCast<int>(*cheapest)) : std::string("none"));
        hands_.tap(world, *close);
        leavingShop_ = true;
        goal_ = Goal::None;
    }
    busyUntil_ = now + 0.25;
}

// Picks a direction that leads away from a point, turned by a random angle of up to spread radians
// so that repeated tries differ.
Vector2 Driver::awayFrom(const Sight& sight, const Vector3& from, float spread) {
    std::uniform_real_distribution<float> side(-spread, spread);
    const float a = side(rng_);
    Vector2 away = flat(sight.carPosition - from).normalized();
    // Standing almost on the point leaves no direction to normalize, so the car backs off against
    // its heading.
    if (away.magnitude() < 0.5f) away = {-sight.heading.x, -sight.heading.z};
    // Of the turns from straight back, the first that keeps clear of the zones to avoid.
    for (float turn : {0.0f, 0.8f, -0.8f, 1.6f, -1.6f, 2.4f, -2.4f}) {
        const float r = a + turn;
        // A plain rotation by r: (1, 0) turned by a quarter circle gives (0, 1).
        const Vector2 dir{away.x * std::cos(r) - away.y * std::sin(r),
                          away.x * std::sin(r) + away.y * std::cos(r)};
        // Only the spot 7 units away is tested, not the ground on the way there.
        const Vector3 lands = sight.carPosition + Vector3(dir.x, 0.0f, dir.y) * 7.0f;
        if (!router_.avoided(lands)) return dir;
    }
    // All seven turns end in a zone to avoid, so it goes straight back.
    return away;
}

void Driver::travel(engine::World& world, const Sight& sight, const Vector3& to, const GameObject* goal,
                    double now, float dt, float amount) {
    const float dist = flatDistance(sight.carPosition, to);
    // Time stuck is what the frames spent on it took: the frames without progress that led to
    // backing off, and the frames backing off. Each frame counts once, so it never exceeds
    // the time played, whatever cuts a back-off short.
    if (move_ == Move::Unstick) {
        if (now - moveSince_ < kUnstickFor) {
            summary_.stuckSeconds += dt;
            hands_.steer(world, sight, backDir_, 1.0f);
            return;
        }
        move_ = Move::Travel;
        bestDist_ = dist;
        bestAt_ = now;
        noProgress_ = 0.0;
    }
    if (dist < bestDist_ - 0.5f) {
        bestDist_ = dist;
        bestAt_ = now;
        noProgress_ = 0.0;
    } else if (noProgress_ += dt; now - bestAt_ > kStuckAfter) {
        // Nowhere for a while: back away from where it was heading, a little to one side.
        backDir_ = awayFrom(sight, to, 0.7f);
        move_ = Move::Unstick;
        moveSince_ = now;
        summary_.stuckSeconds += noProgress_;
        noProgress_ = 0.0;
        say("stuck at ", where(sight.carPosition), ", backing off");
        if (goal_ == Goal::Collect && target_) {
            pickupsSkipped_.insert(keyOf(target_.get()));
            goal_ = Goal::None;
        }
        if (goal_ == Goal::Prop && target_ && ++memo(target_.get()).stuckTimes >= 3) {
            memo(target_.get()).givenUp = true;
            ++summary_.propsGivenUp;
            say(target_->name(), " cannot be reached, leaving it for now");
            goal_ = Goal::None;
        }
        router_.reset();
        reach_.clear();
        bestDist_ = 1e30f;
        hands_.steer(world, sight, backDir_, 1.0f);
        return;
    }
    auto next = router_.next(world, sight, to, goal);
    const Vector3 aim = next ? *next : to;
    const Vector2 d = flat(aim - sight.carPosition);
    hands_.steer(world, sight, d, amount);
}

float Driver::recentSpeed() const {
    if (track_.size() < 2) return 0.0f;
    const auto& [t0, p0] = track_.front();
    const auto& [t1, p1] = track_.back();
    // Straight-line distance between the oldest and newest track points over their time: 1.5 units
    // in half a second is 3. The time test avoids a division by zero when the clock stands still.
    return t1 - t0 > 1e-6 ? flatDistance(p0, p1) / static_cast<float>(t1 - t0) : 0.0f;
}

// Sets the shops the router must avoid, leaving out the goal itself. For a shop with extents of 4,
// a car within 6.5 of its centre on both axes counts as in it already.
void Driver::keepOut(const Sight& sight, const GameObject* goal) {
    // The shop opens its screen on entry: stay out of it unless going there.
    std::vector<const Seen*> zones;
    // A zone the car is in already is left the shortest way, not avoided.
    for (const Seen* z : sight.all(Kind::Shop))
        if (z->object.get() != goal &&
            (std::fabs(sight.carPosition.x - z->position.x) > z->extents.x + 2.5f ||
             std::fabs(sight.carPosition.z - z->position.z) > z->extents.z + 2.5f))
            zones.push_back(z);
    router_.setAvoid(std::move(zones));
}

namespace {
// The places a wreck is rammed at, pass after pass: a face of its bounds (outward normal x
// or z) and a point along it as a share of the face's half length. Going round the wreck
// dents it all over; ramming one place again and again dents it no further.
struct Spot {
    float nx, nz, along;
};
constexpr Spot kSpots[] = {{1, 0, 0.5f},   {-1, 0, -0.5f}, {0, 1, 0.3f},  {-1, 0, 0.5f}, {1, 0, -0.5f},
                           {0, -1, -0.3f}, {1, 0, 0.0f},   {-1, 0, 0.0f}, {0, 1, -0.3f}, {0, -1, 0.3f}};
constexpr int kSpotCount = static_cast<int>(sizeof kSpots / sizeof kSpots[0]);
constexpr float kStandOff = 2.8f;  // metres off the face where a pass starts
}  // namespace

bool Driver::chooseSpot(engine::World& world, const Sight& sight, const Seen& prop, PropMemo& m) {
    for (int k = 0; k < kSpotCount; ++k) {
        const Spot& sp = kSpots[(m.pass + k) % kSpotCount];
        const Vector3 n(sp.nx, 0.0f, sp.nz), t(sp.nz, 0.0f, -sp.nx);
        const bool side = sp.nx != 0.0f;
        Vector3 face = prop.position + n * (side ? prop.extents.x : prop.extents.z) +
                       t * (sp.along * (side ? prop.extents.z : prop.extents.x));
        face.y = sight.carPosition.y;
        // As far off the face as the other wrecks leave room for the car, up to kStandOff.
        float off = 0.0f;
        for (float d = 1.4f; d <= kStandOff + 1e-3f; d += 0.35f) {
            const Vector3 p = face + n * d;
            bool clear = true;
            for (const Seen* q : sight.all(Kind::Prop))
                if (q->object.get() != prop.object.get() &&
                    std::fabs(p.x - q->position.x) < q->extents.x + 1.1f &&
                    std::fabs(p.z - q->position.z) < q->extents.z + 1.1f)
                    clear = false;
            if (!clear) break;
            off = d;
        }
        if (off <= 0.0f) continue;
        const Vector3 start = face + n * off;
        // Already on that side and close: no need to go round.
        const bool here = flatDistance(sight.carPosition, start) < 1.5f;
        if (!here && !router_.reachable(world, sight, start, nullptr)) continue;
        m.pass = (m.pass + k) % kSpotCount;
        spotFace_ = face;
        spotNormal_ = n;
        spotStart_ = start;
        spotFor_ = prop.object.get();
        return true;
    }
    spotFor_.reset();
    return false;
}

void Driver::grind(engine::World& world, const Sight& sight, const Seen& prop, double now, float dt) {
    keepOut(sight, prop.object.get());
    PropMemo& m = memo(prop.object.get());
    const float speed = recentSpeed();
    if (move_ == Move::Travel || move_ == Move::Unstick) {
        if (spotFor_.get() != prop.object.get()) chooseSpot(world, sight, prop, m);
        if (spotFor_.get() == prop.object.get()) {
            // To the start of this pass, round the wreck; then straight at the face.
            const Vector2 off = flat(sight.carPosition - spotFace_);
            const bool facing = Vector2::dot(off, flat(spotNormal_)) > 0.8f * off.magnitude() &&
                                off.magnitude() < flatDistance(spotStart_, spotFace_) + 1.0f;
            if (move_ == Move::Travel && (flatDistance(sight.carPosition, spotStart_) < 1.2f || facing) &&
                router_.clearTo(world, sight, spotFace_, prop.object.get())) {
                move_ = Move::Ram;
                moveSince_ = now;
            } else {
                travel(world, sight, spotStart_, nullptr, now, dt);
                return;
            }
        } else {
            // No side to start from: at it from wherever the car is.
            const float gap = flatDistance(sight.carPosition, prop.position) - prop.radius;
            if (gap < 3.5f && move_ == Move::Travel &&
                router_.clearTo(world, sight, prop.position, prop.object.get())) {
                move_ = Move::Ram;
                moveSince_ = now;
            } else {
                travel(world, sight, prop.position, prop.object.get(), now, dt);
                return;
            }
        }
    }
    m.unpaidGrind += dt;
    if (m.unpaidGrind > kGiveUpAfter) {
        // Passes that pay nothing: the wreck is spent or out of reach. Others first.
        m.givenUp = true;
        ++summary_.propsGivenUp;
        say(prop.object->name(), " pays nothing, leaving it for now");
        goal_ = Goal::None;
        spotFor_.reset();
        return;
    }
    const bool spot = spotFor_.get() == prop.object.get();
    const Vector3 aim = spot ? spotFace_ - spotNormal_ : prop.position;
    if (move_ == Move::Ram) {
        const double t = now - moveSince_;
        if ((t > 0.4 && speed < 1.0f) || t > 2.5) {
            // A pass is over: back off, and start the next one somewhere else.
            backDir_ = spot ? flat(spotNormal_) : awayFrom(sight, prop.position, 0.6f);
            move_ = Move::BackOff;
            moveSince_ = now;
        } else {
            hands_.steer(world, sight, flat(aim - sight.carPosition), 1.0f);
            return;
        }
    }
    if (move_ == Move::BackOff) {
        if (now - moveSince_ < 0.6) {
            hands_.steer(world, sight, backDir_, 1.0f);
            return;
        }
        moveSince_ = now;
        ++m.pass;
        spotFor_.reset();
        move_ = Move::Travel;
        bestDist_ = 1e30f;
        bestAt_ = now;
        noProgress_ = 0.0;
        hands_.steer(world, sight, backDir_, 1.0f);
    }
}

}  // namespace app::autoplay
