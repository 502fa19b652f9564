#include "game/progress/SavedProgress.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace game {

std::string SaveKeys::destroyedProp(std::string_view propObjectName, std::string_view arenaObjectName) {
    std::string key;
    key.reserve(destroyedPrefix.size() + propObjectName.size() + destroyedInfix.size() +
                arenaObjectName.size());
    key.append(destroyedPrefix).append(propObjectName).append(destroyedInfix).append(arenaObjectName);
    return key;
}

namespace SavedProgress {

engine::PrefsStore& store(engine::World& world) {
    return world.system<engine::PrefsSystem>();
}

bool has(engine::World& world, FloatKey key) {
    return store(world).hasKey(key.name);
}
bool has(engine::World& world, IntKey key) {
    return store(world).hasKey(key.name);
}

int readInt(engine::World& world, IntKey key) {
    return store(world).getInt(key.name);
}
void write(engine::World& world, IntKey key, int value) {
    store(world).setInt(key.name, value);
}

namespace {
bool finiteOrWarn(std::string_view key, float value) {
    if (std::isfinite(value)) return true;
    engine::log::warning("store: \"", key, "\" holds ", std::isnan(value) ? "NaN" : "an infinity",
                         "; treating it as absent");
    return false;
}
}  // namespace

float readFloat(engine::World& world, FloatKey key, float absent) {
    engine::PrefsStore& s = store(world);
    if (!s.hasKey(key.name)) return absent;
    const float v = s.getFloat(key.name);
    return finiteOrWarn(key.name, v) ? v : absent;
}
void write(engine::World& world, FloatKey key, float value) {
    store(world).setFloat(key.name, value);
}

void writeSpawnPoint(engine::World& world, const engine::Vector3& p) {
    engine::PrefsStore& s = store(world);
    s.setFloat(SaveKeys::spawnPointX.name, p.x);
    s.setFloat(SaveKeys::spawnPointY.name, p.y);
    s.setFloat(SaveKeys::spawnPointZ.name, p.z);
}

std::optional<engine::Vector3> readSpawnPoint(engine::World& world) {
    engine::PrefsStore& s = store(world);
    if (!s.hasKey(SaveKeys::spawnPointX.name)) return std::nullopt;
    const engine::Vector3 p(s.getFloat(SaveKeys::spawnPointX.name), s.getFloat(SaveKeys::spawnPointY.name),
                            s.getFloat(SaveKeys::spawnPointZ.name));
    if (!finiteOrWarn(SaveKeys::spawnPointX.name, p.x) || !finiteOrWarn(SaveKeys::spawnPointY.name, p.y) ||
        !finiteOrWarn(SaveKeys::spawnPointZ.name, p.z))
        return std::nullopt;
    return p;
}

int addClamped(int value, int delta) {
    const int64_t sum = static_cast<int64_t>(value) + delta;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

void writeDestroyedProp(engine::World& world, std::string_view propObjectName,
                        std::string_view arenaObjectName) {
    store(world).setString(SaveKeys::destroyedProp(propObjectName, arenaObjectName),
                           SaveKeys::destroyedValue);
}

bool isPropDestroyed(engine::World& world, std::string_view propObjectName,
                     std::string_view arenaObjectName) {
    return store(world).hasKey(SaveKeys::destroyedProp(propObjectName, arenaObjectName));
}

int eraseRound(engine::World& world) {
    engine::PrefsStore& s = store(world);
    const int wrecks = s.eraseKeysWithPrefix(SaveKeys::destroyedPrefix);
    const std::vector<std::string> round = {std::string(SaveKeys::currentArena.name)};
    s.eraseKeys(round);
    return wrecks;
}

int eraseProgress(engine::PrefsStore& store, std::string_view keepPrefix) {
    return store.eraseKeysOutsidePrefix(keepPrefix);
}

}  // namespace SavedProgress
}  // namespace game
