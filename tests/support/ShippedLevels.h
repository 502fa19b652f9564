// The scenes of the game's own build list (content/build.json) read as JSON, for tests that
// go over every shipped scene or every level instead of naming them.
#pragma once

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

struct ShippedSceneFile {
    std::string name;
    nlohmann::json doc;  // the scene file as written
};

inline nlohmann::json readContentJson(const std::string& relative) {
    std::ifstream in(std::string(SD_CONTENT_DIR) + "/" + relative);
    return nlohmann::json::parse(in, nullptr, false);
}

// Every scene of the build list, in its order.
inline std::vector<ShippedSceneFile> shippedSceneFiles() {
    std::vector<ShippedSceneFile> out;
    const nlohmann::json build = readContentJson("build.json");
    if (!build.is_object()) return out;
    for (const auto& s : build.value("scenes", nlohmann::json::array()))
        out.push_back({s.value("name", ""), readContentJson(s.value("file", ""))});
    return out;
}

inline bool placesAtRoot(const nlohmann::json& scene, const std::string& templatePath) {
    if (!scene.is_object()) return false;
    for (const auto& o : scene.value("objects", nlohmann::json::array()))
        if (o.value("template", "") == templatePath) return true;
    return false;
}

// The levels: the scenes of the build list that place the player's car.
inline std::vector<std::string> shippedLevels() {
    std::vector<std::string> out;
    for (const auto& s : shippedSceneFiles())
        if (placesAtRoot(s.doc, "templates/player/car.json")) out.push_back(s.name);
    return out;
}

// The bonus courses: the levels after the main level (the build list's first scene).
inline std::vector<std::string> shippedBonusCourses() {
    const auto scenes = shippedSceneFiles();
    std::vector<std::string> out;
    for (const std::string& level : shippedLevels())
        if (scenes.empty() || level != scenes.front().name) out.push_back(level);
    return out;
}

}  // namespace testsupport
