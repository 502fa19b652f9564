// Pictures a person can look at: every shipped prop kind intact and at each destruction
// stage, ground down by the campaign car's wheel circling it (PropGrinder.h), written to the
// build's screenshot folder. Each
// stage must leave the prop lower than the one before, with its collider inside what is
// left of it.
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/scene/SceneLoader.h"
#include "tests/game/GameShotFixture.h"
#include "tests/game/props/PropGrinder.h"
#include "tests/game/props/ShippedKinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PropShots : public GameShotFixture, public ::testing::WithParamInterface<std::string> {
  protected:
    void SetUp() override {
        width = 480;
        height = 360;
        GameShotFixture::SetUp();
    }
};

TEST_P(PropShots, IntactAndAtEachStage) {
    const std::string kind = GetParam();
    const std::string text = R"({ "name": "Shots", "objects": [
      { "name": "Car", "tag": "Player", "position": [0, 0.6, -60],
        "components": [ { "type": "Rigidbody", "mass": 1, "useGravity": false },
                        { "type": "Status_Player", "Gas": 100, "speed": 10 } ],
        "children": [ { "template": "templates/car_wheel.json", "name": "Wheel", "position": [0, -50, 0] } ] },
      { "name": "Sun", "rotation": [50, -140, 0],
        "components": [ { "type": "Light", "ambient": [0.38, 0.38, 0.42], "shadowStrength": 0.6 } ] },
      { "name": "Main Camera", "tag": "MainCamera",
        "components": [ { "type": "Camera", "fieldOfView": 50, "clearColor": [0.55, 0.75, 0.95] } ] },
      { "name": "Ground", "components": [
          { "type": "BoxCollider", "size": [60, 1, 60], "center": [0, -0.5, 0] },
          { "type": "MeshFilter", "mesh": { "primitive": "plane", "size": [60, 60] } },
          { "type": "MeshRenderer", "materials": [ { "color": [0.62, 0.6, 0.55], "kind": "lit" } ] } ] },
      { "name": "Yard", "components": [ { "type": "Arena" } ],
        "children": [ { "template": "templates/props/)" +
                             kind + R"(.json", "name": "Prop", "rotation": [0, 30, 0] } ] } ] })";
    std::string err;
    ASSERT_TRUE(engine::SceneLoader::loadSceneText(*world, text, "shots.json", err)) << err;
    props_test::GrindRig r;
    r.world = world.get();
    r.stats = world->find("/Car")->getComponent<game::Status_Player>();
    r.body = world->find("/Car")->getComponent<engine::Rigidbody>();
    r.wheel = world->find("/Car/Wheel")->getComponent<game::WheelDestroy>();
    r.wheelZone = world->find("/Car/Wheel")->getComponent<engine::SphereCollider>();
    r.prop = world->find("/Yard/Prop");
    r.crumpler = r.prop->getComponent<game::Crumpler>();
    r.box = r.prop->getComponent<engine::BoxCollider>();
    ASSERT_TRUE(r.wheel && r.wheelZone && r.crumpler && r.box);
    r.wheelZone->setEnabled(false);
    const engine::Vector3 size = r.box->size();
    const float reach = std::max(size.x, size.z);
    engine::Transform& cam = world->find("/Main Camera")->transform();
    cam.setPosition({reach * 0.8f + 3.0f, size.y + 2.8f, -reach * 0.8f - 3.0f});
    cam.lookAt({0, size.y * 0.35f, 0});
    frame();
    ASSERT_TRUE(rs->saveScreenshot(outputPath("prop_" + kind + "_stage0.png")));
    // Software rendering is slow: the frames are tiny while grinding, full size for each picture.
    auto* sun = world->find("/Sun")->getComponent<engine::Light>();
    sun->shadows = false;
    rs->resize(8, 8);

    float lastTop = r.prop->transform().lossyScale().y * (r.box->center().y + r.box->size().y * 0.5f);
    r.wheel->setDestructionForce(1.5f);
    const props_test::Grinding g =
        props_test::grindPattern(r, props_test::Pattern::Circle, 40.0f, 0.2f, [&](int stage) {
            r.wheel->gameObject()->transform().setPosition({0, -50, 0});
            for (int i = 0; i < 29; ++i) frame();  // the prop settles, the burst flies
            rs->resize(width, height);
            sun->shadows = true;
            frame();
            ASSERT_TRUE(
                rs->saveScreenshot(outputPath("prop_" + kind + "_stage" + std::to_string(stage) + ".png")));
            sun->shadows = false;
            rs->resize(8, 8);
            const float top =
                r.prop->transform().lossyScale().y * (r.box->center().y + r.box->size().y * 0.5f);
            EXPECT_LT(top, lastTop) << "stage " << stage << " left the prop as high as before";
            lastTop = top;
        });
    EXPECT_EQ(g.payments, 3);
}

INSTANTIATE_TEST_SUITE_P(Templates, PropShots, ::testing::ValuesIn(props_test::shippedKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
