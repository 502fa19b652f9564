// GLSL sources of the renderer, private to the GL backend. The bodies are written in
// the common subset of GLSL 3.30 core and GLSL ES 3.00 (explicit attribute locations,
// one fragment output, no default-precision assumptions); glslHeader() puts the version
// line and, for ES, the precision qualifiers before them. Options arrive as #defines
// after that header.
#pragma once

namespace engine::gl {

enum class Glsl {
    Core330,  // desktop OpenGL 3.3 core
    Es300     // OpenGL ES 3.0 / WebGL2
};

inline const char* glslHeader(Glsl dialect) {
    return dialect == Glsl::Core330 ? "#version 330 core\n"
                                    : "#version 300 es\n"
                                      "precision highp float;\n"
                                      "precision highp int;\n"
                                      "precision highp sampler2D;\n"
                                      "precision highp sampler2DShadow;\n";
}

// The mesh program, compiled once per case (LIT, SHADOWS) rather than branching on uniforms:
// software GL runs both sides of every branch, so each variant carries only its own work.
// SHADOWS: the shadow-map position and its depth bias come from the vertex stage (the light's
// projection is orthographic, so they interpolate exactly), and the map's outermost texels
// stay cleared, so a point outside it reads as lit without a bounds test. FLAT (with LIT and
// SHADOWS): a mesh of one normal, whose light term and bias arrive per draw.
inline constexpr const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uUvTransform;  // xy: scale (tiling), zw: offset
out vec2 vUv;
#if defined(LIT) && !defined(FLAT)
out vec3 vNormal;
#endif
#ifdef SHADOWS
uniform mat4 uShadowMatrix;  // world to shadow-map texture coordinates and depth
uniform vec3 uLightDir;      // towards the light
out vec3 vShadowPos;
#endif
#ifdef FLAT
uniform float uFlatBias;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#ifdef FLAT
    vShadowPos = (uShadowMatrix * w).xyz - vec3(0.0, 0.0, uFlatBias);
#else
#ifdef LIT
    vNormal = uNormalMat * aNormal;
#endif
#ifdef SHADOWS
    // Steeper to the light, more bias. Either face: a back face of a two-sided mesh is lit
    // from its other side, and a face turned away from the light takes no shadow.
    float cosL = clamp(abs(dot(normalize(vNormal), uLightDir)), 0.0, 1.0);
    vShadowPos = (uShadowMatrix * w).xyz - vec3(0.0, 0.0, 0.0015 + 0.003 * (1.0 - cosL));
#endif
#endif
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kMeshFs = R"(
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColor;
#if defined(LIT) && !defined(FLAT)
in vec3 vNormal;
uniform vec3 uLightDir;  // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#endif
#ifdef SHADOWS
in vec3 vShadowPos;
uniform sampler2DShadow uShadow;
uniform float uShadowStrength;
#endif
#ifdef FLAT
uniform vec3 uFlatBase;   // colour * (ambient + light * ndl * (1 - strength))
uniform vec3 uFlatShade;  // colour * light * ndl * strength
#endif
out vec4 fragColor;
void main() {
#ifdef FLAT
    vec4 t = texture(uTex, vUv);
    fragColor = vec4(min(t.rgb * (uFlatBase + uFlatShade * texture(uShadow, vShadowPos)), vec3(1.0)),
                     uColor.a * t.a);
#else
    vec4 base = uColor * texture(uTex, vUv);
#ifdef LIT
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    float ndl = max(dot(n, uLightDir), 0.0);
#ifdef SHADOWS
    // One tap; the linear compare filter blends the 2x2 texels around it. Where ndl is 0 the
    // shadow changes nothing, so it is not tested for.
    ndl *= 1.0 - uShadowStrength * (1.0 - texture(uShadow, vShadowPos));
#endif
    fragColor = vec4(min(base.rgb * (uAmbient + uLightColor * ndl), vec3(1.0)), base.a);
#else
    fragColor = base;
#endif
#endif
}
)";

// The earlier mesh program, one for every case with uniform switches (the classic shadows
// draw with it, to compare frame rates). Options arrive as #defines (SOFT_SHADOWS).
inline constexpr const char* kClassicMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uLightViewProj;
uniform vec4 uUvTransform;  // xy: scale (tiling), zw: offset
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadowPos;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vNormal = uNormalMat * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vShadowPos = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kClassicMeshFs = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadowPos;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform vec4 uColor;
uniform int uLit;
uniform int uShadows;
uniform vec3 uLightDir;  // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
out vec4 fragColor;
float shadowFactor(vec3 n) {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - clamp(dot(n, uLightDir), 0.0, 1.0));
#ifdef SOFT_SHADOWS
    // Four filtered taps half a texel apart: a wider edge, at four times the sampling.
    float s = 0.0;
    for (int y = -1; y <= 1; y += 2)
        for (int x = -1; x <= 1; x += 2)
            s += texture(uShadow, vec3(p.xy + vec2(x, y) * 0.5 * uShadowTexel, p.z - bias));
    return s * 0.25;
#else
    // One tap; the linear compare filter blends the 2x2 texels around it.
    return texture(uShadow, vec3(p.xy, p.z - bias));
#endif
}
void main() {
    vec4 base = uColor * texture(uTex, vUv);
    if (uLit == 0) {
        fragColor = base;
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uLightDir), 0.0);
    float lit = 1.0;
    if (uShadows == 1 && ndl > 0.0) lit = 1.0 - uShadowStrength * (1.0 - shadowFactor(n));
    vec3 c = base.rgb * (uAmbient + uLightColor * ndl * lit);
    fragColor = vec4(min(c, vec3(1.0)), base.a);
}
)";

inline constexpr const char* kDepthVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

inline constexpr const char* kDepthFs = R"(
void main() {}
)";

// Particles: world-space quads built on the CPU; round, soft-edged sprites.
inline constexpr const char* kParticleVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kParticleFs = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = length(vCorner);
    float a = 1.0 - smoothstep(0.6, 1.0, d);
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// UI: one quad per draw item; the fragment shader cuts the shape out with a distance field.
inline constexpr const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;  // pixels from the item's centre
layout(location = 2) in vec2 aHalf;   // half size in pixels
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aUv;
layout(location = 5) in vec3 aParams;  // shape, radius, thickness
uniform vec2 uScreen;
out vec2 vLocal;
flat out vec2 vHalf;
out vec4 vColor;
out vec2 vUv;
flat out vec3 vParams;
void main() {
    vLocal = aLocal;
    vHalf = aHalf;
    vColor = aColor;
    vUv = aUv;
    vParams = aParams;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFs = R"(
in vec2 vLocal;
flat in vec2 vHalf;
in vec4 vColor;
in vec2 vUv;
flat in vec3 vParams;
uniform sampler2D uAtlas;
out vec4 fragColor;
float roundBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
    int shape = int(vParams.x + 0.5);
    float m = max(min(vHalf.x, vHalf.y), 0.5);
    float a = 1.0;
    if (shape == 1) {
        a = clamp(0.5 - roundBox(vLocal, vHalf, clamp(vParams.y, 0.0, m)), 0.0, 1.0);
    } else if (shape == 2 || shape == 3) {
        float e = length(vLocal / max(vHalf, vec2(0.5)));
        float d = (e - 1.0) * m;
        if (shape == 3) d = max(d, (1.0 - e) * m - max(vParams.z, 0.5));
        a = clamp(0.5 - d, 0.0, 1.0);
    } else if (shape == 4) {
        a = texture(uAtlas, vUv).r;
    }
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

}  // namespace engine::gl
