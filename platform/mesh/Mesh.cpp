#include "platform/mesh/Mesh.h"

#include "platform/core/Log.h"

namespace engine {

void Mesh::clear() {
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    triangles_.clear();
    grids_.clear();
    bounds_ = Bounds();
    ++version_;
}

void Mesh::setVertices(std::vector<Vector3> v) {
    // Existing triangles are not checked again, so after shrinking the vertex array set the
    // triangles anew before recalculating normals.
    vertices_ = std::move(v);
    ++version_;
}
void Mesh::setNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    ++version_;
}
void Mesh::setUVs(std::vector<Vector2> uv) {
    uvs_ = std::move(uv);
    ++version_;
}

void Mesh::setTriangles(std::vector<int> t) {
    const int n = vertexCount();
    std::vector<int> kept;
    kept.reserve(t.size());
    size_t dropped = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        if (t[i] < 0 || t[i] >= n || t[i + 1] < 0 || t[i + 1] >= n || t[i + 2] < 0 || t[i + 2] >= n) {
            ++dropped;
            continue;
        }
        kept.insert(kept.end(), {t[i], t[i + 1], t[i + 2]});
    }
    if (dropped || t.size() % 3)
        log::warning("mesh: [", name_, "] dropped ", dropped, " triangles with indices outside ", n,
                     " vertices");
    triangles_ = std::move(kept);
    grids_.clear();
    ++version_;
}

void Mesh::recalculateNormals() {
    normals_.assign(vertices_.size(), Vector3::zero());
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // Clockwise winding seen from the front (left-handed), so this cross points outwards.
        Vector3 n = Vector3::cross(vertices_[static_cast<size_t>(b)] - vertices_[static_cast<size_t>(a)],
                                   vertices_[static_cast<size_t>(c)] - vertices_[static_cast<size_t>(a)]);
        // The cross product is twice the triangle's area long, so adding it unnormalised makes
        // large triangles count for more.
        normals_[static_cast<size_t>(a)] += n;
        normals_[static_cast<size_t>(b)] += n;
        normals_[static_cast<size_t>(c)] += n;
    }
    // Vertices without triangles, or whose contributions cancel, end with a zero normal.
    for (auto& n : normals_) n = n.normalized();
    ++version_;
}

void Mesh::recalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Plain comparisons: deformed meshes recompute their bounds every frame they change, and
    // the library fmin/fmax calls cost several times the loop itself.
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (const auto& v : vertices_) {
        mn.x = v.x < mn.x ? v.x : mn.x;
        mn.y = v.y < mn.y ? v.y : mn.y;
        mn.z = v.z < mn.z ? v.z : mn.z;
        mx.x = v.x > mx.x ? v.x : mx.x;
        mx.y = v.y > mx.y ? v.y : mx.y;
        mx.z = v.z > mx.z ? v.z : mx.z;
    }
    // Does not raise the version, unlike recalculateNormals.
    bounds_.setMinMax(mn, mx);
}

std::shared_ptr<Mesh> Mesh::clone() const {
    auto m = std::make_shared<Mesh>(name_);
    m->vertices_ = vertices_;
    m->normals_ = normals_;
    m->uvs_ = uvs_;
    m->triangles_ = triangles_;
    m->grids_ = grids_;
    m->bounds_ = bounds_;
    m->dynamic_ = dynamic_;
    return m;
}

}  // namespace engine
