#include "platform/math/Mathf.h"
#include "platform/mesh/MeshBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using namespace engine;

namespace {

// Signed volume by the divergence theorem: positive when every triangle winds so that
// cross(b - a, c - a) points out of the solid, the engine's front-face convention.
double signedVolume(const Mesh& m) {
    double v = 0;
    const auto& p = m.vertices();
    const auto& t = m.triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector3 &a = p[static_cast<size_t>(t[i])], &b = p[static_cast<size_t>(t[i + 1])],
                      &c = p[static_cast<size_t>(t[i + 2])];
        v += Vector3::dot(a, Vector3::cross(b, c)) / 6.0;
    }
    return v;
}

void expectWellFormed(const Mesh& m, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_GT(m.vertexCount(), 0);
    ASSERT_FALSE(m.triangles().empty());
    EXPECT_EQ(m.triangles().size() % 3, 0u);
    EXPECT_EQ(m.normals().size(), m.vertices().size());
    EXPECT_EQ(m.uvs().size(), m.vertices().size());
    for (int i : m.triangles()) ASSERT_TRUE(i >= 0 && i < m.vertexCount());
    for (const auto& n : m.normals()) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-3f);
    // Stored normals agree with the faces they belong to.
    const auto& p = m.vertices();
    const auto& t = m.triangles();
    int against = 0, faces = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vector3 f = Vector3::cross(p[static_cast<size_t>(t[i + 1])] - p[static_cast<size_t>(t[i])],
                                   p[static_cast<size_t>(t[i + 2])] - p[static_cast<size_t>(t[i])]);
        if (f.sqrMagnitude() < 1e-10f) continue;
        ++faces;
        for (int k = 0; k < 3; ++k)
            if (Vector3::dot(f.normalized(), m.normals()[static_cast<size_t>(t[i + k])]) < 0.0f) ++against;
    }
    EXPECT_GT(faces, 0);
    EXPECT_EQ(against, 0);
}

}  // namespace

TEST(MeshBuilder, PrimitivesAreClosedOutwardAndMeasureTheirSize) {
    const float pi = mathf::kPi;
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Mesh>()> make;
        Vector3 size;
        double volume;
        double tolerance;  // share of the volume
    } cases[] = {
        {"box",
         [] {
             return meshes::box({2, 1, 4});
         },
         {2, 1, 4},
         8.0,
         1e-4},
        {"box subdivided",
         [] {
             return meshes::box({2, 1, 4}, 3, 2, 5);
         },
         {2, 1, 4},
         8.0,
         1e-4},
        {"cylinder", [] { return meshes::cylinder(0.5f, 2.0f, 48); }, {1, 2, 1}, pi * 0.25 * 2.0, 0.01},
        {"cylinder with rings",
         [] { return meshes::cylinder(0.5f, 2.0f, 48, 5); },
         {1, 2, 1},
         pi * 0.25 * 2.0,
         0.01},
        {"sphere", [] { return meshes::sphere(1.0f, 48, 32); }, {2, 2, 2}, 4.0 / 3.0 * pi, 0.02},
        {"capsule",
         [] { return meshes::capsule(0.5f, 3.0f, 48); },
         {1, 3, 1},
         pi * 0.25 * 2.0 + 4.0 / 3.0 * pi * 0.125,
         0.02},
        {"wedge",
         [] {
             return meshes::wedge({2, 1, 3});
         },
         {2, 1, 3},
         3.0,
         1e-4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = c.make();
        expectWellFormed(*m, c.name);
        EXPECT_NEAR(signedVolume(*m), c.volume, c.volume * c.tolerance);
        const Vector3 s = m->bounds().size();
        EXPECT_NEAR(s.x, c.size.x, 1e-3f);
        EXPECT_NEAR(s.y, c.size.y, 1e-3f);
        EXPECT_NEAR(s.z, c.size.z, 1e-3f);
        EXPECT_NEAR(m->bounds().center.magnitude(), 0.0f, 1e-3f);
    }
}

TEST(MeshBuilder, BoxSubdivisionsGiveAGridOnEveryFace) {
    const int sx = 3, sy = 2, sz = 5;
    auto m = meshes::box({1, 1, 1}, sx, sy, sz);
    EXPECT_EQ(m->vertexCount(), 2 * ((sx + 1) * (sy + 1) + (sy + 1) * (sz + 1) + (sx + 1) * (sz + 1)));
    EXPECT_EQ(static_cast<int>(m->triangles().size()) / 3, 4 * (sx * sy + sy * sz + sx * sz));
    // Interior grid points exist on the top face (what dents push around).
    int interiorTop = 0;
    for (const auto& v : m->vertices())
        if (std::fabs(v.y - 0.5f) < 1e-5f && std::fabs(v.x) < 0.49f && std::fabs(v.z) < 0.49f) ++interiorTop;
    EXPECT_EQ(interiorTop, (sx - 1) * (sz - 1));
}

TEST(MeshBuilder, PlaneFacesUpWithUvsAcrossIt) {
    auto m = meshes::plane({10, 20}, 2, 4);
    EXPECT_EQ(m->vertexCount(), 3 * 5);
    for (const auto& n : m->normals()) EXPECT_NEAR(n.y, 1.0f, 1e-5f);
    // Clockwise seen from above: every face normal points up.
    const auto& p = m->vertices();
    const auto& t = m->triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        EXPECT_GT(Vector3::cross(p[static_cast<size_t>(t[i + 1])] - p[static_cast<size_t>(t[i])],
                                 p[static_cast<size_t>(t[i + 2])] - p[static_cast<size_t>(t[i])])
                      .y,
                  0.0f);
    EXPECT_FLOAT_EQ(m->bounds().size().x, 10.0f);
    EXPECT_FLOAT_EQ(m->bounds().size().z, 20.0f);
    // UVs run 0..1 and v grows with z, so scrolling v moves the texture forwards.
    for (size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(m->uvs()[i].y, p[i].z / 20.0f + 0.5f, 1e-5f);
}

TEST(MeshBuilder, CarBodyHasHoodCabinAndTrunk) {
    CarBodyShape s;
    s.size = {1.8f, 1.4f, 4.0f};
    s.subdivisions = 3;
    auto m = meshes::carBody(s);
    expectWellFormed(*m, "car");
    EXPECT_GT(signedVolume(*m), 0.0);
    EXPECT_LT(signedVolume(*m), 1.8 * 1.4 * 4.0);
    EXPECT_NEAR(m->bounds().min().y, 0.0f, 1e-4f);
    EXPECT_NEAR(m->bounds().max().y, 1.4f, 1e-4f);
    EXPECT_NEAR(m->bounds().size().z, 4.0f, 1e-4f);
    EXPECT_NEAR(m->bounds().size().x, 1.8f, 1e-4f);
    // Highest point in the nose, middle and tail sections of the length.
    auto top = [&](float z0, float z1) {
        float y = 0;
        for (const auto& v : m->vertices())
            if (v.z >= z0 && v.z <= z1) y = std::max(y, v.y);
        return y;
    };
    const float bodyTop = s.bodyHeight * s.size.y;
    EXPECT_LE(top(1.5f, 2.0f), bodyTop + 1e-4f);    // hood
    EXPECT_LE(top(-2.0f, -1.6f), bodyTop + 1e-4f);  // trunk
    EXPECT_NEAR(top(-0.3f, 0.3f), 1.4f, 1e-4f);     // roof
    // The roof is narrower than the body.
    float roofHalfWidth = 0;
    for (const auto& v : m->vertices())
        if (v.y > 1.39f) roofHalfWidth = std::max(roofHalfWidth, std::fabs(v.x));
    EXPECT_LT(roofHalfWidth, 0.9f * 0.9f);
    // Enough vertices on the panels for dents to look like dents.
    EXPECT_GT(m->vertexCount(), 300);
}

TEST(MeshBuilder, CylinderRingsAddRowsUpTheSide) {
    auto plain = meshes::cylinder(0.5f, 1.0f, 12);
    auto ringed = meshes::cylinder(0.5f, 1.0f, 12, 4);
    // Three more rows of 13 side vertices, two triangles per cell of each new row.
    EXPECT_EQ(ringed->vertexCount() - plain->vertexCount(), 3 * 13);
    EXPECT_EQ((ringed->triangles().size() - plain->triangles().size()) / 3, 3u * 12u * 2u);
    int atQuarter = 0;
    for (const Vector3& v : ringed->vertices()) atQuarter += std::fabs(v.y + 0.25f) < 1e-5f;
    EXPECT_EQ(atQuarter, 13);
}

TEST(MeshBuilder, CompoundPlacesTurnsAndColoursItsParts) {
    auto a = meshes::box({2, 1, 4}, 2, 1, 3);
    auto b = meshes::cylinder(0.5f, 0.2f, 12);
    std::vector<meshes::MeshPart> parts{{a, {0, 0.5f, 0}, {}, {0.25f, 0.5f}},
                                        {b, {1, 0.5f, 2}, {0, 0, 90}, {0.75f, 0.5f}},
                                        {nullptr, {9, 9, 9}, {}, {0.1f, 0.1f}}};
    auto m = meshes::compound(parts);
    expectWellFormed(*m, "compound");
    ASSERT_EQ(m->vertexCount(), a->vertexCount() + b->vertexCount());
    EXPECT_EQ(m->triangles().size(), a->triangles().size() + b->triangles().size());
    // Both parts stay closed and outward: the volumes add up.
    EXPECT_NEAR(signedVolume(*m), signedVolume(*a) + signedVolume(*b), 1e-3);
    const size_t na = static_cast<size_t>(a->vertexCount());
    for (size_t i = 0; i < m->uvs().size(); ++i) {
        const Vector2 uv = m->uvs()[i];
        EXPECT_FLOAT_EQ(uv.x, i < na ? 0.25f : 0.75f) << i;
        EXPECT_FLOAT_EQ(uv.y, 0.5f);
    }
    // The cylinder lies on its side: its axis runs along x, centred on (1, 0.5, 2).
    float minX = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (size_t i = na; i < m->vertices().size(); ++i) {
        minX = std::min(minX, m->vertices()[i].x);
        maxX = std::max(maxX, m->vertices()[i].x);
        maxY = std::max(maxY, m->vertices()[i].y);
    }
    EXPECT_NEAR(minX, 0.9f, 1e-4f);
    EXPECT_NEAR(maxX, 1.1f, 1e-4f);
    EXPECT_NEAR(maxY, 1.0f, 1e-4f);
    EXPECT_NEAR(m->bounds().min().y, 0.0f, 1e-5f);
    EXPECT_NEAR(m->bounds().max().z, 2.5f, 1e-4f);
}
