// CrushedShape on a plain box prop: the stages lower the prop with an ease and never raise
// it, a stage the Crumpler reaches sinks the body whatever the level's hooks play, and the
// collider follows the bulk of the dented mesh (not a few stray vertices) while never
// growing past the box it was built with.
#include "game/world/CrushedShape.h"
#include "platform/core/Log.h"
#include "platform/mesh/Mesh.h"
#include "tests/game/props/PropFixture.h"

#include <string>
#include <vector>

namespace props_test {
namespace {

using engine::Vector3;

class Crushed : public PropYard {
  protected:
    // A 2 x 1 x 4 box prop standing on the ground, its collider the same box.
    bool loadBox(bool limitToBounds = true) {
        return loadYard(std::string(R"({ "name": "Prop", "components": [
          { "type": "MeshFilter", "mesh": { "primitive": "box", "size": [2, 1, 4], "subdivisions": [4, 2, 16],
                                            "center": [0, 0.5, 0] } },
          { "type": "BoxCollider", "size": [2, 1, 4], "center": [0, 0.5, 0] },
          { "type": "Crumpler", "Hardness": 1, "LimitDeformationToMeshBounds": )") +
                        (limitToBounds ? "true" : "false") + R"( },
          { "type": "CrushedShape", "stageHeights": [0.8, 0.5, 0.3], "settleTime": 0.2 },
          { "type": "ImpactAUX", "moneyToGive": 1 } ] })");
    }
    game::CrushedShape* shape() { return propObject->getComponent<game::CrushedShape>(); }
    float height() { return propObject->transform().localScale().y; }
    engine::GameObject* find(const std::string& path) { return world.find(path); }
    Vector3 boxMin() { return propBox->center() - propBox->size() * 0.5f; }
    Vector3 boxMax() { return propBox->center() + propBox->size() * 0.5f; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) step();
    }
};

TEST_F(Crushed, StagesEaseThePropDownAndNeverRaiseIt) {
    ASSERT_TRUE(loadBox());
    shape()->Crush(2);
    step();
    EXPECT_LT(height(), 1.0f);
    EXPECT_GT(height(), 0.5f) << "eased, not snapped";
    frames(12);
    EXPECT_FLOAT_EQ(height(), 0.5f);
    shape()->Crush(1);  // a higher stage height: no change
    frames(12);
    EXPECT_FLOAT_EQ(height(), 0.5f);
    shape()->Crush(3);
    frames(12);
    EXPECT_FLOAT_EQ(height(), 0.3f);
    EXPECT_FLOAT_EQ(propObject->transform().localScale().x, 1.0f);

    for (int bad : {0, 4}) {
        engine::log::clearRecent();
        shape()->Crush(bad);
        bool reported = false;
        for (const auto& e : engine::log::recent())
            reported = reported || e.text.find("stage " + std::to_string(bad)) != std::string::npos;
        EXPECT_TRUE(reported) << bad;
        frames(2);
        EXPECT_FLOAT_EQ(height(), 0.3f);
    }
}

TEST_F(Crushed, AStageSinksTheBodyWhateverTheHooksPlayOnTheRoot) {
    // The body is a child; the stage hook plays a scale punch of the whole prop, which puts
    // the root's scale back when it ends.
    ASSERT_TRUE(loadYard(R"({ "name": "Prop", "components": [
      { "type": "BoxCollider", "size": [2, 1, 4], "center": [0, 0.5, 0] },
      { "type": "Crumpler", "meshFilter": "./Body", "Hardness": 1 },
      { "type": "CrushedShape", "stageHeights": [0.8, 0.5, 0.3], "settleTime": 0.2 },
      { "type": "ImpactAUX", "moneyToGive": 1,
        "onInicialDestroy": [ { "target": "./Fx", "component": "FeedbackSequence", "call": "PlayFeedbacks" } ] } ],
      "children": [
        { "name": "Body", "components": [ { "type": "MeshFilter", "mesh": { "primitive": "box", "size": [2, 1, 4],
            "subdivisions": [4, 2, 16], "center": [0, 0.5, 0] } } ] },
        { "name": "Fx", "components": [ { "type": "FeedbackSequence", "feedback": [
            { "at": 0, "duration": 0.3, "kind": "scale", "target": "..", "amount": [0.2, -0.2, 0.2] } ] } ] } ] })"));
    engine::GameObject* bodyObject = find("/Yard/Prop/Body");
    ASSERT_EQ(shape()->Body(), bodyObject);
    // Pushed in from the front: damage enough for the first stage, the height untouched.
    crumpler->Deform(propObject->transform().transformPoint({0, 0.5f, 2}), {0, 0, -3});
    step();
    ASSERT_GT(crumpler->AverageStructuralDamage(), 0.5f);
    crumpler->Deform({0, 0, 0}, {0, 0, -0.001f});  // the stage logic only
    ASSERT_EQ(crumpler->Index(), 1);
    frames(30);
    EXPECT_NEAR(bodyObject->transform().localScale().y, 0.8f, 1e-5f);
    EXPECT_EQ(propObject->transform().localScale(), Vector3::one()) << "the punch has ended";
    EXPECT_NEAR(boxMax().y, 0.8f, 0.02f) << "the box follows the sunk body";
    EXPECT_NEAR(boxMin().y, 0.0f, 1e-5f);
    EXPECT_LT(propBox->size().z, 4.0f) << "and the dented front";
}

TEST_F(Crushed, ColliderFollowsTheFlattenedBulkButNotAFewStrayVertices) {
    ASSERT_TRUE(loadBox());
    engine::Transform& t = propObject->transform();
    // Flattened all over, then one corner bent back up to full height.
    crumpler->Deform(t.transformPoint({0, 1, 0}), {0, -10, 0});
    crumpler->MaxDeformationRadius = 0.3f;
    crumpler->Deform(t.transformPoint({1, 0, 2}), {0, 3, 0});
    int strays = 0;
    for (const Vector3& v : crumpler->DeformedVertices()) strays += v.y > 0.99f;
    ASSERT_GT(strays, 0);
    ASSERT_LT(strays, static_cast<int>(crumpler->DeformedVertices().size()) / 20) << "a few, not a part";

    // Leaving out nothing, the strays hold the box at full height.
    shape()->strayShare = 0;
    frames(2);  // the mesh update at the end of the frame, the refit at the next
    EXPECT_FLOAT_EQ(boxMax().y, 1.0f);
    // Leaving out a few, the box fits what is really left.
    shape()->strayShare = 0.05f;
    shape()->FitCollider();
    EXPECT_LT(boxMax().y, 0.1f);
    EXPECT_NEAR(boxMin().y, 0.0f, 1e-5f) << "the box still stands on the ground";
    EXPECT_NEAR(propBox->size().z, 4.0f, 0.3f) << "the flat wreck keeps its length";
}

TEST_F(Crushed, EveryDentOfAFrameShadesAsDented) {
    ASSERT_TRUE(loadBox());
    const std::vector<Vector3> intact = crumpler->DeformedMesh()->normals();
    // Two wheels grind the two ends in the same frame.
    crumpler->MaxDeformationRadius = 0.8f;
    crumpler->Deform(propObject->transform().transformPoint({0.6f, 1, -1.6f}), {0, -0.6f, 0.3f});
    crumpler->Deform(propObject->transform().transformPoint({-0.6f, 1, 1.6f}), {0, -0.6f, -0.3f});
    frames(2);
    const engine::Mesh& mesh = *crumpler->DeformedMesh();
    auto expected = mesh.clone();
    expected->recalculateNormals();
    int stale = 0, dentedAtFirst = 0;
    for (size_t i = 0; i < mesh.normals().size(); ++i) {
        stale += (mesh.normals()[i] - expected->normals()[i]).magnitude() > 1e-4f;
        if (mesh.vertices()[i].z < -1.0f)
            dentedAtFirst += (mesh.normals()[i] - intact[i]).magnitude() > 0.05f;
    }
    EXPECT_EQ(stale, 0) << "normals that do not follow the dented shape";
    EXPECT_GT(dentedAtFirst, 0) << "the first dent of the frame shades as dented";
}

TEST_F(Crushed, ColliderNeverGrowsPastTheBoxItWasBuiltWith) {
    ASSERT_TRUE(loadBox(false));
    // Pulled outwards beyond the box on the right and at the front.
    for (int i = 0; i < 6; ++i) {
        crumpler->Deform(propObject->transform().transformPoint({1, 0.5f, 1}), {2.5f, 0, 2.5f});
        step();
    }
    step();
    float right = -1e9f;
    for (const Vector3& v : crumpler->DeformedMesh()->vertices()) right = std::max(right, v.x);
    ASSERT_GT(right, 1.2f) << "the dents left the box";
    EXPECT_LE(boxMax().x, 1.0f + 1e-5f);
    EXPECT_LE(boxMax().z, 2.0f + 1e-5f);
    EXPECT_GE(boxMin().x, -1.0f - 1e-5f);
    EXPECT_GE(propBox->size().x, 0.05f - 1e-5f) << "a thin slab stays on that side";
}

}  // namespace
}  // namespace props_test
