// A small shop world for the shop tests: the shop template of the game's content
// (templates/shop.json) beside a player car with three car models, each with a car
// controller and two wheels that carry the prop-grinding trigger, and an arena
// manager with one arena that calls the shop's restore at start. Loaded through the
// real scene loader with the game's registry and an in-memory store that a test fills
// before the load.
#pragma once

#include "game/economy/ActiveCar.h"
#include "game/economy/ButtonUpgrade.h"
#include "game/economy/PPrefsUpgrades.h"
#include "game/economy/PopUpBuyArea.h"
#include "game/player/CarControllerr.h"
#include "game/player/Player_Basics.h"
#include "game/player/Status_Player.h"
#include "game/registry/AllComponents.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/feedback/Haptics.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/Content.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace shop_test {

class ShopWorld : public ::testing::Test {
  public:
    void SetUp() override {
        engine::content::setRoot(SD_CONTENT_DIR);
        game::registerAllComponents();
        engine::log::resetFaults();
        engine::log::clearRecent();
        store();  // in memory for the test
    }
    engine::PrefsStore& store() { return wp->system<engine::PrefsSystem>(); }
    // A new world with an empty store (table cases that each start from scratch).
    void fresh() {
        shop = nullptr;
        status = nullptr;
        basics = nullptr;
        wp = std::make_unique<engine::World>();
        store();
    }

    // Per-level hooks of a car model: entry k switches on its marker child <prefix>k.
    static std::string levelHooks(const std::string& prefix) {
        std::string s = "[";
        for (int k = 0; k < 5; ++k)
            s += std::string(k ? "," : "") + R"([ { "target": "./)" + prefix + std::to_string(k) +
                 R"(", "call": "SetActive", "arg": true } ])";
        return s + "]";
    }
    static std::string levelMarks(const std::string& prefix) {
        std::string s;
        for (int k = 0; k < 5; ++k)
            s += std::string(k ? "," : "") + R"({ "name": ")" + prefix + std::to_string(k) +
                 R"(", "active": false })";
        return s;
    }
    // Markers of a model's level hooks that are on: "D0", "S2", ...
    std::string marks(int model) const {
        std::string s;
        for (const char* prefix : {"D", "S"})
            for (int k = 0; k < 5; ++k)
                if (find("/Car/Model" + std::to_string(model) + "/" + prefix + std::to_string(k))
                        ->activeSelf())
                    s += std::string(s.empty() ? "" : " ") + prefix + std::to_string(k);
        return s;
    }

    static std::string carModel(int i) {
        const std::string n = "Model" + std::to_string(i);
        return R"({ "name": ")" + n + R"(", "active": false,
          "components": [ { "type": "CarControllerr", "meshWheels": ["./W0", "./W1"], "wheels": ["./W0", "./W1"],
                            "onDamageBuy": )" +
               levelHooks("D") + R"(, "onSpeedBuy": )" + levelHooks("S") + R"( } ],
          "children": [ )" +
               levelMarks("D") + "," + levelMarks("S") + R"(,
            { "name": "W0", "position": [-1, 0, 1], "components": [ { "type": "WheelCollider", "radius": 0.4 },
                { "type": "WheelDestroy", "destructionForce": 1 } ] },
            { "name": "W1", "position": [1, 0, 1], "components": [ { "type": "WheelCollider", "radius": 0.4 },
                { "type": "WheelDestroy", "destructionForce": 1 } ] } ] })";
    }

    // The car loads 20 units in front of the shop, which stands at the origin.
    std::string level(float money = 0) const {
        return R"({ "name": "ShopTest", "objects": [
          { "name": "Car", "tag": "Player", "position": [0, 0.6, -20],
            "components": [ { "type": "BoxCollider", "size": [1.8, 1.2, 3.6] },
                            { "type": "Status_Player", "Gas": 100, "Points": )" +
               std::to_string(money) + R"(, "speed": 10 },
                            { "type": "Player_Basics", "gasCost": 5, "cars": ["./Model0", "./Model1", "./Model2"] } ],
            "children": [ )" +
               carModel(0) + "," + carModel(1) + "," + carModel(2) + R"( ] },
          { "template": "templates/shop.json", "name": "Shop", "position": [0, 0, 0],
            "components": [ { "type": "PopUpBuyArea", "player": "/Car" } ] },
          { "name": "ShopPos0", "position": [0, 0, 0] },
          { "name": "Path0" },
          { "name": "Manager",
            "components": [ { "type": "ArenaManager", "shop": "/Shop", "shopPos": ["/ShopPos0"], "paths": ["/Path0"] } ],
            "children": [ { "name": "Arena0", "components": [ { "type": "BoxCollider", "isTrigger": true,
                              "center": [0, 1, 60], "size": [10, 4, 4] }, { "type": "Arena" } ],
                            "children": [ { "name": "Spawn0", "tag": "SpawnPoint", "position": [0, 0.6, -20] } ] } ] } ] })";
    }

    bool load(float money = 0) {
        std::string err;
        bool ok = engine::SceneLoader::loadSceneText(*wp, level(money), "shop_test.json", err);
        EXPECT_TRUE(ok) << err;
        if (ok) {
            shop = wp->find("/Shop")->getComponent<game::PopUpBuyArea>();
            status = wp->find("/Car")->getComponent<game::Status_Player>();
            basics = wp->find("/Car")->getComponent<game::Player_Basics>();
        }
        return ok && shop && status && basics;
    }

    // Panel paths below the shop screen.
    static std::string panel(const std::string& rest) { return "/Shop/Screen/Panel/" + rest; }
    engine::GameObject* find(const std::string& path) const { return wp->find(path); }
    bool active(const std::string& path) const {
        engine::GameObject* o = wp->find(path);
        return o && o->activeInHierarchy();
    }
    engine::Button* button(int track) const { return shop->buttons.at(static_cast<size_t>(track)).get(); }
    game::ButtonUpgrade* upgrade(int track) const { return game::upgradeOf(button(track)); }
    std::string label(int track) const { return shop->priceTexts.at(static_cast<size_t>(track))->getText(); }
    // Number of lit pips of a track, and whether they are pips 0..n-1.
    int litPips(int track) const {
        int n = 0;
        for (int k = 0; k < upgrade(track)->pipCount(); ++k)
            if (sameColor(upgrade(track)->pipColor(k), game::ButtonUpgrade::litColor())) ++n;
        return n;
    }
    static bool sameColor(const engine::Color& a, const engine::Color& b) {
        return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
               std::abs(a.a - b.a) < 1e-4f;
    }
    // Presses a track's buy button the way the screen does (its click hook).
    void press(int track) { button(track)->onClick.invoke(); }
    game::ActiveCar car() const { return game::ActiveCar::of(wp->find("/Car")); }
    bool modelOn(int i) const { return active("/Car/Model" + std::to_string(i)); }
    float radius(int model, int wheel) const {
        return wp->find("/Car/Model" + std::to_string(model) + "/W" + std::to_string(wheel))
            ->getComponent<engine::WheelCollider>()
            ->radius();
    }
    int haptics() { return wp->system<engine::Haptics>().playCount(engine::HapticPreset::Success); }
    int faults(const std::string& containing) const {
        int n = 0;
        for (const auto& e : engine::log::recent())
            if (e.text.rfind("config: ", 0) == 0 && e.text.find(containing) != std::string::npos) ++n;
        return n;
    }
    void enterZone() { shop->onZoneEnter(*wp->find("/Car")->getComponent<engine::BoxCollider>()); }
    void exitZone() { shop->onZoneExit(*wp->find("/Car")->getComponent<engine::BoxCollider>()); }

    std::unique_ptr<engine::World> wp = std::make_unique<engine::World>();
    game::PopUpBuyArea* shop = nullptr;
    game::Status_Player* status = nullptr;
    game::Player_Basics* basics = nullptr;
};

}  // namespace shop_test
