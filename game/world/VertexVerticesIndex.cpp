#include "game/world/VertexVerticesIndex.h"

#include <cstddef>

namespace game {

void VertexVerticesIndex::Capacity(int count) {
    Vertices.clear();
    Vertices.resize(count > 0 ? static_cast<size_t>(count) : 0);
}

void VertexVerticesIndex::Add(int vertex, int connected) {
    const int n = Capacity();
    if (vertex < 0 || vertex >= n || connected < 0 || connected >= n) return;
    Vertices[static_cast<size_t>(vertex)].Vertices.push_back(connected);
}

void VertexVerticesIndex::ConsolidateIndex() {
    // seen[c] == v + 1 while vertex v's list is being filtered: one linear pass overall.
    std::vector<int> seen(Vertices.size(), 0);
    for (size_t v = 0; v < Vertices.size(); ++v) {
        std::vector<int>& list = Vertices[v].Vertices;
        const int mark = static_cast<int>(v) + 1;
        size_t kept = 0;
        for (int c : list) {
            int& s = seen[static_cast<size_t>(c)];
            if (s == mark) continue;
            s = mark;
            list[kept++] = c;
        }
        list.resize(kept);
    }
}

void VertexVerticesIndex::ListConnectedVertices(int vertex, std::vector<int>& vertices) const {
    if (vertex < 0 || vertex >= Capacity()) return;
    const std::vector<int>& list = Vertices[static_cast<size_t>(vertex)].Vertices;
    vertices.insert(vertices.end(), list.begin(), list.end());
}

std::vector<int> VertexVerticesIndex::ListConnectedVertices(int vertex) const {
    std::vector<int> out;
    ListConnectedVertices(vertex, out);
    return out;
}

namespace {

// Calls fn(v, c) for each distinct corner v of every valid triangle and each corner c of
// that triangle that differs from v, in triangle order and corner order. Appending c to
// v's list in this order gives, list by list, what a pass over all triangles for every
// vertex gives: the triangles touching v are met in the same order either way.
template <class Fn>
void forEachCornerPair(const std::vector<int>& triangles, int vertexCount, Fn&& fn) {
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int c[3] = {triangles[t], triangles[t + 1], triangles[t + 2]};
        if (c[0] < 0 || c[0] >= vertexCount || c[1] < 0 || c[1] >= vertexCount || c[2] < 0 ||
            c[2] >= vertexCount)
            continue;
        for (int k = 0; k < 3; ++k) {
            const int v = c[k];
            // A degenerate triangle names a vertex twice; it is still one triangle of that vertex.
            if ((k > 0 && c[0] == v) || (k > 1 && c[1] == v)) continue;
            for (int o = 0; o < 3; ++o)
                if (c[o] != v) fn(v, c[o]);
        }
    }
}

}  // namespace

void VertexVerticesIndex::Build(const std::vector<int>& triangles, int vertexCount) {
    Capacity(vertexCount);
    const size_t n = Vertices.size();
    // The raw lists go into one flat array (counted first, then filled), are consolidated
    // there, and each vertex's list is then allocated once at its final size: the work
    // stays in a few sequential arrays however large the mesh.
    std::vector<int> start(n + 1, 0);
    forEachCornerPair(triangles, static_cast<int>(n),
                      [&](int v, int) { ++start[static_cast<size_t>(v) + 1]; });
    for (size_t v = 0; v < n; ++v) start[v + 1] += start[v];
    std::vector<int> flat(static_cast<size_t>(start[n]));
    std::vector<int> cursor(start.begin(), start.end() - 1);
    forEachCornerPair(triangles, static_cast<int>(n),
                      [&](int v, int c) { flat[static_cast<size_t>(cursor[static_cast<size_t>(v)]++)] = c; });
    std::vector<int> seen(n, 0);
    for (size_t v = 0; v < n; ++v) {
        const int mark = static_cast<int>(v) + 1;
        int* first = flat.data() + start[v];
        int* last = flat.data() + start[v + 1];
        int* kept = first;
        for (int* c = first; c != last; ++c) {
            int& s = seen[static_cast<size_t>(*c)];
            if (s == mark) continue;
            s = mark;
            *kept++ = *c;
        }
        Vertices[v].Vertices.assign(first, kept);
    }
}

}  // namespace game
