// What a field reader needs while a scene or template is being built: the
// object whose component is being filled (for relative paths), a way to find
// objects by path, and the list of load errors.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class World;

class LoadContext {
  public:
    // The object whose fields are being read (relative paths start here).
    GameObject* self = nullptr;
    // The world the result goes into (absolute paths fall back to it); may be null.
    World* world = nullptr;
    // Roots of the tree being built (absolute paths look here first).
    std::vector<GameObject*> roots;
    std::string file;   // file being loaded, for messages
    std::string where;  // "object path / Component.field", for messages
    std::vector<std::string> errors;

    // Resolves "/A/B" (absolute), "./A", "../A" or "A" (relative to self).
    GameObject* resolve(std::string_view path) const;
    void error(std::string what) { errors.push_back(file + ": " + where + ": " + std::move(what)); }
    bool ok() const { return errors.empty(); }
};

}  // namespace engine
