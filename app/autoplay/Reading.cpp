#include "app/autoplay/Reading.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace app::autoplay {

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool underWreck(const Sight& sight, const Seen& pickup) {
    for (const auto& s : sight.things)
        if (s.kind == Kind::Prop && std::fabs(pickup.position.x - s.position.x) < s.extents.x + 1.0f &&
            std::fabs(pickup.position.z - s.position.z) < s.extents.z + 1.0f)
            return true;
    return false;
}

engine::Vector2 flat(const engine::Vector3& v) {
    return {v.x, v.z};
}

float flatDistance(const engine::Vector3& a, const engine::Vector3& b) {
    return engine::Vector2::distance(flat(a), flat(b));
}

bool isPrice(const SeenButton& b) {
    return !b.label.empty() && b.label[0] == '$' && labelNumber(b.label);
}
bool isMax(const SeenButton& b) {
    return upper(b.label) == "MAX";
}
bool isClose(const SeenButton& b) {
    const std::string l = upper(b.label);
    return l == "X" || l.find("CLOSE") != std::string::npos;
}
bool isNext(const SeenButton& b) {
    const std::string l = upper(b.label);
    // "BACK TO THE YARDS": the last bonus course's way on.
    return l.find("NEXT") != std::string::npos || l.find("CONTINUE") != std::string::npos ||
           l.rfind("BACK TO", 0) == 0;
}

std::string where(const engine::Vector3& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", p.x, p.z);
    return buf;
}

bool inside(const Seen& zone, const engine::Vector3& p) {
    return std::fabs(p.x - zone.position.x) <= zone.extents.x &&
           std::fabs(p.z - zone.position.z) <= zone.extents.z;
}

}  // namespace app::autoplay
