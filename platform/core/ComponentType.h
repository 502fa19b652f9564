// Component type ids for fast lookups. Every concrete component type gets a dense id the
// first time an object of it is asked about; each queried type T keeps a table, by that id,
// of whether such an object is a T (learned once with dynamic_cast). A lookup is then a
// load and a compare, with no type-name comparison, and allocates nothing once warmed up.
// Main thread only, like the rest of the object model.
#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

namespace component_type {

// The dense id of a concrete type (1, 2, ...), given on first request.
uint32_t idOf(const std::type_info& type);

// Whether the component with dynamic type id 'id' is a T: 0 not known yet, 1 no, 2 yes.
template <class T>
inline std::vector<uint8_t> isA;

// 'c' as a T, or null. Same answers as dynamic_cast<T*>(c).
template <class T>
T* cast(Component* c, uint32_t id) {
    if constexpr (std::is_base_of_v<Component, T>) {
        std::vector<uint8_t>& known = isA<std::remove_cv_t<T>>;
        if (id < known.size() && known[id] != 0) return known[id] == 2 ? static_cast<T*>(c) : nullptr;
        T* t = dynamic_cast<T*>(c);
        if (id >= known.size()) known.resize(id + 1, 0);
        known[id] = t ? 2 : 1;
        return t;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace component_type
}  // namespace engine
