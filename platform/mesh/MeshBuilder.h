// Primitive meshes built at run time, with normals, UVs and bounds computed.
// Sizes are full extents in metres; every primitive is centred on the origin
// (the car body stands on y = 0 and points along +Z). Triangles wind clockwise
// seen from outside, as the engine's left-handed convention expects.
#pragma once

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/mesh/Mesh.h"

#include <memory>
#include <vector>

namespace engine {

// Proportions of the car body: a subdivided shell with hood, cabin and trunk.
struct CarBodyShape {
    Vector3 size{1.8f, 1.4f, 4.0f};  // width, total height, length
    float bodyHeight = 0.55f;        // share of the height below the windows (0..1)
    float hoodLength = 0.32f;        // share of the length in front of the cabin
    float trunkLength = 0.22f;       // share of the length behind the cabin
    float cabinInset = 0.12f;        // share of the width the cabin roof is narrower on each side
    int subdivisions = 4;            // grid cells per panel edge (dents need vertices)
};

namespace meshes {

// Box with 'subdivisions' grid cells along each axis (at least 1); one face per side, hard edges.
std::shared_ptr<Mesh> box(const Vector3& size, int subX = 1, int subY = 1, int subZ = 1);
// Flat rectangle in the XZ plane facing +Y; size is (x, z).
std::shared_ptr<Mesh> plane(const Vector2& size, int subX = 1, int subZ = 1);
// Upright cylinder with caps; 'rings' rows of cells up its side (dents need vertices).
std::shared_ptr<Mesh> cylinder(float radius, float height, int segments = 24, int rings = 1);
std::shared_ptr<Mesh> sphere(float radius, int segments = 24, int rings = 16);
// Upright capsule; height is the total height (at least 2 × radius).
std::shared_ptr<Mesh> capsule(float radius, float height, int segments = 24);
// A ramp: full height at -Z, falling to zero at +Z (a box cut along its diagonal).
std::shared_ptr<Mesh> wedge(const Vector3& size);
// A car-shaped body on y = 0, nose towards +Z.
std::shared_ptr<Mesh> carBody(const CarBodyShape& shape = {});

// One piece of a compound mesh: a mesh placed by a position and a rotation (Euler
// degrees), all of its UVs set to 'uv' (a cell of a palette texture picks its colour).
struct MeshPart {
    std::shared_ptr<Mesh> mesh;
    Vector3 position;
    Vector3 rotation;
    Vector2 uv{0.5f, 0.5f};
};
// The parts in one mesh (one draw, one deformable vertex array); normals are the parts'
// own, turned with them. Null parts are skipped.
std::shared_ptr<Mesh> compound(const std::vector<MeshPart>& parts);

// Moves every vertex by 'offset' and recomputes the bounds.
void translate(Mesh& mesh, const Vector3& offset);

}  // namespace meshes
}  // namespace engine
