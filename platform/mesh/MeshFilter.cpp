/*
 * Lets objects share one mesh until mesh() is first called, then gives that object a named clone
 * to edit.
 */
#include "platform/mesh/MeshFilter.h"

namespace engine {

void MeshFilter::setSharedMesh(std::shared_ptr<Mesh> m) {
    sharedMesh_ = std::move(m);
    ownMesh_.reset();
}

Mesh* MeshFilter::mesh() {
    if (!ownMesh_) {
        ownMesh_ = sharedMesh_ ? sharedMesh_->clone() : std::make_shared<Mesh>("mesh");
        if (sharedMesh_) ownMesh_->setName(sharedMesh_->name() + " (instance)");
    }
    return ownMesh_.get();
}

void MeshFilter::setMesh(std::shared_ptr<Mesh> m) {
    // Passing null returns the filter to the shared mesh, and the next mesh() clones it afresh.
    ownMesh_ = std::move(m);
}

}  // namespace engine
