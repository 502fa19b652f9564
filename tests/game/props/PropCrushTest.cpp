// Every prop kind shipped in content/templates/props ground down to its last stage by one
// wheel of the campaign car circling it (PropGrinder.h) must look crushed: every vertex within its kind's
// travel bound of its rest position, no face turned over or squashed flat, normals that face the way their
// faces do now, lower and smaller at every stage; and it leaves a collider a dropped ball
// rests low on.
#include "game/world/CrushedShape.h"
#include "game/world/MeshCache.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshFilter.h"
#include "tests/game/props/PropFixture.h"
#include "tests/game/props/PropGrinder.h"
#include "tests/game/props/ShippedKinds.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace props_test {
namespace {

using engine::Vector3;

// How low and how big the prop stands: the mean world height of its mesh's vertices, and the
// volume of its collider.
struct Stand {
    float meanHeight = 0, volume = 0;
};

class PropCrush : public PropYard, public ::testing::WithParamInterface<std::string> {
  protected:
    Stand stand() const {
        Stand s;
        const auto* filter = crumpler->DeformedMeshFilter().get();
        const auto& v = crumpler->DeformedVertices();
        const engine::Matrix4x4 toWorld = filter->transform().localToWorldMatrix();
        double sum = 0;
        for (const Vector3& p : v) sum += toWorld.multiplyPoint3x4(p).y;
        s.meanHeight = static_cast<float>(sum / static_cast<double>(std::max<size_t>(v.size(), 1)));
        const Vector3 size = propBox->size();
        s.volume = size.x * size.y * size.z;
        return s;
    }
    // Frames with the wheel away, so the stage's sinking and the collider's refit finish.
    void settle() {
        wheel->gameObject()->transform().setPosition({0, -50, 0});
        for (int i = 0; i < 30; ++i) step();
    }
};

TEST_P(PropCrush, EndsCrushedWithinItsBoundsAndLow) {
    const std::string kind = GetParam();
    ASSERT_TRUE(loadYard(R"({ "template": "templates/props/)" + kind +
                         R"(.json", "name": "Prop", "rotation": [0, 30, 0] },
        { "name": "Ground", "components": [ { "type": "BoxCollider", "size": [80, 1, 80], "center": [0, -0.5, 0] } ] },
        { "name": "Ball", "active": false, "components": [ { "type": "Rigidbody", "mass": 1 },
                                                          { "type": "SphereCollider", "radius": 0.3 } ] })"));
    const game::MeshCache* cache = crumpler->CacheEntry();
    ASSERT_NE(cache, nullptr);
    ASSERT_GT(crumpler->MaxVertexMov, 0.0f) << "the kind sets no bound on a vertex's travel";
    const float restTop = propBox->center().y + propBox->size().y * 0.5f;

    std::vector<Stand> stands{stand()};
    wheel->setDestructionForce(1.5f);
    const Grinding g = grindPattern(rig(), Pattern::Circle, 40.0f, 0.2f, [&](int) {
        settle();
        stands.push_back(stand());
    });
    ASSERT_EQ(crumpler->Index(), 3) << "not destroyed in " << g.ground << " s of grinding";
    ASSERT_EQ(g.payments, 3);

    // Lower and smaller at every stage.
    ASSERT_EQ(stands.size(), 4u);
    for (size_t s = 1; s < stands.size(); ++s) {
        EXPECT_LT(stands[s].meanHeight, stands[s - 1].meanHeight) << "stage " << s << " is no lower";
        EXPECT_LE(stands[s].volume, stands[s - 1].volume + 1e-4f) << "stage " << s << " grew";
    }
    EXPECT_LT(stands.back().volume, stands.front().volume * 0.6f) << "the wreck is hardly smaller";

    // Every vertex within its travel bound of its rest position, the bound a share of the
    // prop's own size (a dent never reaches past the prop's far side).
    const auto& v = crumpler->DeformedVertices();
    const Vector3 restSize = cache->MeshBounds.size();
    EXPECT_LE(crumpler->MaxVertexMov, 0.5f * std::max({restSize.x, restSize.y, restSize.z}));
    float farthest = 0;
    for (size_t i = 0; i < v.size(); ++i)
        farthest = std::max(farthest, (v[i] - cache->Vertices[i]).magnitude());
    EXPECT_LE(farthest, crumpler->MaxVertexMov + 1e-4f);

    // No face turned over (a back face would show), and the rendered normals follow the dents:
    // each is its vertex's faces' normal as they stand now, and none points into the prop.
    const engine::Mesh& mesh = *crumpler->DeformedMesh();
    const auto& normals = mesh.normals();
    ASSERT_EQ(normals.size(), v.size());
    const auto& tris = cache->Triangles;
    std::vector<Vector3> expected(v.size(), Vector3::zero());
    int turned = 0;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const auto a = static_cast<size_t>(tris[t]), b = static_cast<size_t>(tris[t + 1]),
                   c = static_cast<size_t>(tris[t + 2]);
        const Vector3 now = Vector3::cross(v[b] - v[a], v[c] - v[a]);
        for (size_t k : {a, b, c}) expected[k] += now;
        const Vector3 rest =
            Vector3::cross(cache->Vertices[b] - cache->Vertices[a], cache->Vertices[c] - cache->Vertices[a]);
        if (rest.magnitude() > 1e-6f && Vector3::dot(now, rest) <= 0.0f) ++turned;
    }
    EXPECT_EQ(turned, 0) << "faces turned over";
    int stale = 0, inwards = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        ASSERT_NEAR(normals[i].magnitude(), 1.0f, 1e-3f) << "vertex " << i;
        if (Vector3::dot(normals[i], expected[i].normalized()) < 0.999f) ++stale;
        if (Vector3::dot(normals[i], cache->Normals[i]) <= 0.0f) ++inwards;
    }
    EXPECT_EQ(stale, 0) << "normals that do not follow the dents";
    EXPECT_EQ(inwards, 0) << "normals turned into the prop";

    // A ball dropped on what is left rests low on it.
    settle();
    engine::GameObject* ball = world.find("/Yard/Ball");
    ASSERT_NE(ball, nullptr);
    ball->transform().setPosition(propObject->transform().transformPoint(propBox->center()) +
                                  Vector3{0, 4, 0});
    ball->setActive(true);
    for (int i = 0; i < 150; ++i) step();
    const float rest = ball->transform().position().y;
    EXPECT_GT(rest, 0.0f) << "the ball fell through";
    EXPECT_LT(rest - 0.3f, restTop * 0.5f) << "the ball rests " << rest << " m up on the crushed prop";
}

INSTANTIATE_TEST_SUITE_P(Shipped, PropCrush, ::testing::ValuesIn(shippedKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace props_test
