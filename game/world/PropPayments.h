// Where props pay: every stage payment of a destructible prop is announced here
// after the money reached the player, with the paying part's world position, so
// feedback (the "+$N" popups) can show it without the props knowing about it.
// Listeners are added and removed by their owners (a component on activate and
// deactivate); they run on the main thread inside the payment.
#pragma once

#include "platform/core/Subsystem.h"
#include "platform/math/Vector3.h"

#include <functional>
#include <vector>

namespace game {

struct PropPayment {
    engine::Vector3 position;  // world position of the part that reached a new stage
    float amount = 0.0f;       // money paid (the prop's reward plus the stored income)
    int stage = 0;             // the stage reached, 1 to 3
};

class PropPayments : public engine::Subsystem {
  public:
    using Listener = std::function<void(const PropPayment&)>;
    using ListenerId = int;

    explicit PropPayments(engine::World& world) : engine::Subsystem(world) {}

    ListenerId addListener(Listener fn);
    void removeListener(ListenerId id);
    void announce(const PropPayment& payment);
    int paymentCount() const { return count_; }

  private:
    std::vector<std::pair<ListenerId, Listener>> listeners_;
    ListenerId nextId_ = 0;
    int count_ = 0;
};

}  // namespace game
