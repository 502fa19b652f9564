#include "platform/mesh/MeshBuilder.h"

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace engine::meshes {
namespace {

// Collects vertices and triangles; every triangle is turned to wind clockwise seen
// from the side its 'outward' direction points to (cross(b - a, c - a) along outward).
struct Builder {
    std::vector<Vector3> v;
    std::vector<Vector3> n;
    std::vector<Vector2> uv;
    std::vector<int> t;
    std::vector<MeshGrid> grids;

    int vertex(const Vector3& p, const Vector3& normal, Vector2 texcoord) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(texcoord);
        return static_cast<int>(v.size()) - 1;
    }
    void tri(int a, int b, int c, const Vector3& outward) {
        const Vector3& pa = v[static_cast<size_t>(a)];
        Vector3 cr = Vector3::cross(v[static_cast<size_t>(b)] - pa, v[static_cast<size_t>(c)] - pa);
        if (Vector3::dot(cr, outward) < 0.0f) std::swap(b, c);
        t.insert(t.end(), {a, b, c});
    }
    // A grid face: corner + s * edgeU + t * edgeV for the given parameter lists, mapped through 'map'.
    void face(const std::function<Vector3(float, float)>& point, const std::vector<float>& us,
              const std::vector<float>& vs, const Vector3& outward) {
        const int base = static_cast<int>(v.size());
        const int nu = static_cast<int>(us.size());
        if (nu > 1 && vs.size() > 1)
            grids.push_back({base, nu - 1, static_cast<int>(vs.size()) - 1, static_cast<int>(t.size() / 3)});
        for (float tv : vs)
            for (float su : us) vertex(point(su, tv), outward, {su, tv});
        for (int j = 0; j + 1 < static_cast<int>(vs.size()); ++j)
            for (int i = 0; i + 1 < nu; ++i) {
                int a = base + j * nu + i, b = a + 1, c = a + nu, d = c + 1;
                // Outward of the actual (possibly bent) cell, so mapped faces stay consistent.
                Vector3 cell = Vector3::cross(v[static_cast<size_t>(b)] - v[static_cast<size_t>(a)],
                                              v[static_cast<size_t>(c)] - v[static_cast<size_t>(a)]);
                Vector3 o = Vector3::dot(cell, outward) >= 0.0f ? cell : -cell;
                if (o.sqrMagnitude() < 1e-12f) o = outward;
                tri(a, d, c, o);
                tri(a, b, d, o);
            }
    }
    std::shared_ptr<Mesh> finish(const char* name, bool recomputeNormals) {
        auto m = std::make_shared<Mesh>(name);
        m->setVertices(std::move(v));
        m->setNormals(std::move(n));
        m->setUVs(std::move(uv));
        m->setTriangles(std::move(t));
        m->setGrids(std::move(grids));
        if (recomputeNormals) m->recalculateNormals();
        m->recalculateBounds();
        return m;
    }
};

std::vector<float> steps(int cells) {
    // Zero or negative counts become one cell. n cells need n + 1 lines: steps(4) gives 0, 0.25,
    // 0.5, 0.75, 1.
    cells = std::max(1, cells);
    std::vector<float> out;
    for (int i = 0; i <= cells; ++i) out.push_back(static_cast<float>(i) / static_cast<float>(cells));
    return out;
}

// The six faces of the unit cube [0,1]^3 mapped through 'map', each with its grid.
void cubeFaces(Builder& b, const std::function<Vector3(float, float, float)>& map,
               const std::vector<float>& xs, const std::vector<float>& ys, const std::vector<float>& zs) {
    b.face([&](float s, float t) { return map(s, t, 1.0f); }, xs, ys, Vector3::forward());
    b.face([&](float s, float t) { return map(s, t, 0.0f); }, xs, ys, Vector3::back());
    // On the side faces the first parameter runs along z, so zs is passed first; lambda and list
    // order must match.
    b.face([&](float s, float t) { return map(1.0f, t, s); }, zs, ys, Vector3::right());
    b.face([&](float s, float t) { return map(0.0f, t, s); }, zs, ys, Vector3::left());
    b.face([&](float s, float t) { return map(s, 1.0f, t); }, xs, zs, Vector3::up());
    b.face([&](float s, float t) { return map(s, 0.0f, t); }, xs, zs, Vector3::down());
}

// Rows of a surface of revolution about Y: each row has a height, a radius and a normal angle.
struct Row {
    // A radius of 1e-6 or less marks a pole in revolve, where the ring shrinks to a point.
    float y;
    float radius;
    Vector3 normalAt0;  // normal at angle 0 (towards +Z); rotated about Y for other angles
    float v;
};

void revolve(Builder& b, const std::vector<Row>& rows, int segments) {
    segments = std::max(3, segments);
    const int base = static_cast<int>(b.v.size());
    // Each ring repeats its first position at the end, so the seam has texture coordinates 0 and 1
    // instead of running backwards across the last segment.
    const int stride = segments + 1;
    for (const Row& r : rows)
        for (int i = 0; i <= segments; ++i) {
            float s = static_cast<float>(i) / static_cast<float>(segments);
            float a = s * 2.0f * mathf::kPi;
            float sa = std::sin(a), ca = std::cos(a);
            // Only y and z of normalAt0 are used. Angle 0 faces +Z and a quarter turn faces +X,
            // matching the positions below.
            Vector3 nrm{r.normalAt0.z * sa, r.normalAt0.y, r.normalAt0.z * ca};
            b.vertex({r.radius * sa, r.y, r.radius * ca}, nrm.normalized(), {s, r.v});
        }
    for (int j = 0; j + 1 < static_cast<int>(rows.size()); ++j)
        for (int i = 0; i < segments; ++i) {
            int a = base + j * stride + i, c = a + 1, d = a + stride, e = d + 1;
            // The normals of two diagonal corners add up to a direction out of the cell, enough
            // for tri to choose the winding.
            Vector3 out = (b.n[static_cast<size_t>(a)] + b.n[static_cast<size_t>(e)]);
            if (rows[static_cast<size_t>(j)].radius > 1e-6f ||
                rows[static_cast<size_t>(j) + 1].radius > 1e-6f) {
                // This triangle has its edge a-c on row j and the next has d-e on the row above.
                // At a pole that edge has no length, so its triangle is skipped and the cell
                // becomes a single triangle.
                if (rows[static_cast<size_t>(j)].radius > 1e-6f) b.tri(a, c, e, out);
                if (rows[static_cast<size_t>(j) + 1].radius > 1e-6f) b.tri(a, e, d, out);
            }
        }
}

void cap(Builder& b, float y, float radius, int segments, bool top) {
    segments = std::max(3, segments);
    Vector3 n = top ? Vector3::up() : Vector3::down();
    // The cap gets its own centre and rim vertices, because its flat normal differs from the
    // side's normals at the same positions.
    int centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
    const int first = static_cast<int>(b.v.size());
    for (int i = 0; i <= segments; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * mathf::kPi;
        // The texture coordinates trace a circle of radius 0.5 about (0.5, 0.5), fitting the disc
        // into the unit square.
        b.vertex({radius * std::sin(a), y, radius * std::cos(a)}, n,
                 {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int i = 0; i < segments; ++i) b.tri(centre, first + i, first + i + 1, n);
}

}  // namespace

std::shared_ptr<Mesh> box(const Vector3& size, int subX, int subY, int subZ) {
    Builder b;
    Vector3 h = size * 0.5f;
    cubeFaces(
        b,
        [&](float x, float y, float z) {
            // Maps 0 to 1 onto -h to h, centring the box on the origin: a width of 2 runs from -1
            // to 1.
            return Vector3{(x * 2 - 1) * h.x, (y * 2 - 1) * h.y, (z * 2 - 1) * h.z};
        },
        steps(subX), steps(subY), steps(subZ));
    return b.finish("box", false);
}

std::shared_ptr<Mesh> plane(const Vector2& size, int subX, int subZ) {
    Builder b;
    b.face(
        [&](float s, float t) {
            // size.y is the extent along Z. The sheet has triangles on its upper side only.
            return Vector3{(s - 0.5f) * size.x, 0.0f, (t - 0.5f) * size.y};
        },
        steps(subX), steps(subZ), Vector3::up());
    return b.finish("plane", false);
}

std::shared_ptr<Mesh> cylinder(float radius, float height, int segments, int rings) {
    Builder b;
    float h = height * 0.5f;
    rings = std::max(1, rings);
    std::vector<Row> rows;
    // rings bands need rings + 1 rows: height 2 with 2 rings gives y = -1, 0 and 1. The radius is
    // constant, so the normals stay horizontal.
    for (int i = 0; i <= rings; ++i) {
        const float s = static_cast<float>(i) / static_cast<float>(rings);
        rows.push_back({-h + height * s, radius, {0, 0, 1}, s});
    }
    revolve(b, rows, segments);
    cap(b, h, radius, segments, true);
    cap(b, -h, radius, segments, false);
    return b.finish("cylinder", false);
}

namespace {
std::shared_ptr<Mesh> roundBody(const char* name, float radius, float straight, int segments, int rings) {
    Builder b;
    rings = std::max(2, rings);
    // Each hemisphere gets half the rings, rounded down, so 5 rings produce 4 bands.
    int half = std::max(1, rings / 2);
    std::vector<Row> rows;
    float total = 2.0f * radius + straight;
    auto addRow = [&](float phi, float yOff) {
        // phi runs from 0 at the bottom pole through a quarter turn at the equator to a half turn
        // at the top; yOff moves each hemisphere along the axis.
        float y = -std::cos(phi) * radius + yOff;
        float r = std::sin(phi) * radius;
        // The sine of a float pi is not exactly zero, so a tiny radius is snapped to 0 and revolve
        // recognises the pole. The texture's v is the fraction of total height, or 0.5 for a shape
        // without height.
        rows.push_back({y,
                        std::fabs(r) < 1e-6f ? 0.0f : r,
                        {0, -std::cos(phi), std::sin(phi)},
                        total > 0 ? (y + total * 0.5f) / total : 0.5f});
    };
    // Bottom pole to equator, then (for a capsule) equator to top pole shifted up.
    for (int i = 0; i <= half; ++i)
        addRow(mathf::kPi * 0.5f * static_cast<float>(i) / static_cast<float>(half), -straight * 0.5f);
    // A capsule repeats the equator at the upper offset, and the two equator rows form its
    // straight wall. A sphere starts at 1, since a second equator at the same height would add
    // empty cells. With half = 8 that is 18 rows against 17.
    for (int i = straight > 0.0f ? 0 : 1; i <= half; ++i)
        addRow(mathf::kPi * 0.5f + mathf::kPi * 0.5f * static_cast<float>(i) / static_cast<float>(half),
               straight * 0.5f);
    revolve(b, rows, segments);
    return b.finish(name, false);
}
}  // namespace

std::shared_ptr<Mesh> sphere(float radius, int segments, int rings) {
    return roundBody("sphere", radius, 0.0f, segments, rings);
}

std::shared_ptr<Mesh> capsule(float radius, float height, int segments) {
    // height includes both round ends: height 2 with radius 0.5 leaves a straight part of 1. Below
    // twice the radius the result is a full sphere of that radius, taller than requested.
    float straight = std::max(0.0f, height - 2.0f * radius);
    return roundBody("capsule", radius, straight, segments, 16);
}

std::shared_ptr<Mesh> wedge(const Vector3& size) {
    Builder b;
    Vector3 h = size * 0.5f;
    // Corners: bottom at y = -h.y; the top edge runs along x at z = -h.z.
    Vector3 bl{-h.x, -h.y, -h.z}, br{h.x, -h.y, -h.z}, fl{-h.x, -h.y, h.z}, fr{h.x, -h.y, h.z};
    Vector3 tl{-h.x, h.y, -h.z}, tr{h.x, h.y, -h.z};
    // Corners come in two rows, a-c and d-e, so e lies opposite a and both triangles share the
    // diagonal a-e. Passing corners around the perimeter would make the triangles overlap.
    auto quad = [&](Vector3 a, Vector3 c, Vector3 d, Vector3 e, Vector3 out) {
        Vector3 nrm = out.normalized();
        int ia = b.vertex(a, nrm, {0, 0}), ic = b.vertex(c, nrm, {1, 0}), id = b.vertex(d, nrm, {0, 1}),
            ie = b.vertex(e, nrm, {1, 1});
        b.tri(ia, ic, ie, out);
        b.tri(ia, ie, id, out);
    };
    auto triangle = [&](Vector3 a, Vector3 c, Vector3 d, Vector3 out) {
        Vector3 nrm = out.normalized();
        // The vertex calls may be evaluated in any order; each index still belongs to its corner,
        // and tri settles the winding.
        b.tri(b.vertex(a, nrm, {0, 0}), b.vertex(c, nrm, {1, 0}), b.vertex(d, nrm, {0, 1}), out);
    };
    quad(fl, fr, bl, br, Vector3::down());
    quad(br, bl, tr, tl, Vector3::back());
    Vector3 slope = Vector3::cross(tr - fl, fr - fl);
    // The cross product's sign depends on the edge order, so it is turned upwards to face out of
    // the ramp.
    if (slope.y < 0) slope = -slope;
    quad(fl, fr, tl, tr, slope);
    triangle(br, fr, tr, Vector3::right());
    triangle(bl, fl, tl, Vector3::left());
    return b.finish("wedge", false);
}

std::shared_ptr<Mesh> carBody(const CarBodyShape& s) {
    const float W = s.size.x, H = s.size.y, L = s.size.z;
    const float bodyH = mathf::clamp01(s.bodyHeight) * H;
    const float trunk = mathf::clamp01(s.trunkLength), hood = mathf::clamp01(s.hoodLength);
    // The cabin keeps at least 0.05 of the length, so the glass ramps below have a non-zero
    // divisor. With trunk 0.2 and hood 0.3 the cabin spans 0.2 to 0.7, rear glass takes 0.09 and
    // windscreen 0.14, giving breaks at 0, 0.2, 0.29, 0.56, 0.7 and 1.
    const float cabin0 = trunk, cabin1 = std::max(cabin0 + 0.05f, 1.0f - hood);
    const float rearGlass = (cabin1 - cabin0) * 0.18f, windscreen = (cabin1 - cabin0) * 0.28f;
    const int m = std::max(1, s.subdivisions);
    // Grid lines along the length land on the profile's corners, m cells between each.
    std::vector<float> zs;
    const float breaks[] = {0.0f, cabin0, cabin0 + rearGlass, cabin1 - windscreen, cabin1, 1.0f};
    for (int k = 0; k + 1 < 6; ++k)
        for (int i = 0; i < m; ++i)
            zs.push_back(breaks[k] +
                         (breaks[k + 1] - breaks[k]) * static_cast<float>(i) / static_cast<float>(m));
    // Each span adds its start but not its end, so the nose line is added here, making 5 * m + 1
    // lines.
    zs.push_back(1.0f);
    const std::vector<float> ys = steps(2 * m);
    // Height profile along the length t (0 rear, 1 nose): body height over hood and trunk, roof over the
    // cabin.
    auto top = [&](float t) {
        // k is the share of the rise from body height to roof: 0 outside the cabin, 1 under the
        // roof, and linear across the glass. With cabin0 = 0.2 and rearGlass = 0.09, t = 0.245
        // gives 0.5.
        float k = 0.0f;
        if (t > cabin0 && t < cabin1) {
            k = 1.0f;
            if (t < cabin0 + rearGlass) k = (t - cabin0) / rearGlass;
            if (t > cabin1 - windscreen) k = (cabin1 - t) / windscreen;
        }
        // The hood slopes down a little towards the nose; the trunk towards the rear.
        float slope = t > cabin1 ? (t - cabin1) / std::max(hood, 1e-3f) * 0.12f
                                 : (t < cabin0 ? (cabin0 - t) / std::max(trunk, 1e-3f) * 0.06f : 0.0f);
        return bodyH * (1.0f - slope) + (H - bodyH) * k;
    };
    Builder b;
    auto map = [&](float x, float y, float z) {
        // Rows spread evenly from the floor to the profile's height (never collapsing).
        float py = y * top(z);
        // above is 0 up to body height and 1 at the roof; the check avoids dividing by zero when
        // there is no cabin rise.
        float above = H > bodyH ? mathf::clamp01((py - bodyH) / (H - bodyH)) : 0.0f;
        // Only the part above body height narrows. With W = 2 and cabinInset 0.1, the roof's half
        // width is 0.8 instead of 1.
        float px = (x * 2.0f - 1.0f) * 0.5f * W * (1.0f - 2.0f * s.cabinInset * above);
        return Vector3{px, py, (z - 0.5f) * L};
    };
    cubeFaces(b, map, steps(2 * m), ys, zs);
    // The faces were bent by map, so their flat axis normals no longer fit and are recomputed from
    // the triangles.
    auto mesh = b.finish("car", true);
    return mesh;
}

std::shared_ptr<Mesh> compound(const std::vector<MeshPart>& parts) {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> t;
    std::vector<MeshGrid> grids;
    for (const MeshPart& part : parts) {
        if (!part.mesh) continue;
        const Quaternion q = Quaternion::euler(part.rotation);
        const int base = static_cast<int>(v.size());
        for (MeshGrid g : part.mesh->grids()) {
            g.firstVertex += base;
            g.firstTriangle += static_cast<int>(t.size() / 3);
            grids.push_back(g);
        }
        const auto& pv = part.mesh->vertices();
        const auto& pn = part.mesh->normals();
        for (size_t i = 0; i < pv.size(); ++i) {
            v.push_back(q * pv[i] + part.position);
            n.push_back(i < pn.size() ? q * pn[i] : Vector3::up());
            uv.push_back(part.uv);
        }
        for (int i : part.mesh->triangles()) t.push_back(base + i);
    }
    auto m = std::make_shared<Mesh>("compound");
    m->setVertices(std::move(v));
    m->setNormals(std::move(n));
    m->setUVs(std::move(uv));
    m->setTriangles(std::move(t));
    m->setGrids(std::move(grids));
    m->recalculateBounds();
    return m;
}

void translate(Mesh& mesh, const Vector3& offset) {
    // Changes the mesh for all its holders, and repeated calls add up; clone it first if it is
    // shared. Normals do not depend on position and stay as they are.
    for (auto& v : mesh.editVertices()) v += offset;
    // Editing through editVertices does not raise the version, so without this call caches would
    // keep the old positions.
    mesh.markModified();
    mesh.recalculateBounds();
}

}  // namespace engine::meshes
