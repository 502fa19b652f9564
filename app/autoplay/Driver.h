// The autoplay driver: plays the running game through a player's input only. Each frame
// it looks at what a player sees (Sight), decides what to do in a small state machine and
// acts with a finger on the joystick area or a tap on a button (Hands), finding its way
// with the Router. It never writes game state and never calls into game components.
//
// Goals, most urgent first: press a level's next button; shop while the shop's screen is
// open (cheapest affordable price first, every tab once, then close); refuel at a station
// when the tank runs low; pick up a pickup close by; drive into the shop when the cheapest
// price it remembers is affordable (or once, early, to learn the prices); drive into the
// arena zone once the way to it has opened; grind the nearest standing wreck in passes
// (ram, back off, ram again); else drive to the arena zone, take any pickup, drive to the
// level's finish, or wait. The goals are one table (goals()), tried in that order each frame.
// Getting nowhere for 2 s on the way to a goal makes it back off and try again.
#pragma once

#include "app/autoplay/Hands.h"
#include "app/autoplay/Router.h"
#include "app/autoplay/Sight.h"
#include "app/autoplay/Summary.h"
#include "platform/core/Log.h"

#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app::autoplay {

class Driver {
  public:
    explicit Driver(unsigned seed = 1);
    // Looks, decides and acts; call once before each frame's tick.
    void beforeFrame(engine::World& world);
    // Takes in what the last frame changed (money paid on it) before the summary is read.
    void afterLastFrame(engine::World& world);
    const Summary& summary() const { return summary_; }
    // Plays through the UI's own pointer, under the start screen (the demo behind it).
    void playUnderOverlay() { hands_.setSynthetic(true); }
    // Only grinds (the grinding bench): no shop, pickups, arena zones or finish; fuel is still
    // taken when low, and once every wreck in sight counts as wrecked they are ground again.
    void grindOnly() { grindOnly_ = true; }

  private:
    enum class Goal { None, Next, Shopping, Refuel, Collect, ToShop, ToZone, Prop, ToFinish };
    enum class Move { Travel, Ram, BackOff, Unstick };
    struct PropMemo {
        engine::Ref<engine::GameObject> object;
        int stages = 0;
        float paid = 0.0f;         // the payments seen while it was against the car
        double unpaidGrind = 0.0;  // seconds of passes since it last paid
        bool done = false;         // paid its last stage
        bool counted = false;      // in the summary's count of wrecked props
        bool givenUp = false;      // left for paying nothing; tried again when nothing else stands
        int stuckTimes = 0;        // times the way to it got stuck
        int pass = 0;              // passes made, which tell where the next one rams
    };

    // A debug log line for a decision, with the time and the money in view.
    template <class... A>
    void say(const A&... parts) const;
    void newScene(const Sight& sight);
    void watchMoney(const Sight& sight, double now);
    // Counts the payment popups that appear as stages of the wreck against the car.
    void watchPayments(const Sight& sight);
    // The wreck a new payment is the car's grinding of (null when none is close to the car).
    engine::GameObject* payer(const Sight& sight) const;
    // Counts the wreck's stages from what it paid; at three it is wrecked.
    void restage(PropMemo& m);
    // Takes back every "wrecked" verdict on the wrecks in sight; false when there was none.
    bool reopenWrecks(const Sight& sight);
    void watchArenas(const Sight& sight);
    // Remembers the pickups in sight as the level's own (taken wherever they lie).
    void notePickups(const Sight& sight);
    void setGoal(Goal g, const Seen* target, const std::string& why);
    // The canvas of the shop's screen when it shows (null when not).
    const engine::GameObject* shopScreen(const Sight& sight) const;
    // Buys the cheapest affordable price, looks at every tab once, then closes the screen.
    void browseShop(engine::World& world, const Sight& sight, const engine::GameObject* canvas, double now);

    // What one frame's decision looks at, and what the goals note in it for the later ones
    // and for their own action.
    struct Frame {
        engine::World& world;
        const Sight& sight;
        double now;
        float dt;
        const SeenButton* button = nullptr;          // the next button to tap
        const engine::GameObject* canvas = nullptr;  // the shop screen's canvas
        const Seen* shopZone = nullptr;
        const Seen* zone = nullptr;    // the arena zone in sight
        const Seen* prop = nullptr;    // the wreck to grind
        const Seen* target = nullptr;  // what the goal that applies goes for
        const char* why = "";          // the goal's reason, for the log
    };
    // One goal: its name, when it applies (noting what it goes for in the frame) and what it does.
    struct GoalRule {
        const char* name;
        bool (Driver::*applies)(Frame&);
        void (Driver::*act)(Frame&);
    };
    // Every goal, most urgent first.
    static const std::vector<GoalRule>& goals();
    bool nextShows(Frame& f);
    void pressNext(Frame& f);
    bool shopShows(Frame& f);
    void shopping(Frame& f);
    bool fuelLow(Frame& f);
    void refuel(Frame& f);
    bool pickupClose(Frame& f);
    void collect(Frame& f);
    bool shopAffordable(Frame& f);
    void toShop(Frame& f);
    bool zoneOpen(Frame& f);
    void toZone(Frame& f);
    bool grindingOnly(Frame& f);
    void grindOrWait(Frame& f);
    bool wreckStands(Frame& f);
    void grindWreck(Frame& f);
    bool pickupLeft(Frame& f);
    void collectLeft(Frame& f);
    bool finishReachable(Frame& f);
    void toFinish(Frame& f);
    bool always(Frame& f);
    void wait(Frame& f);
    // Drives towards 'to' along the router's way at a deflection of 'amount', backing off when
    // it gets nowhere.
    void travel(engine::World& world, const Sight& sight, const engine::Vector3& to,
                const engine::GameObject* goal, double now, float dt, float amount = 1.0f);
    // A direction to back off in, away from 'from' with a random spread (radians), keeping
    // out of the zones the router avoids.
    engine::Vector2 awayFrom(const Sight& sight, const engine::Vector3& from, float spread);
    // Tells the router which zones to keep out of on the way to 'goal'.
    void keepOut(const Sight& sight, const engine::GameObject* goal);
    // Ground speed of the car over its recent track (m/s).
    float recentSpeed() const;
    void grind(engine::World& world, const Sight& sight, const Seen& prop, double now, float dt);
    // Picks the place of the next pass at the wreck: the first of the places from its pass
    // count on whose start the car can reach. False when there is none.
    bool chooseSpot(engine::World& world, const Sight& sight, const Seen& prop, PropMemo& m);
    bool reachable(engine::World& world, const Sight& sight, const Seen& s, double now);
    const Seen* chooseProp(engine::World& world, const Sight& sight, double now);
    const Seen* find(const Sight& sight, const engine::GameObject* o) const;
    PropMemo& memo(const engine::GameObject* o);
    std::optional<float> cheapestPrice() const;

    Hands hands_;
    Router router_;
    Summary summary_;
    bool grindOnly_ = false;
    std::mt19937 rng_;

    engine::Ref<engine::GameObject> car_;
    double started_ = -1.0;
    double lastTime_ = -1.0;
    double busyUntil_ = 0.0;  // waiting for a tap's effect
    std::optional<float> money_;
    std::deque<std::pair<double, engine::Vector3>> track_;  // recent (time, car position)

    Goal goal_ = Goal::None;
    engine::Ref<engine::GameObject> target_;
    Move move_ = Move::Travel;
    double moveSince_ = 0.0;
    engine::Vector2 backDir_;
    // The pass in hand: the wreck, the point of its face rammed, the face's normal, the start.
    engine::Ref<engine::GameObject> spotFor_;
    engine::Vector3 spotFace_, spotNormal_, spotStart_;
    float bestDist_ = 1e30f;
    double bestAt_ = 0.0;
    double noProgress_ = 0.0;  // seconds of frames on the way without progress since bestAt_

    std::map<const engine::GameObject*, PropMemo> props_;
    std::map<std::shared_ptr<engine::LifeToken>, float> popups_;  // payment popups in view, their sums
    std::map<std::shared_ptr<engine::LifeToken>, engine::Ref<engine::GameObject>>
        popupOwners_;         // their wrecks
    float stageUnit_ = 0.0f;  // the smallest payment seen in this arena: one stage
    // Objects are remembered by their life token, which these containers keep alive: a
    // new object built at a freed one's address is not taken for it.
    using ObjectKey = std::shared_ptr<engine::LifeToken>;
    static ObjectKey keyOf(const engine::GameObject* o);
    std::map<ObjectKey, std::pair<double, bool>> reach_;  // checked at, reachable
    std::set<ObjectKey> closedZones_;                     // arena zones seen closed off
    std::set<ObjectKey> futileZones_;                     // entered without effect
    double zoneEnteredAt_ = -1.0;
    engine::Ref<engine::GameObject> zone_;         // the arena zone in play
    double arenaEarned_ = 0.0, arenaSince_ = 0.0;  // money earned and time played when it came in play
    std::map<std::string, float> prices_;          // buy button path -> price, as the last visit left them
    std::map<std::string, float> visitPrices_;     // the same, seen on this visit
    std::set<std::string> tabsSeen_;
    std::set<std::string> refused_;  // buy buttons whose tap took no money on this visit
    std::string pendingBuy_;         // the buy button tapped last, until its money goes
    bool shopVisited_ = false;
    bool leavingShop_ = false;
    double lastBuyTap_ = -10.0;
    std::map<ObjectKey, double> pickupSince_;
    std::set<ObjectKey> pickupsSkipped_;
    std::set<ObjectKey> ownPickups_;  // in sight when the level or its arena came in play
    double refuelSince_ = -1.0;
};

template <class... A>
void Driver::say(const A&... parts) const {
    char head[64];
    std::snprintf(head, sizeof head, "autoplay: %.2f s, $%.0f: ", summary_.seconds, money_.value_or(0.0f));
    engine::log::debug(head, parts...);
}

}  // namespace app::autoplay
