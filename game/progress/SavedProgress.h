// Typed access to the keys of SaveKeys.h through the World's preference store.
// Every reader and writer of saved progress goes through these calls, so a key's
// type and absent rule are applied the same way everywhere.
#pragma once

#include "game/progress/SaveKeys.h"
#include "platform/math/Vector3.h"

#include <optional>
#include <string_view>

namespace engine {
class World;
class PrefsStore;
}  // namespace engine

namespace game::SavedProgress {

// The store of the world (its PrefsSystem).
engine::PrefsStore& store(engine::World& world);

bool has(engine::World& world, FloatKey key);
bool has(engine::World& world, IntKey key);
// Integer keys: absent reads 0.
int readInt(engine::World& world, IntKey key);
void write(engine::World& world, IntKey key, int value);
// Float keys are read only after a has-key test: 'absent' when the key does not exist, and
// also (with a warning) when it holds NaN or an infinity, which no play writes.
float readFloat(engine::World& world, FloatKey key, float absent);
void write(engine::World& world, FloatKey key, float value);

// The spawn point: the three keys are always written together.
void writeSpawnPoint(engine::World& world, const engine::Vector3& p);
// Read when "spawnPointX" exists (only its presence is tested); nullopt otherwise, and (with a
// warning) when a coordinate is not finite.
std::optional<engine::Vector3> readSpawnPoint(engine::World& world);

// value + delta for a stored counter, held at the 32-bit range instead of overflowing.
int addClamped(int value, int delta);

// Destroyed-prop records, by the prop's and its arena's object names.
void writeDestroyedProp(engine::World& world, std::string_view propObjectName,
                        std::string_view arenaObjectName);
bool isPropDestroyed(engine::World& world, std::string_view propObjectName, std::string_view arenaObjectName);

// A new round: the destroyed-prop records and currentArena go (the wrecks are rebuilt and the
// chain starts at arena 0); money, car, income and upgrade levels stay. Returns the number of
// destroyed-prop records erased.
int eraseRound(engine::World& world);
// Every key outside 'keepPrefix' goes (the settings menu's reset keeps the settings' own keys).
// Returns the number of keys erased.
int eraseProgress(engine::PrefsStore& store, std::string_view keepPrefix);

}  // namespace game::SavedProgress
