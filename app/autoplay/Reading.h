// What the autoplay driver reads off the sight: the buttons by their labels, distances on the
// ground, zones and the pickups a wreck covers.
#pragma once

#include "app/autoplay/Sight.h"

#include <string>

namespace app::autoplay {

// A pickup lying in or against a wreck cannot be driven over (coins there fly to the car anyway).
bool underWreck(const Sight& sight, const Seen& pickup);
// On the ground: x and z.
engine::Vector2 flat(const engine::Vector3& v);
float flatDistance(const engine::Vector3& a, const engine::Vector3& b);
// A shop's price ("$120"), its "MAX", a close button ("X", "CLOSE").
bool isPrice(const SeenButton& b);
bool isMax(const SeenButton& b);
bool isClose(const SeenButton& b);
// A level's next button ("NEXT ...", "CONTINUE", "BACK TO THE YARDS" on the last bonus course).
bool isNext(const SeenButton& b);
// A ground position for the log: "(x, z)".
std::string where(const engine::Vector3& p);
// The point is within the zone's bounds on the ground.
bool inside(const Seen& zone, const engine::Vector3& p);

}  // namespace app::autoplay
