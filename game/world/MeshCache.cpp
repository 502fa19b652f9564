#include "game/world/MeshCache.h"

#include "platform/mesh/Mesh.h"

#include <algorithm>

namespace game {

std::vector<std::unique_ptr<MeshCache>> MeshCache::Cache;

MeshCache* MeshCache::GetMeshCache(const std::shared_ptr<engine::Mesh>& mesh) {
    if (!mesh) return nullptr;
    for (const auto& entry : Cache)
        if (entry->SourceMesh == mesh) return entry.get();
    Cache.push_back(std::make_unique<MeshCache>(mesh));
    return Cache.back().get();
}

MeshCache::MeshCache(std::shared_ptr<engine::Mesh> mesh) : SourceMesh(std::move(mesh)) {
    Vertices = SourceMesh->vertices();
    Triangles = SourceMesh->triangles();
    Normals = SourceMesh->normals();
    VertexVerticesIndex.Build(Triangles, static_cast<int>(Vertices.size()));

    // The box of the vertices themselves: the mesh's stored bounds may not have been
    // recomputed since its vertices were last set.
    if (!Vertices.empty()) {
        engine::Vector3 mn = Vertices[0], mx = Vertices[0];
        for (const auto& v : Vertices) {
            mn = engine::Vector3::min(mn, v);
            mx = engine::Vector3::max(mx, v);
        }
        MeshBounds.setMinMax(mn, mx);
    }
    const engine::Vector3 size = MeshBounds.size();
    MeshSize = {std::max(size.x, 0.1f), std::max(size.y, 0.1f), std::max(size.z, 0.1f)};
    const float largest = std::max({MeshSize.x, MeshSize.y, MeshSize.z});
    SizeFactor = {largest / MeshSize.x, largest / MeshSize.y, largest / MeshSize.z};
}

std::vector<int> MeshCache::FindConnectedVertices(const std::vector<int>& vertices) const {
    std::vector<int> out, scratch;
    FindConnectedVertices(vertices, out, scratch);
    return out;
}

void MeshCache::FindConnectedVertices(const std::vector<int>& vertices, std::vector<int>& out,
                                      std::vector<int>& scratch) const {
    scratch.clear();
    for (int v : vertices) VertexVerticesIndex.ListConnectedVertices(v, scratch);
    out.clear();
    for (int v : scratch) VertexVerticesIndex.ListConnectedVertices(v, out);
}

}  // namespace game
