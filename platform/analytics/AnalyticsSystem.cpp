#include "platform/analytics/AnalyticsSystem.h"

#include "platform/analytics/LocalAnalytics.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/Content.h"
#include "platform/scene/JsonParse.h"
#include "platform/scene/SceneManager.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace engine {

namespace {
// The key the game ships with; a build or the environment may replace it.
constexpr const char* kDefaultApiKey = "HX9KWB3ZPLV6YAC7FE1U";

std::map<std::string, std::string> remoteDefaults() {
    std::map<std::string, std::string> out;
    auto path = content::resolve("remote_config.json");
    auto text = path ? content::readFile(*path) : std::nullopt;
    // Without the file the table stays empty and nothing is logged; only a malformed file earns a
    // warning.
    if (!text) return out;
    std::string error;
    auto j = parseJson(*text, error);
    if (!j) {
        log::warning("analytics: remote_config.json: ", error, "; using no remote defaults");
        return out;
    }
    if (!j->is_object()) {
        log::warning(
            "analytics: remote_config.json: expected an object of \"key\": \"value\"; using no remote "
            "defaults");
        return out;
    }
    // Only text values are taken: {"a": "1", "b": 2} yields just a, and b is skipped without a
    // warning.
    for (auto it = j->begin(); it != j->end(); ++it)
        if (it.value().is_string()) out[it.key()] = it.value().get<std::string>();
    return out;
}
}  // namespace

AnalyticsSystem::AnalyticsSystem(World& world) : Subsystem(world) {
    auto local = std::make_unique<analytics::LocalAnalytics>();
    local->setRemoteValues(remoteDefaults());
    sdk_ = std::move(local);
}

AnalyticsSystem::~AnalyticsSystem() = default;

void AnalyticsSystem::lateUpdate(float) {
    sdk_->poll();
}

void AnalyticsSystem::sceneUnloading() {
    sdk_->dropListeners();
}

std::string AnalyticsSystem::apiKey(const World& world) {
    if (const char* env = std::getenv("SCRAPDASH_ANALYTICS_KEY"); env && *env) return env;
    if (auto* sm = world.findSystem<SceneManager>()) {
        if (sm->analyticsKey()) return *sm->analyticsKey();
    }
    return kDefaultApiKey;
}

}  // namespace engine
