// Axis-aligned box by centre and extents (half sizes).
#pragma once

#include "platform/math/Vector3.h"

namespace engine {

// Stores a box as centre and half sizes and derives its corners on demand. Growing to include a
// point or box goes through the corners and back via setMinMax.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void setMinMax(const Vector3& mn, const Vector3& mx) {
        // Extents come first because the centre uses them: 2 to 6 gives extent 2, centre 4. If mn
        // exceeds mx, extents turn negative and contains fails.
        extents = (mx - mn) * 0.5f;
        center = mn + extents;
    }
    void encapsulate(const Vector3& p) { setMinMax(Vector3::min(min(), p), Vector3::max(max(), p)); }
    void encapsulate(const Bounds& b) {
        setMinMax(Vector3::min(min(), b.min()), Vector3::max(max(), b.max()));
    }
    // Amount is the total growth per axis: 2 moves each face out by 1.
    void expand(float amount) { extents += Vector3::one() * (amount * 0.5f); }
    bool contains(const Vector3& p) const {
        Vector3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
    // Boxes that merely touch count as intersecting.
    bool intersects(const Bounds& o) const {
        Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    Vector3 closestPoint(const Vector3& p) const { return Vector3::max(min(), Vector3::min(max(), p)); }
    bool operator==(const Bounds&) const = default;
};

}  // namespace engine
