#include "platform/core/Component.h"

#include "platform/core/World.h"

#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace engine {

uint32_t component_type::idOf(const std::type_info& type) {
    static std::unordered_map<std::type_index, uint32_t> ids;
    const auto [it, added] = ids.emplace(type, static_cast<uint32_t>(ids.size() + 1));
    return it->second;
}

Transform& Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return *gameObject_->world();
}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // The flag is stored first, so code run by the world already sees the new state.
    if (gameObject_ && gameObject_->world()) gameObject_->world()->onComponentEnabled(*this, e);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyRequested_ && gameObject_ && !gameObject_->destroyRequested() &&
           gameObject_->activeInHierarchy();
}

std::string Component::typeName() const {
    return World::typeName(std::type_index(typeid(*this)));
}

std::string Component::describe() const {
    return (gameObject_ ? gameObject_->path() : std::string("(detached)")) + " " + typeName();
}

RoutineId Component::startRoutine(Routine routine) {
    // Without a world nothing runs, and 0 is returned in place of a routine's id.
    if (!gameObject_ || !gameObject_->world()) return 0;
    return gameObject_->world()->startRoutine(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
    if (gameObject_ && gameObject_->world()) gameObject_->world()->stopRoutine(id);
}

void Component::stopAllRoutines() {
    if (gameObject_ && gameObject_->world()) gameObject_->world()->stopRoutines(*this);
}

}  // namespace engine
