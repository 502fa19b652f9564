// Vertex adjacency of a mesh: for every vertex, the distinct vertices that share a
// triangle with it. Built once per source mesh (MeshCache) and read by the normal
// refresh around a dent.
#pragma once

#include <vector>

namespace game {

class VertexVerticesIndex {
  public:
    struct Vertex {
        // Indexes of the neighbouring vertices; after ConsolidateIndex each appears once,
        // in the order of its first appearance.
        std::vector<int> Vertices;
    };

    // One entry per mesh vertex, by vertex index.
    std::vector<Vertex> Vertices;

    // Rebuilds the index with 'count' empty entries.
    void Capacity(int count);
    int Capacity() const { return static_cast<int>(Vertices.size()); }

    // Appends 'connected' to the neighbour list of 'vertex' (indexes outside the index are ignored).
    void Add(int vertex, int connected);

    // Replaces each neighbour list by its distinct values, keeping the first occurrence order.
    void ConsolidateIndex();

    // Appends the neighbours of 'vertex' to 'vertices'.
    void ListConnectedVertices(int vertex, std::vector<int>& vertices) const;
    // The neighbours of 'vertex' as a new list.
    std::vector<int> ListConnectedVertices(int vertex) const;

    // Builds the consolidated index of a triangle list in passes over the triangles
    // (linear in their number). The lists, and their order, are those of the per-vertex
    // pass: for each vertex i, each triangle with i as a corner in triangle order, each
    // other corner in corner order; then consolidated. Triangles with an index outside
    // 0..vertexCount-1 are skipped.
    void Build(const std::vector<int>& triangles, int vertexCount);
};

}  // namespace game
