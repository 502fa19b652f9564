#include "platform/render/ShadowBox.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

ShadowBox shadowBox(const Camera& cam, const Light& light, int texels) {
    const Transform& ct = cam.transform();
    const Vector3 fwd = ct.forward();
    // Focus: where the view ray meets the ground plane, else a point ahead.
    float dist = light.shadowDistance * 0.5f;
    if (fwd.y < -0.05f) dist = std::min(dist * 2.0f, ct.position().y / -fwd.y);
    const Vector3 focus = ct.position() + fwd * dist;
    ShadowBox b;
    b.size = light.shadowDistance;
    const float half = b.size * 0.5f;
    b.lightView = Matrix4x4::rotate(light.transform().rotation().inverse());
    // Snap the focus to whole shadow texels in light space so edges do not crawl.
    Vector3 fl = b.lightView.multiplyPoint3x4(focus);
    const float texel = b.size / static_cast<float>(std::max(1, texels));
    fl.x = std::floor(fl.x / texel) * texel;
    fl.y = std::floor(fl.y / texel) * texel;
    b.minX = fl.x - half;
    b.minY = fl.y - half;
    b.nearZ = fl.z - 150.0f;
    b.farZ = fl.z + 150.0f;
    b.viewProj = Matrix4x4::orthographic(b.minX, b.minX + b.size, b.minY, b.minY + b.size, b.nearZ, b.farZ) *
                 b.lightView;
    return b;
}

ShadowArea fitShadowArea(const ShadowBox& box, const Matrix4x4& cameraViewProj, float lowY, float highY) {
    ShadowArea none{1.0f, 1.0f, 0.0f, 0.0f};
    if (!(lowY <= highY) || box.size <= 0.0f) return none;
    // The view volume's corners, near (z -1) and far (z 1), then its twelve edges clipped to
    // the slab of heights: the clipped volume's corners are those edges' ends.
    const Matrix4x4 inv = cameraViewProj.inverse();
    std::array<Vector3, 8> c;
    for (int i = 0; i < 8; ++i)
        c[static_cast<size_t>(i)] =
            inv.multiplyPoint({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    auto add = [&](const Vector3& p) {
        const Vector3 l = box.lightView.multiplyPoint3x4(p);
        x0 = std::min(x0, l.x), x1 = std::max(x1, l.x);
        y0 = std::min(y0, l.y), y1 = std::max(y1, l.y);
    };
    for (const auto& e : kEdges) {
        const Vector3 a = c[static_cast<size_t>(e[0])], b = c[static_cast<size_t>(e[1])];
        float t0 = 0.0f, t1 = 1.0f;
        const float dy = b.y - a.y;
        if (std::fabs(dy) < 1e-6f) {
            if (a.y < lowY || a.y > highY) continue;
        } else {
            float ta = (lowY - a.y) / dy, tb = (highY - a.y) / dy;
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) continue;
        }
        add(a + (b - a) * t0);
        add(a + (b - a) * t1);
    }
    if (!(x0 <= x1 && y0 <= y1)) return none;
    ShadowArea area;
    area.x0 = std::clamp((x0 - box.minX) / box.size, 0.0f, 1.0f);
    area.x1 = std::clamp((x1 - box.minX) / box.size, 0.0f, 1.0f);
    area.y0 = std::clamp((y0 - box.minY) / box.size, 0.0f, 1.0f);
    area.y1 = std::clamp((y1 - box.minY) / box.size, 0.0f, 1.0f);
    return area;
}

Matrix4x4 shadowAreaViewProj(const ShadowBox& box, const ShadowArea& area) {
    if (area.empty()) return box.viewProj;
    return Matrix4x4::orthographic(box.minX + area.x0 * box.size, box.minX + area.x1 * box.size,
                                   box.minY + area.y0 * box.size, box.minY + area.y1 * box.size, box.nearZ,
                                   box.farZ) *
           box.lightView;
}

}  // namespace engine
