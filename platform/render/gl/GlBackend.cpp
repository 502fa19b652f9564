#include "platform/render/gl/GlBackend.h"

#include "platform/core/Log.h"
#include "platform/math/IntCast.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshLod.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GlApi.h"
#include "platform/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace engine {
namespace {

GLuint compile(GLenum type, const char* body, const char* name, const char* defines) {
    GLuint s = glCreateShader(type);
    const char* parts[] = {gl::glslHeader(gl::shaderDialect()), defines, body};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log::error("render: [", name, "] shader failed to compile: ", buf);
    }
    return s;
}

GLuint program(const char* vs, const char* fs, const char* name, const char* defines = "") {
    GLuint p = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vs, name, defines),
           f = compile(GL_FRAGMENT_SHADER, fs, name, defines);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        log::error("render: [", name, "] shader failed to link: ", buf);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Normal matrix: inverse transpose of the model's upper 3x3, column-major.
void normalMatrix(const Matrix4x4& model, float out[9]) {
    Matrix4x4 it = model.inverse().transposed();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = it.at(r, c);
}

// A mesh program and its uniforms (-1 for those a variant does not have). The classic
// program takes uLightViewProj and the switches uLit and uShadows; the variants take
// uShadowMatrix and are chosen per draw instead.
struct MeshProgram {
    GLuint id = 0;
    GLint model = -1, viewProj = -1, normalMat = -1, lightViewProj = -1, shadowMatrix = -1, uvTransform = -1,
          tex = -1, shadow = -1, color = -1, lit = -1, shadows = -1, lightDir = -1, lightColor = -1,
          ambient = -1, shadowStrength = -1, shadowTexel = -1, flatBase = -1, flatShade = -1, flatBias = -1;
};

// Mesh program variants: unlit, lit, lit with shadows, and lit with shadows by one light term
// per draw (flat: meshes whose normals all point one way).
enum MeshVariant { kUnlit = 0, kLit = 1, kLitShadowed = 2, kFlatShadowed = 3, kMeshVariants = 4 };

// A rectangle of shadow-map texels; empty when w or h is 0.
struct TexelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

TexelRect unite(const TexelRect& a, const TexelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

// The texels of a part of the box drawn into the map's inner square, with one more each side
// for the 2x2 texels a filtered tap reads.
TexelRect areaTexels(const ShadowArea& a, int border, int inner) {
    if (a.empty()) return {};
    const auto at = [&](float f, bool up) {
        const float t = f * static_cast<float>(inner);
        const int i = mathf::clampCast<int>(up ? std::ceil(t) + 1.0f : std::floor(t) - 1.0f);
        return border + std::clamp(i, 0, inner);
    };
    const int x0 = at(a.x0, false), x1 = at(a.x1, true), y0 = at(a.y0, false), y1 = at(a.y1, true);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The light term of a flat mesh, split so its pixels only add the shadow's part:
// texel * (base + shade * tap) is what the per-pixel program works out as
// texel * colour * (ambient + light * ndl * (1 - strength * (1 - tap))). The depth bias is the
// per-vertex one for this normal.
void flatLight(const MeshProgram& mp, const Matrix4x4& model, const Vector3& normal, const Color& c,
               const DrawLight& light) {
    const Vector3 n = model.inverse().transposed().multiplyVector(normal).normalized();
    const float cosL = Vector3::dot(n, light.toLight);
    const float ndl = std::max(cosL, 0.0f), s = light.shadowStrength;
    const Color lit = light.color * ndl;
    glUniform3f(mp.flatBase, c.r * (light.ambient.r + lit.r * (1.0f - s)),
                c.g * (light.ambient.g + lit.g * (1.0f - s)), c.b * (light.ambient.b + lit.b * (1.0f - s)));
    glUniform3f(mp.flatShade, c.r * lit.r * s, c.g * lit.g * s, c.b * lit.b * s);
    glUniform1f(mp.flatBias, 0.0015f + 0.003f * (1.0f - std::min(std::fabs(cosL), 1.0f)));
}

// GL state as this frame set it; unknown (-1) at the start, since uploads and other
// code bind freely between frames.
struct State {
    RenderStats* stats = nullptr;
    GLint program = -1, texture = -1, vao = -1, cullOn = -1, front = -1, cullFace = -1;
    bool set(GLint& have, GLint want) {
        if (have == want) return false;
        have = want;
        ++stats->stateChanges;
        return true;
    }
    void useProgram(GLuint p) {
        if (set(program, static_cast<GLint>(p))) glUseProgram(p);
    }
    void bindTexture(GLuint t) {  // unit 0
        if (set(texture, static_cast<GLint>(t))) glBindTexture(GL_TEXTURE_2D, t);
    }
    void bindVertexArray(GLuint v) {
        if (set(vao, static_cast<GLint>(v))) glBindVertexArray(v);
    }
    void cull(bool on) {
        if (!set(cullOn, on ? 1 : 0)) return;
        if (on)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
    }
    void frontFace(GLenum f) {
        if (set(front, static_cast<GLint>(f))) glFrontFace(f);
    }
    void cullFaces(GLenum f) {
        if (set(cullFace, static_cast<GLint>(f))) glCullFace(f);
    }
};

}  // namespace

struct GlBackend::Impl {
    // The frame is drawn here, then read back (screenshots) or copied to the window.
    GLuint fbo = 0, colorTex = 0, depthRb = 0;
    int fbWidth = 0, fbHeight = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    // The texels the last shadow pass filled (the whole map until the first one cleared it).
    TexelRect shadowFilled{0, 0, 1 << 20, 1 << 20};
    bool shadowBorder = false;  // a cleared texel around the drawn area (the variant programs)
    bool classic = false;
    bool flatLighting = false;        // the flat variant is compiled and used
    bool mergeGrids = false;          // unbent grids are drawn as two triangles
    MeshProgram mesh[kMeshVariants];  // the classic program in all of them when 'classic'

    GLuint depthProg = 0, particleProg = 0, uiProg = 0;
    GLint depthModel = -1, depthLvp = -1, particleVp = -1, uiScreen = -1, uiAtlas = -1;
    GLuint whiteTex = 0;
    GLuint particleVao = 0, particleVbo = 0, uiVao = 0, uiVbo = 0;
    GLuint atlasTex = 0;
    const UiAtlas* atlasSource = nullptr;
    uint64_t atlasVersion = 0;
    RenderStats* stats = nullptr;
    State state;  // from the scene passes to the UI pass of one frame

    struct GpuMesh {
        std::weak_ptr<Mesh> source;
        GLuint vao = 0, vbo = 0, ebo = 0;
        uint64_t version = 0;
        GLsizei indexCount = 0;
        size_t vboBytes = 0, eboBytes = 0;
        // The coarse triangles over the same vertex buffer (none for small meshes), and the
        // triangle-list size they were made for.
        GLuint lodVao = 0, lodEbo = 0;
        GLsizei lodIndexCount = 0;
        size_t lodFor = 0;
        // Every normal points one way (within rounding): 'normal', in the mesh's own space.
        bool flat = false;
        Vector3 normal;
        // The triangles with the mesh's unbent grids merged (MeshLod.h); 0 when none merge.
        GLuint mergedVao = 0, mergedEbo = 0;
        GLsizei mergedIndexCount = 0;
        void release() {
            glDeleteVertexArrays(1, &vao);
            glDeleteBuffers(1, &vbo);
            glDeleteBuffers(1, &ebo);
            if (lodVao) glDeleteVertexArrays(1, &lodVao);
            if (lodEbo) glDeleteBuffers(1, &lodEbo);
            if (mergedVao) glDeleteVertexArrays(1, &mergedVao);
            if (mergedEbo) glDeleteBuffers(1, &mergedEbo);
        }
    };
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    struct GpuTexture {
        std::weak_ptr<Texture> source;
        GLuint id = 0;
        uint64_t version = 0;
    };
    std::unordered_map<const Texture*, GpuTexture> textures;
    std::vector<float> scratch;

    ~Impl() {
        for (auto& [k, m] : meshes) m.release();
        for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
        GLuint texs[] = {colorTex, shadowTex, whiteTex, atlasTex};
        glDeleteTextures(4, texs);
        glDeleteRenderbuffers(1, &depthRb);
        GLuint fbos[] = {fbo, shadowFbo};
        glDeleteFramebuffers(2, fbos);
        GLuint vaos[] = {particleVao, uiVao};
        glDeleteVertexArrays(2, vaos);
        GLuint bufs[] = {particleVbo, uiVbo};
        glDeleteBuffers(2, bufs);
        for (int i = 0; i < kMeshVariants; ++i)
            if (!classic || i == 0) glDeleteProgram(mesh[i].id);
        glDeleteProgram(depthProg);
        glDeleteProgram(particleProg);
        glDeleteProgram(uiProg);
    }

    bool makeFramebuffer(int w, int h) {
        w = std::max(1, w);
        h = std::max(1, h);
        if (fbo && w == fbWidth && h == fbHeight) return true;
        if (!fbo) glGenFramebuffers(1, &fbo);
        if (!colorTex) glGenTextures(1, &colorTex);
        if (!depthRb) glGenRenderbuffers(1, &depthRb);
        glBindTexture(GL_TEXTURE_2D, colorTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            log::error("render: the ", w, "x", h, " frame buffer is incomplete");
            return false;
        }
        fbWidth = w;
        fbHeight = h;
        return true;
    }

    bool makeShadowMap(int size, bool depth16) {
        size = std::clamp(size, 256, 8192);
        glGenFramebuffers(1, &shadowFbo);
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, depth16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, size, size, 0,
                     GL_DEPTH_COMPONENT, depth16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        shadowSize = size;
        if (!ok) log::warning("render: the shadow map is incomplete; drawing without shadows");
        return ok;
    }

    // Sends the mesh to the GPU when it is new or its version moved; null for empty meshes.
    GpuMesh* upload(const std::shared_ptr<Mesh>& m) {
        if (!m || m->triangles().empty()) return nullptr;
        auto it = meshes.find(m.get());
        if (it != meshes.end() && it->second.source.lock() != m) {
            // A freed mesh's address was reused: start over.
            it->second.release();
            meshes.erase(it);
            it = meshes.end();
        }
        if (it == meshes.end()) {
            GpuMesh g;
            g.source = m;
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
            bindMeshAttributes();
            glBindVertexArray(0);
            it = meshes.emplace(m.get(), g).first;
        }
        GpuMesh& g = it->second;
        if (g.version == m->version()) return &g;
        const auto& v = m->vertices();
        const auto& n = m->normals();
        const auto& uv = m->uvs();
        scratch.resize(v.size() * 8);
        g.normal = n.empty() ? Vector3::up() : n.front();
        g.flat = true;
        for (size_t i = 0; i < v.size(); ++i) {
            float* o = &scratch[i * 8];
            Vector3 nn = i < n.size() ? n[i] : Vector3::up();
            g.flat = g.flat && Vector3::distance(nn, g.normal) <= 1e-4f;
            Vector2 t = i < uv.size() ? uv[i] : Vector2{};
            o[0] = v[i].x, o[1] = v[i].y, o[2] = v[i].z, o[3] = nn.x, o[4] = nn.y, o[5] = nn.z, o[6] = t.x,
            o[7] = t.y;
        }
        const GLenum usage = m->dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        const size_t vb = scratch.size() * sizeof(float);
        if (vb > g.vboBytes || !m->dynamic()) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vb), scratch.data(), usage);
            g.vboBytes = vb;
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), scratch.data());
        }
        const auto& tri = m->triangles();
        const size_t ib = tri.size() * sizeof(int);
        if (ib > g.eboBytes || !m->dynamic()) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ib), tri.data(), usage);
            g.eboBytes = ib;
        } else {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), tri.data());
        }
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(tri.size());
        g.version = m->version();
        if (stats) ++stats->meshUploads;
        if (mergeGrids) mergeFlatGrids(g, *m);
        // The coarse triangles are made once per triangle list, from the shape it has then
        // (a prop's rest shape at load); later vertex edits reach them through the shared buffer.
        if (g.lodFor != tri.size()) {
            g.lodFor = tri.size();
            const std::vector<int> lod = meshlod::coarseTriangles(*m);
            g.lodIndexCount = static_cast<GLsizei>(lod.size());
            if (!lod.empty()) sendIndexList(g, g.lodVao, g.lodEbo, lod, GL_STATIC_DRAW);
        }
        return &g;
    }

    // A second triangle list over the mesh's vertex buffer: its own vertex array (made on first
    // use) and index buffer.
    static void sendIndexList(const GpuMesh& g, GLuint& vao, GLuint& ebo, const std::vector<int>& list,
                              GLenum usage) {
        if (!vao) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &ebo);
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            bindMeshAttributes();
        } else {
            glBindVertexArray(vao);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(int)), list.data(),
                     usage);
        glBindVertexArray(0);
    }

    // Every upload, since a dent unmerges the grids it bends (and a crushed shape may merge again).
    void mergeFlatGrids(GpuMesh& g, const Mesh& m) {
        g.mergedIndexCount = 0;
        if (m.grids().empty()) return;
        const std::vector<int> merged = meshlod::mergedGridTriangles(m);
        if (merged.empty()) return;
        sendIndexList(g, g.mergedVao, g.mergedEbo, merged, m.dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        g.mergedIndexCount = static_cast<GLsizei>(merged.size());
    }

    // Position, normal and UV from the bound array buffer (8 floats a vertex).
    static void bindMeshAttributes() {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>(6 * sizeof(float)));
    }

    GLuint texture(const std::shared_ptr<Texture>& t) {
        if (!t) return whiteTex;
        auto it = textures.find(t.get());
        if (it != textures.end() && it->second.source.lock() != t) {
            glDeleteTextures(1, &it->second.id);
            textures.erase(it);
            it = textures.end();
        }
        if (it == textures.end()) {
            GpuTexture g;
            g.source = t;
            glGenTextures(1, &g.id);
            it = textures.emplace(t.get(), g).first;
        }
        GpuTexture& g = it->second;
        if (g.version != t->version()) {
            glBindTexture(GL_TEXTURE_2D, g.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t->pixels().data());
            const GLint f = t->filter() == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            g.version = t->version();
        }
        return g.id;
    }

    // Frees GPU copies of meshes and textures nobody holds any more.
    void collectGarbage() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.source.expired()) {
                it->second.release();
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }
};

GlBackend::GlBackend() : impl_(std::make_unique<Impl>()) {}
GlBackend::~GlBackend() = default;

bool GlBackend::init(int width, int height, const Options& options, const std::string& videoDriver) {
    if (!gl::checkContext()) return false;
    log::info("render: ", gl::describeContext(), ", video driver ", videoDriver);
    Impl& g = *impl_;
    g.classic = options.classicProgram;
    g.shadowBorder = !g.classic;
    g.flatLighting = options.flatLighting && !g.classic;
    g.mergeGrids = options.mergeFlatGrids;
    if (g.classic) {
        g.mesh[0].id = program(gl::kClassicMeshVs, gl::kClassicMeshFs, "mesh",
                               options.softShadows ? "#define SOFT_SHADOWS 1\n" : "");
    } else {
        const char* defines[kMeshVariants] = {"", "#define LIT 1\n", "#define LIT 1\n#define SHADOWS 1\n",
                                              "#define LIT 1\n#define SHADOWS 1\n#define FLAT 1\n"};
        const char* names[kMeshVariants] = {"mesh unlit", "mesh lit", "mesh shadowed", "mesh flat shadowed"};
        for (int i = 0; i < kMeshVariants; ++i)
            if (i != kFlatShadowed || g.flatLighting)
                g.mesh[i].id = program(gl::kMeshVs, gl::kMeshFs, names[i], defines[i]);
    }
    g.depthProg = program(gl::kDepthVs, gl::kDepthFs, "shadow");
    g.particleProg = program(gl::kParticleVs, gl::kParticleFs, "particles");
    g.uiProg = program(gl::kUiVs, gl::kUiFs, "ui");
    for (int i = 0; i < kMeshVariants; ++i)
        if (!g.mesh[g.classic ? 0 : i].id && (i != kFlatShadowed || g.flatLighting)) return false;
    if (!g.depthProg || !g.particleProg || !g.uiProg) return false;
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    for (int i = 0; i < kMeshVariants; ++i) {
        MeshProgram& mp = g.mesh[i];
        if (g.classic && i > 0) {
            mp = g.mesh[0];
            continue;
        }
        if (!mp.id) continue;  // the flat variant, when it is not used
        mp.model = u(mp.id, "uModel");
        mp.viewProj = u(mp.id, "uViewProj");
        mp.normalMat = u(mp.id, "uNormalMat");
        mp.lightViewProj = u(mp.id, "uLightViewProj");
        mp.shadowMatrix = u(mp.id, "uShadowMatrix");
        mp.uvTransform = u(mp.id, "uUvTransform");
        mp.tex = u(mp.id, "uTex");
        mp.shadow = u(mp.id, "uShadow");
        mp.color = u(mp.id, "uColor");
        mp.lit = u(mp.id, "uLit");
        mp.shadows = u(mp.id, "uShadows");
        mp.lightDir = u(mp.id, "uLightDir");
        mp.lightColor = u(mp.id, "uLightColor");
        mp.ambient = u(mp.id, "uAmbient");
        mp.shadowStrength = u(mp.id, "uShadowStrength");
        mp.shadowTexel = u(mp.id, "uShadowTexel");
        mp.flatBase = u(mp.id, "uFlatBase");
        mp.flatShade = u(mp.id, "uFlatShade");
        mp.flatBias = u(mp.id, "uFlatBias");
    }
    g.depthModel = u(g.depthProg, "uModel");
    g.depthLvp = u(g.depthProg, "uLightViewProj");
    g.particleVp = u(g.particleProg, "uViewProj");
    g.uiScreen = u(g.uiProg, "uScreen");
    g.uiAtlas = u(g.uiProg, "uAtlas");

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.whiteTex);
    glBindTexture(GL_TEXTURE_2D, g.whiteTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Particles: position(3) corner(2) colour(4).
    glGenVertexArrays(1, &g.particleVao);
    glGenBuffers(1, &g.particleVbo);
    glBindVertexArray(g.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
    const GLsizei ps = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(5 * sizeof(float)));
    // UI: position(2) local(2) half(2) colour(4) uv(2) params(3).
    glGenVertexArrays(1, &g.uiVao);
    glGenBuffers(1, &g.uiVbo);
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    const GLsizei us = 15 * sizeof(float);
    const int sizes[] = {2, 2, 2, 4, 2, 3};
    size_t off = 0;
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, us,
                              reinterpret_cast<void*>(off * sizeof(float)));
        off += static_cast<size_t>(sizes[i]);
    }
    glBindVertexArray(0);

    if (!g.makeFramebuffer(width, height)) return false;
    if (!g.makeShadowMap(options.shadowMapSize, options.shadowDepth16)) {
        glDeleteFramebuffers(1, &g.shadowFbo);
        g.shadowFbo = 0;
    }
    return true;
}

bool GlBackend::resize(int width, int height) {
    return impl_->makeFramebuffer(width, height);
}

int GlBackend::width() const {
    return impl_->fbWidth;
}

int GlBackend::height() const {
    return impl_->fbHeight;
}

int GlBackend::shadowMapSize() const {
    return impl_->shadowFbo ? impl_->shadowSize - (impl_->shadowBorder ? 2 : 0) : 0;
}

void GlBackend::collectGarbage() {
    impl_->collectGarbage();
}

void GlBackend::setStats(RenderStats* stats) {
    impl_->stats = stats;
}

MeshHandle GlBackend::prepare(const std::shared_ptr<Mesh>& mesh) {
    Impl::GpuMesh* g = impl_->upload(mesh);
    if (!g) return {};
    return {g, g->vao, g->indexCount, g->lodIndexCount};
}

void GlBackend::drawScene(const DrawList& list, RenderStats& stats) {
    Impl& g = *impl_;
    g.state = State{&stats};
    State& state = g.state;
    using GpuMesh = Impl::GpuMesh;
    auto gpuMesh = [](const DrawItem& it) { return static_cast<const GpuMesh*>(it.mesh.gpu); };

    // Shadow map of the light over the area the camera looks at. The variant programs keep
    // a cleared texel all round: with clamp-to-edge sampling, points outside the box read lit.
    const int border = g.shadowBorder ? 1 : 0;
    if (list.shadows) {
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
        const int inner = g.shadowSize - 2 * border;
        // Only the texels this frame needs are filled; clearing them and those the last frame
        // filled leaves every other texel clear (read as lit).
        const TexelRect need = areaTexels(list.shadowArea, border, inner);
        const TexelRect wipe = unite(g.shadowFilled, need);
        g.shadowFilled = need;
        glEnable(GL_SCISSOR_TEST);
        glScissor(wipe.x, wipe.y, wipe.w, wipe.h);
        glDepthMask(GL_TRUE);
        if (!wipe.empty()) glClear(GL_DEPTH_BUFFER_BIT);
        glScissor(need.x, need.y, need.w, need.h);
        glViewport(border, border, inner, inner);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        state.useProgram(g.depthProg);
        glUniformMatrix4fv(g.depthLvp, 1, GL_FALSE, list.lightViewProj.m);
        // A one-sided sheet casts only from its face turned away from the light, so ground
        // planes facing the sun fill no shadow-map texels; other one-sided meshes cast from
        // their faces turned to the light (shadowFrontFacesOnly), two-sided ones from both.
        for (uint32_t i : list.shadowPass) {
            const DrawItem& it = list.items[i];
            const GpuMesh& m = *gpuMesh(it);
            glUniformMatrix4fv(g.depthModel, 1, GL_FALSE, it.model.m);
            const bool sheetRule = list.sheetShadowsOneSided && it.sheet && !it.twoSided;
            const bool frontRule = list.shadowFrontFacesOnly && !it.sheet && !it.twoSided;
            if (sheetRule || frontRule) {
                state.frontFace(it.mirrored ? GL_CCW : GL_CW);
                state.cullFaces(sheetRule ? GL_FRONT : GL_BACK);
            }
            state.cull(sheetRule || frontRule);
            // The coarse triangles, unless the merged ones are fewer (and exact).
            const bool merged = m.mergedIndexCount > 0 && (!list.coarseShadows || m.lodIndexCount == 0 ||
                                                           m.mergedIndexCount <= m.lodIndexCount);
            const bool coarse = !merged && list.coarseShadows && m.lodIndexCount > 0;
            const GLsizei count = merged ? m.mergedIndexCount : coarse ? m.lodIndexCount : m.indexCount;
            state.bindVertexArray(merged ? m.mergedVao : coarse ? m.lodVao : m.vao);
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            ++stats.shadowDrawCalls;
            stats.shadowTriangles += count / 3;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_SCISSOR_TEST);
    }

    const Color clear = list.clearColor;
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glViewport(0, 0, g.fbWidth, g.fbHeight);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (list.hasCamera) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        state.cull(true);
        state.cullFaces(GL_BACK);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, g.shadowTex);
        glActiveTexture(GL_TEXTURE0);
        // World to shadow-map texture coordinates: the light's clip space into the drawn area
        // inside the border, depth into 0..1.
        const float size = static_cast<float>(std::max(1, g.shadowSize));
        const float inner = 0.5f * (size - 2.0f * static_cast<float>(border)) / size;
        Matrix4x4 toTexture = Matrix4x4::identity();
        toTexture.at(0, 0) = inner;
        toTexture.at(1, 1) = inner;
        toTexture.at(2, 2) = 0.5f;
        toTexture.at(0, 3) = 0.5f;
        toTexture.at(1, 3) = 0.5f;
        toTexture.at(2, 3) = 0.5f;
        const Matrix4x4 shadowMatrix = toTexture * list.lightViewProj;
        const DrawLight& light = list.light;
        // Per-frame uniforms, sent to each program the first time it draws in this pass.
        bool frameSet[kMeshVariants] = {};
        const MeshProgram* mpp = nullptr;
        const Material* lastMaterial = nullptr;
        int lastReceive = -1;
        auto useMesh = [&](int variant) {
            const MeshProgram& mp = g.mesh[variant];
            state.useProgram(mp.id);
            if (mpp && mpp->id == mp.id) return;
            mpp = &mp;
            lastMaterial = nullptr;  // uniforms belong to the program
            lastReceive = -1;
            if (frameSet[variant]) return;
            for (int i = 0; i < kMeshVariants; ++i)
                if (g.mesh[i].id == mp.id) frameSet[i] = true;
            glUniformMatrix4fv(mp.viewProj, 1, GL_FALSE, list.viewProj.m);
            glUniformMatrix4fv(mp.lightViewProj, 1, GL_FALSE, list.lightViewProj.m);
            glUniformMatrix4fv(mp.shadowMatrix, 1, GL_FALSE, shadowMatrix.m);
            glUniform1i(mp.tex, 0);
            glUniform1i(mp.shadow, 1);
            glUniform3f(mp.lightDir, light.toLight.x, light.toLight.y, light.toLight.z);
            glUniform3f(mp.lightColor, light.color.r, light.color.g, light.color.b);
            glUniform3f(mp.ambient, light.ambient.r, light.ambient.g, light.ambient.b);
            glUniform1f(mp.shadowStrength, light.shadowStrength);
            glUniform2f(mp.shadowTexel, 1.0f / size, 1.0f / size);
        };
        auto draw = [&](const DrawItem& it) {
            const Material& m = *it.material;
            const GpuMesh& gm = *gpuMesh(it);
            const bool lit = m.kind() != MaterialKind::Unlit;
            const bool receive = list.shadows && it.receiveShadows;
            const bool flat = g.flatLighting && lit && receive && gm.flat && !it.twoSided;
            useMesh(!lit ? kUnlit : flat ? kFlatShadowed : receive ? kLitShadowed : kLit);
            const MeshProgram& mp = *mpp;
            if (flat) flatLight(mp, it.model, gm.normal, m.color(), light);
            glUniformMatrix4fv(mp.model, 1, GL_FALSE, it.model.m);
            if (mp.normalMat >= 0) {
                float nm[9];
                normalMatrix(it.model, nm);
                glUniformMatrix3fv(mp.normalMat, 1, GL_FALSE, nm);
            }
            if (&m != lastMaterial) {
                // Consecutive draws of one material (opaque ones are sorted so) share its uniforms.
                lastMaterial = &m;
                ++stats.stateChanges;
                Vector2 s = m.baseMapScale(), o = m.baseMapOffset();
                // Whole turns of a repeating texture change nothing; dropping them keeps precision.
                glUniform4f(mp.uvTransform, s.x, s.y, o.x - std::floor(o.x), o.y - std::floor(o.y));
                Color c = m.color();
                glUniform4f(mp.color, c.r, c.g, c.b, c.a);
                glUniform1i(mp.lit, lit ? 1 : 0);
                state.bindTexture(g.texture(m.baseMap()));
            }
            if (mp.shadows >= 0 && (receive ? 1 : 0) != lastReceive) {
                lastReceive = receive ? 1 : 0;
                glUniform1i(mp.shadows, lastReceive);
            }
            state.frontFace(it.mirrored ? GL_CCW : GL_CW);
            state.cull(!it.twoSided);
            const bool coarse = it.coarse && gm.lodIndexCount > 0;
            const bool merged = !coarse && gm.mergedIndexCount > 0;
            const GLsizei count = coarse ? gm.lodIndexCount : merged ? gm.mergedIndexCount : gm.indexCount;
            state.bindVertexArray(coarse ? gm.lodVao : merged ? gm.mergedVao : gm.vao);
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            if (coarse) ++stats.coarseDraws;
            if (merged) ++stats.mergedDraws;
            if (flat) ++stats.flatDraws;
            stats.triangles += count / 3;
        };
        glDisable(GL_BLEND);
        for (uint32_t i : list.opaquePass) draw(list.items[i]);
        if (!list.transparentPass.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            for (uint32_t i : list.transparentPass) draw(list.items[i]);
            glDepthMask(GL_TRUE);
        }
        state.frontFace(GL_CW);

        // Particles: camera-facing quads, alpha-blended, depth-tested without writing depth.
        const auto& verts = list.particleVertices;
        if (!verts.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            state.cull(false);
            state.useProgram(g.particleProg);
            glUniformMatrix4fv(g.particleVp, 1, GL_FALSE, list.viewProj.m);
            state.bindVertexArray(g.particleVao);
            glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(),
                         GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size() / 9));
            ++stats.drawCalls;
            glDepthMask(GL_TRUE);
        }
    }
}

void GlBackend::drawUi(const DrawList& list, RenderStats& stats) {
    Impl& g = *impl_;
    State& state = g.state;
    const int width = g.fbWidth, height = g.fbHeight;
    // UI over everything, in draw order, without depth.
    const UiAtlas* atlas = list.uiAtlas;
    if (atlas && (atlas != g.atlasSource || atlas->version != g.atlasVersion || !g.atlasTex)) {
        if (!g.atlasTex) glGenTextures(1, &g.atlasTex);
        glBindTexture(GL_TEXTURE_2D, g.atlasTex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->width, atlas->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas->pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        g.atlasSource = atlas;
        g.atlasVersion = atlas->version;
    }
    const auto& ui = list.uiVertices;
    if (!ui.empty()) {
        glDisable(GL_DEPTH_TEST);
        state.cull(false);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        state.useProgram(g.uiProg);
        glUniform2f(g.uiScreen, static_cast<float>(width), static_cast<float>(height));
        glUniform1i(g.uiAtlas, 0);
        glActiveTexture(GL_TEXTURE0);
        state.bindTexture(g.atlasTex ? g.atlasTex : g.whiteTex);
        state.bindVertexArray(g.uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.size() * sizeof(float)), ui.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ui.size() / 15));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void GlBackend::blitToScreen(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, impl_->fbWidth, impl_->fbHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlBackend::flush() {
    glFlush();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlBackend::readPixels(std::vector<uint8_t>& rgba) const {
    const Impl& g = *impl_;
    rgba.resize(static_cast<size_t>(g.fbWidth) * static_cast<size_t>(g.fbHeight) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, g.fbWidth, g.fbHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

Color GlBackend::pixel(int x, int y) const {
    uint8_t p[4] = {0, 0, 0, 255};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace engine
