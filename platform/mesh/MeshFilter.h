// Holds the mesh an object shows. The shared mesh may be used by many objects
// (a scene's primitive, a template's model); mesh() makes this object's own copy
// on first access, and from then on that copy is the one rendered and deformed.
#pragma once

#include "platform/core/Component.h"
#include "platform/mesh/Mesh.h"

#include <memory>

namespace engine {

class MeshFilter : public Component {
  public:
    // The mesh as configured (possibly shared with other objects); may be null.
    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    // Replaces the shared mesh and drops any own copy (the new mesh is rendered).
    void setSharedMesh(std::shared_ptr<Mesh> m);
    // This object's own mesh: a copy of the shared mesh made on first access (an
    // empty mesh when there is none). Edits to it affect this object only.
    Mesh* mesh();
    // Hands the filter a mesh of its own (e.g. one built at run time); it is rendered as is.
    void setMesh(std::shared_ptr<Mesh> m);
    bool hasOwnMesh() const { return ownMesh_ != nullptr; }
    // What the renderer draws: the own copy once made, else the shared mesh.
    const std::shared_ptr<Mesh>& renderMesh() const { return ownMesh_ ? ownMesh_ : sharedMesh_; }

  private:
    std::shared_ptr<Mesh> sharedMesh_;
    std::shared_ptr<Mesh> ownMesh_;
};

}  // namespace engine
