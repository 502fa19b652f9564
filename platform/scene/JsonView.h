// The loader's bridge between its JSON documents and the reflection core's values, for
// the few .cpp files that hold JSON themselves (the loader, the runner's traces and
// input scripts, tests). Only the forward declaration of the JSON type is seen here.
#pragma once

#include "platform/scene/FieldValue.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace engine {

class World;

// A view of a JSON value; valid while 'j' lives and is not changed.
FieldValue viewOf(const nlohmann::json& j);
// The JSON of a written value.
nlohmann::json toJson(const FieldData& d);
// SceneLoader::loadScene from a parsed document ('file' is used in messages).
bool loadSceneJson(World& world, const nlohmann::json& doc, const std::string& file, std::string& error);

}  // namespace engine
