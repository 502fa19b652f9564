// The light's orthographic box for the shadow map, and the part of it the frame needs.
// The box is a fixed-size square around where the camera looks, snapped to whole texels
// in the light's space so shadow edges do not crawl. Only the texels under what the
// camera can see need clearing and filling: the view volume between the lowest and the
// highest shadow receiver in view, seen from the light. That area is given as fractions
// of the box, with a matrix over it to pick the casters that reach into it.
#pragma once

#include "platform/math/Matrix4x4.h"

namespace engine {

class Camera;
class Light;

struct ShadowArea {
    float x0 = 0.0f, y0 = 0.0f, x1 = 1.0f, y1 = 1.0f;  // of the box, 0..1 (x0 >= x1: nothing)
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

struct ShadowBox {
    Matrix4x4 lightView;  // world to light space (rotation only)
    Matrix4x4 viewProj;   // world to the box's clip space
    float minX = 0.0f, minY = 0.0f, size = 0.0f, nearZ = 0.0f, farZ = 0.0f;  // light space, metres
};

// The box of 'light.shadowDistance' metres a side over the area the camera looks at, for a
// map of 'texels' a side.
ShadowBox shadowBox(const Camera& cam, const Light& light, int texels);

// The part of the box over which the view volume of 'cameraViewProj' between heights
// 'lowY' and 'highY' lies (the whole box when it reaches past it; nothing when lowY > highY).
ShadowArea fitShadowArea(const ShadowBox& box, const Matrix4x4& cameraViewProj, float lowY, float highY);

// World to clip space over just that area (casters outside it fill no needed texel).
Matrix4x4 shadowAreaViewProj(const ShadowBox& box, const ShadowArea& area);

}  // namespace engine
