// The "arenas" level as shipped: its chain of arenas, their props and the drops the
// props' hooks release.
#include "game/enemies/Generator_Enemie.h"
#include "game/player/GasStationScript.h"
#include "game/registry/AllComponents.h"
#include "game/world/Arena.h"
#include "game/world/ArenaManager.h"
#include "game/world/Crumpler.h"
#include "game/world/GroundBuyArea.h"
#include "game/world/ImpactAUX.h"
#include "game/world/LoadCars.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavSystem.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/Content.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "tests/support/ShippedLevels.h"
#include "tests/support/ShippedScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

class ArenasContent : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(testsupport::loadShippedScene(world, "arenas")); }
    engine::World world;
};

// Everything below the object (itself included) whose tag is 'tag'.
int countTagged(engine::GameObject& o, const std::string& tag) {
    int n = o.compareTag(tag) ? 1 : 0;
    for (const auto& c : o.children()) n += countTagged(*c, tag);
    return n;
}

// Component type names used anywhere in the loaded scene.
void collectTypes(engine::GameObject& o, std::set<std::string>& out) {
    for (const auto& c : o.components()) {
        // A component with no registered type gives null and is left out. The set keeps one entry
        // per name, however many objects use it.
        const engine::ComponentType* t = engine::ComponentRegistry::instance().typeOf(*c);
        if (t) out.insert(t->name);
    }
    for (const auto& ch : o.children()) collectTypes(*ch, out);
}

TEST_F(ArenasContent, ChainOfEightArenasRisingInRewardEachWithItsStartPadFuelAndSpawnAllListedForTheRestore) {
    auto* manager = world.find("/Arenas")->getComponent<game::ArenaManager>();
    ASSERT_GE(manager->ArenaCount(), 8);
    // These lists must stay as long as the chain: adding an arena means adding its path and its
    // shop position too.
    EXPECT_EQ(manager->paths.size(), static_cast<size_t>(manager->ArenaCount()));
    EXPECT_EQ(manager->ShopPos().size(), static_cast<size_t>(manager->ArenaCount()));
    auto* restore = world.find("/Level/Restore")->getComponent<game::LoadCars>();
    size_t listed = 0;
    // Only totals are compared at the end: eight arenas with eight wrecks each would need 64
    // entries over the six lists, however they are split.
    for (const auto* list : {&restore->carsLv1, &restore->carsLv2, &restore->carsLv3, &restore->carsLv4,
                             &restore->carsLv5, &restore->carsLv6})
        listed += list->size();
    size_t props = 0;
    float lastReward = 0.0f, firstReward = 0.0f;
    for (const auto& arena : manager->Arenas()) {
        engine::GameObject* a = arena->gameObject();
        auto wrecks = a->getComponentsInChildren<game::ImpactAUX>(true);
        EXPECT_GE(wrecks.size(), 8u) << a->name();
        float reward = 0.0f;
        // An arena is rated by its best-paying wreck, not by the sum: wrecks paying 10, 10 and 15
        // give 15.
        for (game::ImpactAUX* w : wrecks) {
            EXPECT_NE(w->getComponent<game::Crumpler>(), nullptr) << w->gameObject()->path();
            EXPECT_GT(w->MoneyToGive(), 0.0f);
            EXPECT_FALSE(w->OnInicialDestroy().empty());
            EXPECT_FALSE(w->OnHalfDestroy().empty());
            reward = std::max(reward, w->MoneyToGive());
        }
        // Each arena pays more than the one before it.
        if (props > 0) {
            EXPECT_GT(reward, lastReward) << a->name();
        } else {
            // No wrecks have been counted yet, so this arena sets the baseline and has nothing to
            // be compared with.
            firstReward = reward;
        }
        lastReward = reward;
        props += wrecks.size();
        // Play starts on a no-boost pad at the arena's own spawn point, with fuel at hand.
        EXPECT_EQ(countTagged(*a, "SpawnPoint"), 1) << a->name();
        EXPECT_EQ(countTagged(*a, "CantBost"), 1) << a->name();
        EXPECT_FALSE(a->getComponentsInChildren<game::GasStationScript>(true).empty()) << a->name();
    }
    // After the loop lastReward belongs to the final arena: if the first pays 10 at best, the last
    // must reach 30.
    EXPECT_GE(lastReward, 3.0f * firstReward) << "the last arena pays well above the first";
    EXPECT_EQ(listed, props);
}

TEST_F(ArenasContent, EveryPartHasItsComponentInTheLevel) {
    std::set<std::string> types;
    for (const auto& root : world.roots()) collectTypes(*root, types);
    for (const char* t :
         {"Status_Player",      "Player_Basics",  "GrowupAUX",     "Joystick_Inputs", "CarControllerr",
          "GasStationScript",   "CarBoostScript", "TimerGrowUpUI", "PPrefsUpgrades",  "PopUpBuyArea",
          "ButtonUpgrade",      "LoadCars",       "ImpactAUX",     "WheelDestroy",    "Crumpler",
          "CollectableSpawner", "TriggerFeel",    "Arena",         "ArenaManager",    "GroundBuyArea",
          "Generator_Enemie",   "GameManager",    "UI_Personal",   "Ui_General",      "VanticManager",
          "OffsetTex",          "RotateObject",   "carAddons",     "BallDestroy",     "FallRespawn",
          "CampaignFlow"})
        EXPECT_TRUE(types.count(t)) << t << " is in no object of the level";
    // Enemies patrol in at least two arenas; at least two paid areas unlock something.
    int enemyArenas = 0;
    auto* manager = world.find("/Arenas")->getComponent<game::ArenaManager>();
    for (const auto& arena : manager->Arenas())
        if (!arena->gameObject()->getComponentsInChildren<game::Generator_Enemie>(true).empty())
            ++enemyArenas;
    // The loop counts arenas, not generators: three generators in one arena still add one.
    EXPECT_GE(enemyArenas, 2);
    // Here the components themselves are counted, so two areas in the same arena are enough.
    EXPECT_GE(world.find("/Arenas")->getComponentsInChildren<game::GroundBuyArea>(true).size(), 2u);
}

TEST_F(ArenasContent, DropsAppearBesideTheWreck) {
    engine::GameObject* wreck = world.find("/Arenas/Arena0/Props/Wreck2");
    auto* aux = wreck->getComponent<game::ImpactAUX>();
    aux->DropGasolineItem();
    aux->DropGrowUpItem();
    // Looked up by a root path with no tick in between, so the drop must exist at the top of the
    // scene as soon as the call returns.
    engine::GameObject* canister = world.find("/GasCanister");
    engine::GameObject* growUp = world.find("/GrowUpItem");
    ASSERT_NE(canister, nullptr);
    ASSERT_NE(growUp, nullptr);
    const engine::Vector3 at = wreck->transform().position();
    // The distance is three-dimensional: an offset of (2, 1, 2) is 3 and passes, (3, 0, 2) is
    // about 3.6 and fails.
    EXPECT_LT((canister->transform().position() - at).magnitude(), 3.5f);
    EXPECT_LT((growUp->transform().position() - at).magnitude(), 3.5f);
    // The drops are not part of the wreck: they stay when its arena is switched off.
    world.find("/Arenas/Arena0")->setActive(false);
    // An object below Arena0 would now read as inactive, whatever its own flag says.
    EXPECT_TRUE(canister->activeInHierarchy());
}

// The shipped levels bake their navigation at half-metre cells: around every enemy spawner
// the floor is still one walkable piece, so a spawned enemy reaches any point of its spawn
// ring, and the way there is nearly straight (no wall made up by the coarser cells).
// Whether the scene file has a component of this type anywhere in its objects.
bool hasComponent(const nlohmann::json& o, const std::string& type) {
    if (o.is_array())
        return std::any_of(o.begin(), o.end(), [&](const auto& c) { return hasComponent(c, type); });
    if (!o.is_object()) return false;
    if (o.value("type", "") == type) return true;
    for (const char* key : {"objects", "components", "children"})
        if (o.contains(key) && hasComponent(o[key], type)) return true;
    return false;
}

TEST(ShippedNavigation, EverySpawnRingIsReachableFromItsSpawnerOnTheBakedFloor) {
    game::registerAllComponents();
    engine::content::setRoot(SD_CONTENT_DIR);
    std::vector<std::string> levels;
    for (const auto& s : testsupport::shippedSceneFiles())
        if (hasComponent(s.doc, "Generator_Enemie")) levels.push_back(s.name);
    ASSERT_FALSE(levels.empty());
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        engine::World world;
        world.system<engine::PrefsSystem>();
        auto& scenes = world.system<engine::SceneManager>();
        std::string err;
        ASSERT_TRUE(scenes.loadBuildList(err)) << err;
        ASSERT_TRUE(scenes.loadNow(scenes.indexOf(level), err)) << err;
        auto& nav = world.system<engine::NavSystem>();
        ASSERT_TRUE(nav.hasNavMesh());
        std::vector<game::Generator_Enemie*> spawners;
        for (const auto& root : world.roots())
            for (auto* g : root->getComponentsInChildren<game::Generator_Enemie>(true)) spawners.push_back(g);
        ASSERT_FALSE(spawners.empty());
        for (game::Generator_Enemie* g : spawners) {
            SCOPED_TRACE(g->gameObject()->path());
            engine::NavMeshHit from;
            ASSERT_TRUE(nav.samplePosition(g->transform().position(), 1.0f, from));
            for (int k = 0; k < 8; ++k) {
                const float a = static_cast<float>(k) * 3.14159265f / 4.0f;
                const engine::Vector3 goal =
                    g->transform().position() +
                    engine::Vector3(std::cos(a), 0, std::sin(a)) * g->generationDistance;
                engine::NavMeshHit to;
                ASSERT_TRUE(nav.samplePosition(goal, 1.0f, to)) << "direction " << k;
                engine::NavMeshPath path;
                ASSERT_TRUE(nav.calculatePath(from.position, to.position, path)) << "direction " << k;
                EXPECT_EQ(path.status, engine::NavMeshPathStatus::Complete) << "direction " << k;
                EXPECT_LT(path.length(), 1.3f * engine::Vector3::distance(from.position, to.position) + 0.5f)
                    << "direction " << k;
            }
        }
    }
}

}  // namespace
