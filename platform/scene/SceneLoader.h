// Builds object trees from scene and template JSON (see docs/SCENES.md).
//
// Loading is all-or-nothing: the whole tree is built detached, every component's
// fields are read (references resolved against the finished tree), and only when
// there is no error does the tree enter the World. Errors name the file, the JSON
// position or object path, and what was expected.
#pragma once

#include "platform/core/World.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/TemplateRef.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Bounds on one load (a scene, an instantiation or a copy), so that no file can make the
// builder run out of stack or memory: objects nested deeper than this (counted across
// templates), or more objects than this, refuse the load with an error naming the limit.
inline constexpr int kMaxObjectDepth = 64;
inline constexpr int kMaxObjectsPerLoad = 200000;

class SceneLoader {
  public:
    // Replaces the world's scene with the one in 'file' (content-relative or a path on disk).
    // On failure the world is left untouched and 'error' holds one line per problem (control
    // characters in names and paths escaped, so only the lines' ends are newlines).
    static bool loadScene(World& world, const std::string& file, std::string& error);
    // Same, from the text of a scene file ('file' is used in messages).
    static bool loadSceneText(World& world, std::string_view text, const std::string& file,
                              std::string& error);

    // Creates a template's tree in the scene (onCreate + onActivate run inside the call).
    // nullptr (and a logged error) when the template cannot be built.
    static GameObject* instantiate(World& world, const TemplateRef& tpl, GameObject* parent = nullptr);
    static GameObject* instantiate(World& world, const TemplateRef& tpl, const Vector3& position,
                                   const Quaternion& rotation, GameObject* parent = nullptr);
    // Creates a copy of an object that was built from scene data (its scene description is
    // instantiated again; run-time changes to the original are not copied).
    static GameObject* clone(World& world, const GameObject& original, GameObject* parent = nullptr);
    static GameObject* clone(World& world, const GameObject& original, const Vector3& position,
                             const Quaternion& rotation, GameObject* parent = nullptr);

    // Forgets cached template files (tests that rewrite them).
    static void clearTemplateCache();
    // loadScene with every template read again from its file (live reload). On failure the
    // templates read before are kept, so the running scene goes on instantiating what it
    // was loaded with.
    static bool reloadScene(World& world, const std::string& file, std::string& error);
};

}  // namespace engine
