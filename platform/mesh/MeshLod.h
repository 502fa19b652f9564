// A coarse triangle list over a mesh's own vertices, for the passes that do not need
// the full detail (the shadow map, distant objects). Vertices are grouped on a grid of
// cells over the mesh's bounds; each triangle is redrawn between the first vertex of
// each of its corners' cells, and triangles that collapse or repeat are dropped. The
// result indexes the mesh's vertex array, so it follows the mesh when its vertices move
// (a dented prop's coarse shape dents with it).
#pragma once

#include "platform/math/Vector3.h"

#include <vector>

namespace engine {

class Mesh;

namespace meshlod {

// Meshes with fewer triangles are drawn as they are.
inline constexpr int kMinTriangles = 1500;

// The coarse triangles of vertices/triangles on a grid of 'cells' cells along the bounds'
// longest side; empty when the mesh is below kMinTriangles or the grid would not reduce it
// to at most half its triangles.
std::vector<int> coarseTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                                 int cells = 12);
std::vector<int> coarseTriangles(const Mesh& mesh, int cells = 12);

// The mesh's triangles with each of its grids (Mesh::grids) that is still a flat
// parallelogram, with one normal and evenly spread positions and UVs, drawn as two triangles
// between its corners: the same surface, shading and texture as the grid's cells. Grids
// that were dented, and triangles outside grids, stay as they are. Empty when no grid
// merges (the mesh's own triangles are the list to draw).
std::vector<int> mergedGridTriangles(const Mesh& mesh);

}  // namespace meshlod
}  // namespace engine
