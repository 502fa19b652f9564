#include "platform/scene/SceneManager.h"

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/Content.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/JsonParse.h"
#include "platform/scene/JsonView.h"
#include "platform/scene/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace engine {

using Json = nlohmann::json;

SceneManager::SceneManager(World& world) : Subsystem(world) {
    // The hook captures this, so the manager must still exist whenever the world calls it.
    world.setEndOfFrameHook([this] { performRequested(); });
}

bool SceneManager::loadBuildList(std::string& error) {
    const std::string file = "build.json";
    auto path = content::resolve(file);
    std::string why = "no such file";
    auto text = path ? content::readFile(*path, &why) : std::nullopt;
    if (!text) {
        error = content::root() + "/build.json: cannot read the build list (" + why + ")";
        return false;
    }
    auto parsed = parseJson(*text, error);
    if (!parsed) {
        error = "build.json: " + error;
        return false;
    }
    Json doc = std::move(*parsed);
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = "build.json: expected { \"scenes\": [ { \"name\": ..., \"file\": ... } ] }";
        return false;
    }
    std::vector<BuildScene> scenes;
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const Json& s = doc["scenes"][i];
        if (!s.is_object() || !s.contains("name") || !s.contains("file") || !s["name"].is_string() ||
            !s["file"].is_string()) {
            error =
                "build.json: scenes[" + std::to_string(i) + "]: expected { \"name\": ..., \"file\": ... }";
            return false;
        }
        scenes.push_back({s["name"].get<std::string>(), s["file"].get<std::string>()});
    }
    layers::resetToDefaults();
    if (doc.contains("layers")) {
        if (!doc["layers"].is_object()) {
            error = "build.json: layers: expected { \"index\": \"name\" }";
            return false;
        }
        for (auto it = doc["layers"].begin(); it != doc["layers"].end(); ++it) {
            char* end = nullptr;
            long idx = std::strtol(it.key().c_str(), &end, 10);
            if (!end || *end || idx < 0 || idx > 31 || !it.value().is_string()) {
                error = "build.json: layers: \"" + it.key() + "\" is not a layer index 0..31 with a name";
                return false;
            }
            layers::setName(static_cast<int>(idx), it.value().get<std::string>());
        }
    }
    if (doc.contains("collisions")) {
        if (!doc["collisions"].is_array()) {
            error = "build.json: collisions: expected a list of [layer, layer, bool] entries";
            return false;
        }
        for (const auto& c : doc["collisions"]) {
            if (!c.is_array() || c.size() != 3 || !c[0].is_string() || !c[1].is_string() ||
                !c[2].is_boolean()) {
                error = "build.json: collisions: expected [layer, layer, bool] entries";
                return false;
            }
            int a = layers::indexOf(c[0].get<std::string>()), b = layers::indexOf(c[1].get<std::string>());
            if (a < 0 || b < 0) {
                error = "build.json: collisions: unknown layer in " + c.dump();
                return false;
            }
            layers::setCollides(a, b, c[2].get<bool>());
        }
    }
    PhysicsSettings physics;
    if (doc.contains("physics")) {
        const Json& p = doc["physics"];
        if (!p.is_object()) {
            error = "build.json: physics: expected an object";
            return false;
        }
        for (auto it = p.begin(); it != p.end(); ++it)
            if (it.key() != "gravity" && it.key() != "fixedStep" && it.key() != "maxStepsPerFrame") {
                error = "build.json: physics: unknown key \"" + it.key() + "\"";
                return false;
            }
        if (p.contains("gravity")) {
            LoadContext ctx;
            ctx.file = "build.json";
            ctx.where = "physics.gravity";
            FieldCodec<Vector3>::read(viewOf(p["gravity"]), physics.gravity, ctx);
            if (!ctx.ok()) {
                error = ctx.errors.front();
                return false;
            }
        }
        if (p.contains("fixedStep")) {
            const Json& f = p["fixedStep"];
            if (!f.is_number() || !(f.get<double>() >= 0.001 && f.get<double>() <= 1.0)) {
                error = "build.json: physics.fixedStep: expected seconds from 0.001 to 1, got " + f.dump();
                return false;
            }
            physics.fixedStep = f.get<float>();
        }
        if (p.contains("maxStepsPerFrame")) {
            auto n = viewOf(p["maxStepsPerFrame"]).integerIn(1, 100);
            if (!n) {
                error = "build.json: physics.maxStepsPerFrame: expected an integer from 1 to 100, got " +
                        p["maxStepsPerFrame"].dump();
                return false;
            }
            physics.maxStepsPerFrame = static_cast<int>(*n);
        }
    }
    std::optional<std::string> analyticsKey;
    if (doc.contains("analytics")) {
        const Json& a = doc["analytics"];
        if (!a.is_object() || (a.contains("apiKey") && !a["apiKey"].is_string())) {
            error = "build.json: analytics: expected { \"apiKey\": string }";
            return false;
        }
        if (a.contains("apiKey")) analyticsKey = a["apiKey"].get<std::string>();
    }
    scenes_ = std::move(scenes);
    physics_ = physics;
    analyticsKey_ = std::move(analyticsKey);
    return true;
}

// Names win over numbers: a scene named "2" is found before "2" is tried as an index. With
// duplicate names the first entry is returned.
int SceneManager::indexOf(const std::string& nameOrIndex) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == nameOrIndex) return static_cast<int>(i);
    // Digits only, so signs and spaces are refused. At most 8 digits keeps the value to 99999999,
    // which fits an int, so atoi cannot overflow.
    if (!nameOrIndex.empty() && nameOrIndex.find_first_not_of("0123456789") == std::string::npos &&
        nameOrIndex.size() < 9) {
        int idx = std::atoi(nameOrIndex.c_str());
        if (idx >= 0 && idx < sceneCount()) return idx;
    }
    return -1;
}

bool SceneManager::loadNow(int index, std::string& error) {
    if (index < 0 || index >= sceneCount()) {
        error = "no scene with build index " + std::to_string(index) + " (the build list has " +
                std::to_string(sceneCount()) + ")";
        return false;
    }
    // The new scene's components start inside the load and may ask which scene is active.
    int prevIndex = active_;
    std::string prevName = activeName_;
    active_ = index;
    activeName_ = scenes_[static_cast<size_t>(index)].name;
    if (SceneLoader::loadScene(world(), scenes_[static_cast<size_t>(index)].file, error)) {
        activeFile_ = scenes_[static_cast<size_t>(index)].file;
        return true;
    }
    active_ = prevIndex;
    activeName_ = prevName;
    return false;
}

bool SceneManager::loadFileNow(const std::string& file, std::string& error) {
    int prevIndex = active_;
    std::string prevName = activeName_;
    active_ = -1;
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].file == file) active_ = static_cast<int>(i);
    activeName_ = active_ >= 0 ? scenes_[static_cast<size_t>(active_)].name : file;
    if (SceneLoader::loadScene(world(), file, error)) {
        activeFile_ = file;
        return true;
    }
    active_ = prevIndex;
    activeName_ = prevName;
    return false;
}

bool SceneManager::reloadActive(std::string& error) {
    if (activeFile_.empty()) {
        error = "no scene is running";
        return false;
    }
    return SceneLoader::reloadScene(world(), activeFile_, error);
}

// One slot holds the request, so a later valid call in the same frame replaces the earlier one,
// and an invalid index leaves it pending.
void SceneManager::requestLoad(int index) {
    if (index < 0 || index >= sceneCount()) {
        log::error("scene: no scene with build index ", index, " (the build list has ", sceneCount(), ")");
        return;
    }
    requested_ = index;
}

void SceneManager::performRequested() {
    if (requested_ < 0) return;
    int idx = requested_;
    requested_ = -1;
    std::string error;
    if (!loadNow(idx, error)) log::errorPerLine("scene: ", error);
}

}  // namespace engine
