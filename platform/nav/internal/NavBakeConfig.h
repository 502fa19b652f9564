// Private to platform/nav: a bake's voxel settings and grid, worked out from the
// geometry and the build settings the same way for both backends (Recast natively,
// @recast-navigation/wasm in the browser).
#pragma once

#include "platform/nav/NavMesh.h"

#include <string>

namespace engine::navbake {

struct Config {
    float cs = 0, ch = 0;
    float walkableSlopeAngle = 0;
    int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0;
    int maxEdgeLen = 0;
    float maxSimplificationError = 0;
    int minRegionArea = 0, mergeRegionArea = 0;
    int maxVertsPerPoly = 0;
    float detailSampleDist = 0, detailSampleMaxError = 0;
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    int width = 0, height = 0;
};

// Checks the geometry and settings and fills 'cfg'; false with the reason in 'error'.
bool configure(const NavMeshSourceGeometry& geometry, const NavMeshBuildSettings& s, Config& cfg,
               std::string* error);

// Walkable polygons carry this flag; queries include only it.
constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolys = 512;

}  // namespace engine::navbake
