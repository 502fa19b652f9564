/*
 * Draws the world's registered meshes, particles and UI with OpenGL in an SDL window, visible or
 * hidden, and turns SDL events into WindowEvents. init() builds the window, context, programs and
 * buffers in a private Gpu object and publishes it only on success; until then render() returns at
 * once. Each render() uploads changed meshes, fills the shadow map, then draws opaque,
 * transparent, particle and UI geometry into one frame texture. That texture is copied to the
 * window or read back for screenshots. GPU copies are cached by address and refreshed when version
 * numbers differ.
 */
#include "platform/render/RenderSystem.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/mesh/MeshLod.h"
#include "platform/render/Camera.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/UiDrawList.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace engine {
namespace {

// Returns the shader's name even when compilation fails. The failure is just logged here; linking
// then fails in program(), whose 0 is what init() tests. Longer logs are cut to the buffer.
GLuint compile(GLenum type, const char* src, const char* name) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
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

// Links the two stages into a program, or returns 0 after logging. Deleting the shaders straight
// after the link only marks them: GL keeps them while they are attached and frees them with the
// program.
GLuint program(const char* vs, const char* fs, const char* name) {
    GLuint p = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vs, name), f = compile(GL_FRAGMENT_SHADER, fs, name);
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
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: with
    // scale (2, 1, 1) a position's x doubles while a normal's x is halved. The results are not
    // unit length.
    Matrix4x4 it = model.inverse().transposed();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = it.at(r, c);
}

// Expands the upper 3x3 along its first row. The caller needs just the sign: scale (-1, 1, 1)
// gives -1, a mirrored object whose triangles wind the other way, while mirroring two axes gives 1
// again.
float determinant3(const Matrix4x4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// True when a sphere touches the volume a view-projection matrix maps into clip space
// (planes taken from the matrix rows; m[col * 4 + row]).
bool sphereInView(const Matrix4x4& vp, const Vector3& c, float radius) {
    // A point's clip x, y, z and w are its dot products with rows 0 to 3, so limits such as x >=
    // -w become planes made of rows.
    auto row = [&](int r) {
        return std::array<float, 4>{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)};
    };
    const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    for (int i = 0; i < 6; ++i) {
        // i = 0 gives row 3 + row 0, the left limit x + w >= 0; i = 1 gives row 3 - row 0, the
        // right limit w - x >= 0. Then y and z follow in the same way.
        const auto& a = i < 2 ? r0 : (i < 4 ? r1 : r2);
        const float sgn = i % 2 == 0 ? 1.0f : -1.0f;
        float px = r3[0] + sgn * a[0], py = r3[1] + sgn * a[1], pz = r3[2] + sgn * a[2],
              pw = r3[3] + sgn * a[3];
        float len = std::sqrt(px * px + py * py + pz * pz);
        // A plane without a normal cannot separate anything, and dividing by its length would give
        // no usable distance.
        if (len <= 0.0f) continue;
        // The distance is positive inside. With radius 2, a centre 1.5 outside a plane still
        // touches it and one 2.5 outside is rejected. Near a corner of the volume a sphere can
        // pass all six tests without touching; that costs a needless draw but loses no visible
        // object.
        if ((px * c.x + py * c.y + pz * c.z + pw) / len < -radius) return false;
    }
    return true;
}

// The mesh shader with its uniform locations, looked up once in init() so that drawing needs no
// lookups by name. The locations have no initial value and must not be read before that.
struct MeshProgram {
    GLuint id = 0;
    GLint model, viewProj, normalMat, lightViewProj, uvTransform, tex, shadow, color, lit, shadows, lightDir,
        lightColor, ambient, shadowStrength, shadowTexel;
};

}  // namespace

// Owns the window, the GL context and the GL objects made in it. init() fills it in stages and may
// give up at several of them, so object names and pointers start at 0 or null to mark what does
// not exist yet. Its methods expect this context to be current.
struct RenderSystem::Gpu {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The frame is drawn here, then read back (screenshots) or copied to the window.
    GLuint fbo = 0, colorTex = 0, depthRb = 0;
    int fbWidth = 0, fbHeight = 0;
    // A shadowFbo of 0 means there is no usable shadow map, and render() then skips the shadow
    // pass.
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    MeshProgram mesh;
    GLuint depthProg = 0, particleProg = 0, uiProg = 0;
    GLint depthModel = -1, depthLvp = -1, particleVp = -1, uiScreen = -1, uiAtlas = -1;
    GLuint whiteTex = 0;
    GLuint particleVao = 0, particleVbo = 0, uiVao = 0, uiVbo = 0;
    GLuint atlasTex = 0;
    // Address and version of the atlas last uploaded; a change of either triggers a new upload.
    // The pointer is compared and not followed.
    const UiAtlas* atlasSource = nullptr;
    uint64_t atlasVersion = 0;

    // GPU copy of one mesh. The map key is a bare address, so source tells whether the same mesh
    // still lives there; being weak, it does not keep the mesh alive. The byte fields hold the
    // allocated sizes, which can exceed what a dynamic mesh fills now, while indexCount is what
    // gets drawn.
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
        // The struct is copied by value and has no destructor, so code that erases a map entry
        // must call this first, with the context current, or the GL objects leak.
        void release() {
            glDeleteVertexArrays(1, &vao);
            glDeleteBuffers(1, &vbo);
            glDeleteBuffers(1, &ebo);
            if (lodVao) glDeleteVertexArrays(1, &lodVao);
            if (lodEbo) glDeleteBuffers(1, &lodEbo);
        }
    };
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    // One mesh to draw in the current frame. The mesh pointer refers to a map element, whose
    // address an unordered_map keeps when others are inserted. The lists are emptied at the start
    // of the next collection, so these raw pointers are not used across frames.
    struct Item {
        MeshRenderer* r;
        GpuMesh* mesh;
        Material* mat;
        Matrix4x4 model;
        // View-space z of the centre, filled for transparent items and left at 0 for opaque ones.
        float depth;
        Vector3 center;  // world bounding sphere, for culling
        float radius;
    };
    std::vector<Item> opaque, transparent;
    // Uses the same address, weak pointer and version scheme as GpuMesh.
    struct GpuTexture {
        std::weak_ptr<Texture> source;
        GLuint id = 0;
        uint64_t version = 0;
    };
    std::unordered_map<const Texture*, GpuTexture> textures;
    // Work buffer shared by mesh uploads, particles and UI to save allocations. Each use fills it
    // and sends it to GL before the next begins, so nothing may rely on its contents later.
    std::vector<float> scratch;

    // GL objects go first, then the context, then the window, because deleting GL objects needs
    // the context and the context draws to the window. GL's delete calls ignore the name 0, which
    // covers objects that were not created.
    ~Gpu() {
        if (context) {
            SDL_GL_MakeCurrent(window, context);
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
            glDeleteProgram(mesh.id);
            glDeleteProgram(depthProg);
            glDeleteProgram(particleProg);
            glDeleteProgram(uiProg);
            SDL_GL_DeleteContext(context);
        }
        if (window) SDL_DestroyWindow(window);
    }

    // Creates the frame's colour texture and depth buffer, or gives them new storage under the
    // same names, which discards the old image. An unchanged size returns at once and keeps the
    // image. Sizes below 1 are raised to 1, since a 0 x 0 attachment would be incomplete.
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

    // Builds the square depth texture the light renders into. It generates new names at each call,
    // so it is meant to run once per Gpu. The size is held between 256 and 8192: a setting of 100
    // gives 256. After a false result init() deletes shadowFbo and sets it to 0.
    bool makeShadowMap(int size) {
        size = std::clamp(size, 256, 8192);
        glGenFramebuffers(1, &shadowFbo);
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a lookup returns the result of "reference <= stored depth" instead
        // of the depth itself, so the shader must read the texture through a shadow sampler.
        // Linear filtering can then blend neighbouring results, which softens shadow edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        // There is no colour attachment. With draw or read buffers still selected, OpenGL 3.3
        // would report the framebuffer as incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        shadowSize = size;
        if (!ok) log::warning("render: the shadow map is incomplete; drawing without shadows");
        return ok;
    }

    // Sends the mesh to the GPU when it is new or its version moved; null for empty meshes.
    GpuMesh* upload(const std::shared_ptr<Mesh>& m, RenderStats& stats) {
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
            // The vertex array comes first because the element buffer binding is stored in it. The
            // attribute pointers remember the array buffer bound when they are set, so g.vbo has
            // to be bound before bindMeshAttributes().
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
            bindMeshAttributes();
            glBindVertexArray(0);
            it = meshes.emplace(m.get(), g).first;
        }
        GpuMesh& g = it->second;
        // The usual way out for a mesh that has not changed. A new entry starts at version 0, so a
        // mesh needs some other version to be uploaded the first time.
        if (g.version == m->version()) return &g;
        const auto& v = m->vertices();
        const auto& n = m->normals();
        const auto& uv = m->uvs();
        // Eight floats a vertex: position, normal, UV. Normal and UV lists may be shorter than the
        // vertex list; the gaps get an up normal and a default UV.
        scratch.resize(v.size() * 8);
        for (size_t i = 0; i < v.size(); ++i) {
            float* o = &scratch[i * 8];
            Vector3 nn = i < n.size() ? n[i] : Vector3::up();
            Vector2 t = i < uv.size() ? uv[i] : Vector2{};
            o[0] = v[i].x, o[1] = v[i].y, o[2] = v[i].z, o[3] = nn.x, o[4] = nn.y, o[5] = nn.z, o[6] = t.x,
            o[7] = t.y;
        }
        const GLenum usage = m->dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        const size_t vb = scratch.size() * sizeof(float);
        // A static mesh gets new storage at each upload, a dynamic one only when it outgrows what
        // it has. At 32 bytes a vertex, 100 dynamic vertices allocate 3200 bytes; a later 80
        // overwrite the first 2560 and the allocation stays at 3200.
        if (vb > g.vboBytes || !m->dynamic()) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vb), scratch.data(), usage);
            g.vboBytes = vb;
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), scratch.data());
        }
        const auto& tri = m->triangles();
        const size_t ib = tri.size() * sizeof(int);
        // Goes to the element buffer of the vertex array bound above, so that array must stay
        // bound until here. The indices are sent as 32-bit ints and drawn as GL_UNSIGNED_INT.
        if (ib > g.eboBytes || !m->dynamic()) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ib), tri.data(), usage);
            g.eboBytes = ib;
        } else {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), tri.data());
        }
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(tri.size());
        g.version = m->version();
        ++stats.meshUploads;
        // The coarse triangles are made once per triangle list, from the shape it has then
        // (a prop's rest shape at load); later vertex edits reach them through the shared buffer.
        if (g.lodFor != tri.size()) {
            g.lodFor = tri.size();
            const std::vector<int> lod = meshlod::coarseTriangles(*m);
            // A count of 0 makes render() use the full triangle list, even if a coarse vertex
            // array is left from an earlier list.
            g.lodIndexCount = static_cast<GLsizei>(lod.size());
            if (!lod.empty()) {
                // A vertex array holds one element buffer, so the coarse list needs its own. Its
                // attributes point at the same vbo, and new storage given to that name by
                // glBufferData is seen here too, so it needs no second vertex upload.
                if (!g.lodVao) {
                    glGenVertexArrays(1, &g.lodVao);
                    glGenBuffers(1, &g.lodEbo);
                    glBindVertexArray(g.lodVao);
                    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
                    bindMeshAttributes();
                } else {
                    glBindVertexArray(g.lodVao);
                }
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.lodEbo);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(lod.size() * sizeof(int)),
                             lod.data(), GL_STATIC_DRAW);
                glBindVertexArray(0);
            }
        }
        return &g;
    }

    // Position, normal and UV from the bound array buffer (8 floats a vertex).
    static void bindMeshAttributes() {
        // Attributes 0, 1 and 2 start at bytes 0, 12 and 24 of a 32-byte stride. This must match
        // both the packing in upload() and the inputs of the mesh and depth shaders.
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>(6 * sizeof(float)));
    }

    // Gives the GL name for a texture, uploading it when it is new or its version differs; null
    // gives the white texel. An upload binds the texture directly on the active unit, so the
    // caller should bind the returned name afterwards, as render() does through its State.
    GLuint texture(const std::shared_ptr<Texture>& t) {
        if (!t) return whiteTex;
        auto it = textures.find(t.get());
        // The old texture at this address is gone and another took its place, so the cached copy
        // belongs to neither and is replaced.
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
            // No mipmaps are made, and GL's default minifying filter needs them, so a filter has
            // to be set here or the texture would be incomplete.
            const GLint f = t->filter() == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
            // Repeat lets UVs beyond 0..1 tile the image, which material scale and offset depend
            // on.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            g.version = t->version();
        }
        return g.id;
    }

    // Frees GPU copies of meshes and textures nobody holds any more.
    void collectGarbage() {
        // Erasing invalidates the iterator, so the loop carries on from the one erase() returns.
        // It runs at the start of render(), before Items point into the map.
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

RenderSystem::RenderSystem(World& world) : Subsystem(world) {}
RenderSystem::~RenderSystem() {
    shutdown();
}

bool RenderSystem::ready() const {
    return gpu_ && gpu_->context;
}

// Destroying the Gpu frees its GL objects, context and window, after which ready() is false.
// Calling it again does nothing. SDL's video subsystem stays up.
void RenderSystem::shutdown() {
    gpu_.reset();
}

// Starts or restarts the renderer. The old Gpu goes first, and the new one is held locally until
// the last step, so an early return destroys what was built and leaves ready() false.
bool RenderSystem::init(const RenderSettings& settings) {
    shutdown();
    settings_ = settings;
    auto gpu = std::make_unique<Gpu>();
    const bool offscreen = settings.mode == RenderMode::Offscreen;
    // Offscreen frames need no X server: SDL's offscreen driver gives an EGL context.
    // An explicit SDL_VIDEODRIVER (e.g. x11 under Xvfb) is respected.
    if (offscreen && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SDL video and the GL driver stay loaded for the rest of the process once started:
    // reloading Mesa for every world is slow, and an unloaded driver's allocations
    // would show up as leaks of an unknown module.
    static bool videoStarted = false;
    // SDL picks its video driver once, in the first successful start. A later init() in another
    // mode keeps that driver, and the hint above then has no effect.
    if (!videoStarted) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log::error("render: cannot start SDL video (", SDL_GetError(),
                       "); set SDL_VIDEODRIVER=offscreen for no display");
            return false;
        }
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            log::error("render: cannot load OpenGL (", SDL_GetError(), ")");
            // Undoes the start, so the next init() tries both steps again; videoStarted is still
            // false.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        videoStarted = true;
        // Game controllers steer like the touch joystick; without the subsystem the game runs on.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            log::debug("render: no game controller support (", SDL_GetError(), ")");
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (offscreen) flags |= SDL_WINDOW_HIDDEN;
    if (!offscreen && settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    gpu->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(1, settings.width), std::max(1, settings.height), flags);
    if (!gpu->window) {
        log::error("render: cannot open a ", settings.width, "x", settings.height, " window (",
                   SDL_GetError(), ")");
        return false;
    }
    gpu->context = SDL_GL_CreateContext(gpu->window);
    if (!gpu->context) {
        log::error("render: cannot create an OpenGL 3.3 core context (", SDL_GetError(), ")");
        return false;
    }
    SDL_GL_MakeCurrent(gpu->window, gpu->context);
    // The swap interval applies to the current context, hence after MakeCurrent. Offscreen frames
    // are not swapped and need none.
    if (!offscreen) SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    // Epoxy reports major * 10 + minor, so 3.3 is 33, and it needs a current context to ask.
    if (epoxy_gl_version() < 33) {
        log::error("render: OpenGL ", epoxy_gl_version() / 10, ".", epoxy_gl_version() % 10,
                   " found, 3.3 needed");
        return false;
    }
    log::info("render: ", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ", OpenGL ",
              reinterpret_cast<const char*>(glGetString(GL_VERSION)), ", video driver ",
              SDL_GetCurrentVideoDriver());

    Gpu& g = *gpu;
    g.mesh.id = program(gl::kMeshVs, gl::kMeshFs, "mesh");
    g.depthProg = program(gl::kDepthVs, gl::kDepthFs, "shadow");
    g.particleProg = program(gl::kParticleVs, gl::kParticleFs, "particles");
    g.uiProg = program(gl::kUiVs, gl::kUiFs, "ui");
    // The compile or link error has been logged by now; one missing program is enough to give up.
    if (!g.mesh.id || !g.depthProg || !g.particleProg || !g.uiProg) return false;
    // A uniform the shader does not use has location -1, and GL ignores values set there, so the
    // results need no checks.
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    MeshProgram& mp = g.mesh;
    mp.model = u(mp.id, "uModel");
    mp.viewProj = u(mp.id, "uViewProj");
    mp.normalMat = u(mp.id, "uNormalMat");
    mp.lightViewProj = u(mp.id, "uLightViewProj");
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
    g.depthModel = u(g.depthProg, "uModel");
    g.depthLvp = u(g.depthProg, "uLightViewProj");
    g.particleVp = u(g.particleProg, "uViewProj");
    g.uiScreen = u(g.uiProg, "uScreen");
    g.uiAtlas = u(g.uiProg, "uAtlas");

    // One white texel stands for "no texture": base colour times white is the base colour, so
    // untextured materials go through the same shader.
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
    // Nine floats are 36 bytes, with the three attributes at bytes 0, 12 and 20. The particle loop
    // in render() must push its values in this order.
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
    // Counts in floats: the six attributes start at 0, 2, 4, 6, 10 and 12, and the sum ends at 15,
    // the stride above. A change here also needs a change to the UI vertices pushed in render()
    // and to the division by 15 there.
    size_t off = 0;
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, us,
                              reinterpret_cast<void*>(off * sizeof(float)));
        off += static_cast<size_t>(sizes[i]);
    }
    glBindVertexArray(0);

    // On a high-density display the drawable has more pixels than the window size asked for, so a
    // window's frame takes the real pixel count.
    int w = settings.width, h = settings.height;
    if (!offscreen) SDL_GL_GetDrawableSize(g.window, &w, &h);
    if (!g.makeFramebuffer(w, h)) return false;
    // Shadows are optional: init() goes on without them, and the zeroed name tells render() to
    // skip that pass.
    if (!g.makeShadowMap(settings.shadowMapSize)) {
        glDeleteFramebuffers(1, &g.shadowFbo);
        g.shadowFbo = 0;
    }
    // Taken from the framebuffer and not from the settings, because sizes below 1 were raised.
    width_ = g.fbWidth;
    height_ = g.fbHeight;
    gpu_ = std::move(gpu);
    return true;
}

// Changes the size of the frame texture, not of the window. A real change discards the current
// image until the next render(). width_ and height_ follow only when the framebuffer is complete,
// and the call does nothing before init().
void RenderSystem::resize(int width, int height) {
    if (!ready()) return;
    SDL_GL_MakeCurrent(gpu_->window, gpu_->context);
    if (gpu_->makeFramebuffer(width, height)) {
        width_ = gpu_->fbWidth;
        height_ = gpu_->fbHeight;
    }
}

// ------------------------------------------------------------------ registration

namespace {
template <class T>
void addOnce(std::vector<T*>& v, T* p) {
    // Keeps registration order and refuses duplicates, so a component added twice is still drawn
    // once.
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
void removeAll(std::vector<T*>& v, T* p) {
    // A pointer that is not in the list is no error; nothing is erased.
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
}  // namespace

// The lists hold plain pointers and own nothing, so a component has to remove itself before it is
// destroyed. Light, MeshRenderer and ParticleSystem do so in onDeactivate().
void RenderSystem::add(MeshRenderer* r) {
    addOnce(renderers_, r);
}
void RenderSystem::remove(MeshRenderer* r) {
    removeAll(renderers_, r);
}
void RenderSystem::add(Camera* c) {
    addOnce(cameras_, c);
}
void RenderSystem::remove(Camera* c) {
    removeAll(cameras_, c);
}
void RenderSystem::add(Light* l) {
    addOnce(lights_, l);
}
void RenderSystem::remove(Light* l) {
    removeAll(lights_, l);
}
void RenderSystem::add(ParticleSystem* p) {
    addOnce(particles_, p);
}
void RenderSystem::remove(ParticleSystem* p) {
    removeAll(particles_, p);
}

// Picks the highest priority among active cameras. The strict comparison lets the one registered
// first win a tie: priorities 0, 5, 5 give the second camera. Null when none is active.
Camera* RenderSystem::currentCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled() && (!best || c->priority > best->priority)) best = c;
    return best;
}

// Registration order decides. A light that is deactivated and activated again is appended anew, so
// it then comes after the others.
Light* RenderSystem::currentLight() const {
    for (Light* l : lights_)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

void RenderSystem::lateUpdate(float dt) {
    // Copy: simulate() may emit, which never registers, but a system could be removed meanwhile.
    particleScratch_.assign(particles_.begin(), particles_.end());
    for (ParticleSystem* p : particleScratch_) p->simulate(dt);
}

// ------------------------------------------------------------------ events

namespace {
// SDL's own key names ("W", "Space", "Left"), as the input module names keys.
std::string keyName(SDL_Keycode k) {
    // SDL returns an empty string, not null, for a key without a name.
    return SDL_GetKeyName(k);
}

// The one game controller that steers (the first connected), for the whole process.
SDL_GameController* gPad = nullptr;

// "Pad A", "Pad Start", "Pad Dpup": SDL's button name with its first letter in capitals.
std::string padButtonName(Uint8 button) {
    const char* raw = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    // SDL gives null for a button it does not know, which becomes "Pad ?".
    std::string name = raw ? raw : "?";
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return "Pad " + name;
}

// An axis runs from -32768 to 32767, so full deflection one way would come out slightly beyond -1
// without the clamp.
float axisValue(Sint16 v) {
    return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
}
}  // namespace

// Drives both motors at one level. Strength 0.5 gives 32767 of 65535, and the duration is capped
// at 5 seconds. False means there is no open controller or SDL could not make it rumble.
bool RenderSystem::rumble(float strength, float seconds) {
    if (!gPad) return false;
    const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
    const auto ms = static_cast<Uint32>(std::clamp(seconds, 0.0f, 5.0f) * 1000.0f);
    return SDL_GameControllerRumble(gPad, level, level, ms) == 0;
}

// Drains SDL's queue and hands each translated event to the handler, if one is set. A quit request
// makes the result false, but the rest of the queue is still handled. Without a renderer the
// answer is true, so a loop that depends on it keeps running.
bool RenderSystem::pollEvents() {
    if (!ready()) return true;
    bool open = true;
    SDL_Event e;
    int winW = 1, winH = 1;
    SDL_GetWindowSize(gpu_->window, &winW, &winH);
    // Window coordinates (top-left origin, points) to frame pixels with the origin bottom-left.
    const float sx = static_cast<float>(width_) / static_cast<float>(std::max(1, winW));
    // With a 400 x 300 window and an 800 x 600 frame both factors are 2: a click at (100, 50)
    // becomes (200, (300 - 50) * 2) = (200, 500).
    const float sy = static_cast<float>(height_) / static_cast<float>(std::max(1, winH));
    auto emit = [&](const WindowEvent& ev) {
        if (eventHandler_) eventHandler_(ev);
    };
    while (SDL_PollEvent(&e)) {
        WindowEvent ev;
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                ev.type = WindowEventType::Quit;
                emit(ev);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also makes mouse events out of touches. They are dropped here because the
                // finger events below already report the same touch.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                ev.type =
                    e.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::PointerDown : WindowEventType::PointerUp;
                ev.position = {static_cast<float>(e.button.x) * sx,
                               static_cast<float>(winH - e.button.y) * sy};
                emit(ev);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                ev.type = WindowEventType::PointerMove;
                ev.position = {static_cast<float>(e.motion.x) * sx,
                               static_cast<float>(winH - e.motion.y) * sy};
                emit(ev);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                ev.type = e.type == SDL_FINGERDOWN ? WindowEventType::PointerDown
                          : e.type == SDL_FINGERUP ? WindowEventType::PointerUp
                                                   : WindowEventType::PointerMove;
                // SDL's finger ids have 64 bits; the mask keeps the low 31, which fit an int and
                // cannot be negative.
                ev.pointerId = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
                // Finger positions run from 0 to 1 across the window, so they scale by the frame
                // size directly, with y turned upwards.
                ev.position = {e.tfinger.x * static_cast<float>(width_),
                               (1.0f - e.tfinger.y) * static_cast<float>(height_)};
                emit(ev);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                ev.type = e.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
                // The name comes from the symbol of the current keyboard layout, not from the
                // key's physical place. Repeats of a held key are passed on with the flag set, for
                // the handler to filter.
                ev.key = keyName(e.key.keysym.sym);
                ev.repeat = e.key.repeat != 0;
                emit(ev);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // Here "which" is a device index, as SDL_GameControllerOpen() expects. Controllers
                // plugged in while one is open are left unopened.
                if (!gPad) {
                    gPad = SDL_GameControllerOpen(e.cdevice.which);
                    if (gPad)
                        log::info("input: game controller \"", SDL_GameControllerName(gPad), "\" steers");
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // In this event "which" is an instance id, so it is compared with the open
                // controller's id; the removal of another device changes nothing.
                if (gPad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gPad)) == e.cdevice.which) {
                    SDL_GameControllerClose(gPad);
                    gPad = nullptr;
                    ev.type = WindowEventType::StickMoved;
                    emit(ev);  // a stick that is gone is centred
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                // An event carries one axis, but listeners get the whole stick, so both axes are
                // read from the controller.
                if (gPad && (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                             e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
                    ev.type = WindowEventType::StickMoved;
                    // SDL's y grows downwards; the engine's grows upwards.
                    ev.position = {axisValue(SDL_GameControllerGetAxis(gPad, SDL_CONTROLLER_AXIS_LEFTX)),
                                   -axisValue(SDL_GameControllerGetAxis(gPad, SDL_CONTROLLER_AXIS_LEFTY))};
                    emit(ev);
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                ev.type =
                    e.type == SDL_CONTROLLERBUTTONDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
                // Buttons travel as key events, so bindings can treat them like keyboard keys; the
                // "Pad " prefix keeps the names apart from real keys.
                ev.key = padButtonName(e.cbutton.button);
                emit(ev);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    ev.type = WindowEventType::FocusLost;
                    emit(ev);
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int w = 0, h = 0;
                    // Asks for the drawable's pixels, which can differ from the window size in the
                    // event. The event sent on carries width_ and height_, the size in use after
                    // resize().
                    SDL_GL_GetDrawableSize(gpu_->window, &w, &h);
                    resize(w, h);
                    ev.type = WindowEventType::Resized;
                    ev.width = width_;
                    ev.height = height_;
                    emit(ev);
                }
                break;
            default:
                break;
        }
    }
    return open;
}

// ------------------------------------------------------------------ drawing

void RenderSystem::render() {
    // Returns before stats_ is reset, so with drawing off the numbers of the last drawn frame
    // remain.
    if (!ready() || !drawing_) return;
    Gpu& g = *gpu_;
    SDL_GL_MakeCurrent(g.window, g.context);
    stats_ = RenderStats{};
    // Has to come before the Items are collected, since they point into the mesh map.
    g.collectGarbage();
    // GL state as this frame set it; unknown (-1) at the start, since uploads and other
    // code bind freely between frames.
    struct State {
        RenderStats& stats;
        GLint program = -1, texture = -1, vao = -1, cullOn = -1, front = -1;
        // Returns true only when the wanted value differs from the recorded one, so the GL call is
        // made just then. A direct GL call that changes one of these values after it was recorded
        // would make a later call be skipped wrongly.
        bool set(GLint& have, GLint want) {
            if (have == want) return false;
            have = want;
            ++stats.stateChanges;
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
    } state{stats_};

    Camera* cam = currentCamera();
    // Without a camera the frame is cleared to black and the UI is still drawn.
    const Color clear = cam ? cam->clearColor : Color::black();
    const float aspect = static_cast<float>(width_) / static_cast<float>(std::max(1, height_));

    // What is drawn: enabled renderers on active objects with a mesh (lists kept between frames).
    using Item = Gpu::Item;
    std::vector<Item>& opaque = g.opaque;
    std::vector<Item>& transparent = g.transparent;
    opaque.clear();
    transparent.clear();
    // Used when a renderer has no first material or a null one: white and lit.
    static Material fallback;
    Matrix4x4 view = cam ? cam->viewMatrix() : Matrix4x4::identity();
    for (MeshRenderer* r : renderers_) {
        if (!r->isActiveAndEnabled()) continue;
        auto* f = r->getComponent<MeshFilter>();
        if (!f) continue;
        // Uploads bind vertex arrays directly. They all happen in this loop, before state has
        // recorded a binding, so the record stays true.
        Gpu::GpuMesh* gm = g.upload(f->renderMesh(), stats_);
        if (!gm) continue;
        const auto& mats = r->drawMaterials();
        Material* mat = !mats.empty() && mats.front() ? mats.front().get() : &fallback;
        Matrix4x4 model = r->transform().localToWorldMatrix();
        const Bounds& b = f->renderMesh()->bounds();
        const Vector3 ls = r->transform().lossyScale();
        // The largest absolute scale keeps the sphere around the object in any rotation. Extents
        // (1, 2, 2) have length 3; scale (1, -2, 1) makes the radius 6.
        const float scale = std::max({std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)});
        Item it{r, gm, mat, model, 0.0f, model.multiplyPoint3x4(b.center), b.extents.magnitude() * scale};
        if (mat->kind() == MaterialKind::Transparent) {
            it.depth = view.multiplyPoint3x4(it.center).z;
            transparent.push_back(it);
        } else {
            opaque.push_back(it);
        }
    }

    // Shadow map of the light over the area the camera looks at.
    Light* light = currentLight();
    Matrix4x4 lightViewProj;
    // Also false when the shadow map could not be made. Draws then set uShadows to 0.
    const bool shadows = light && light->shadows && cam && g.shadowFbo;
    if (shadows) {
        const Transform& ct = cam->transform();
        Vector3 fwd = ct.forward();
        // Focus: where the view ray meets the ground plane, else a point ahead.
        float dist = light->shadowDistance * 0.5f;
        // The ground is y = 0. From height 10 with fwd.y = -0.5 the ray meets it after 20. At -0.1
        // that would be 100, so with shadowDistance 40 it is capped at 40. A nearly level or
        // upward view keeps the 20 ahead set above.
        if (fwd.y < -0.05f) dist = std::min(dist * 2.0f, ct.position().y / -fwd.y);
        Vector3 focus = ct.position() + fwd * dist;
        const float half = light->shadowDistance * 0.5f;
        Quaternion lr = light->transform().rotation();
        // Rotation only: a directional light has no position that matters, and the bounds of the
        // projection place the area around the focus.
        Matrix4x4 lightView = Matrix4x4::rotate(lr.inverse());
        // Snap the focus to whole shadow texels in light space so edges do not crawl.
        Vector3 fl = lightView.multiplyPoint3x4(focus);
        // Side of the area divided by map size: 40 over 2048 texels is about 0.02. Flooring to
        // multiples of this moves the area in whole texels, so a fixed edge falls on the same
        // texel pattern from frame to frame.
        const float texel = 2.0f * half / static_cast<float>(g.shadowSize);
        fl.x = std::floor(fl.x / texel) * texel;
        fl.y = std::floor(fl.y / texel) * texel;
        // Covers 150 units to either side of the focus along the light; casters beyond that are
        // not in the map.
        Matrix4x4 proj = Matrix4x4::orthographic(fl.x - half, fl.x + half, fl.y - half, fl.y + half,
                                                 fl.z - 150.0f, fl.z + 150.0f);
        lightViewProj = proj * lightView;
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
        glViewport(0, 0, g.shadowSize, g.shadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        // Both faces are drawn, so open or flat meshes cast a shadow whichever side the light is
        // on.
        state.cull(false);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth away from the light, more on steep slopes, so that a surface
        // does not shadow itself through rounding. Larger values detach shadows from their
        // objects.
        glPolygonOffset(1.5f, 3.0f);
        state.useProgram(g.depthProg);
        glUniformMatrix4fv(g.depthLvp, 1, GL_FALSE, lightViewProj.m);
        for (const Item& it : opaque) {
            // Tested against the light's volume and not the camera's, because an object outside
            // the picture can still cast a shadow into it. The list holds opaque items only, so
            // transparent ones cast none.
            if (!it.r->castShadows || !sphereInView(lightViewProj, it.center, it.radius)) continue;
            glUniformMatrix4fv(g.depthModel, 1, GL_FALSE, it.model.m);
            // The shadow pass goes by the setting alone and not by distance, unlike the main pass
            // below.
            const bool coarse = settings_.coarseShadows && it.mesh->lodIndexCount > 0;
            const GLsizei count = coarse ? it.mesh->lodIndexCount : it.mesh->indexCount;
            state.bindVertexArray(coarse ? it.mesh->lodVao : it.mesh->vao);
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
            ++stats_.shadowDrawCalls;
            stats_.shadowTriangles += count / 3;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glViewport(0, 0, width_, height_);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    // The depth mask also governs glClear(), so depth writes must be on for the depth buffer to be
    // cleared.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (cam) {
        const Matrix4x4 viewProj = cam->projectionMatrix(aspect) * view;
        const Vector3 camPos = cam->transform().position();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // The shadow pass may have left culling off.
        state.cull(true);
        glCullFace(GL_BACK);
        MeshProgram& mp = g.mesh;
        state.useProgram(mp.id);
        glUniformMatrix4fv(mp.viewProj, 1, GL_FALSE, viewProj.m);
        glUniformMatrix4fv(mp.lightViewProj, 1, GL_FALSE, lightViewProj.m);
        glUniform1i(mp.tex, 0);
        // The base texture is read from unit 0 and the shadow map from unit 1.
        glUniform1i(mp.shadow, 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, g.shadowTex);
        // Back to unit 0, which State::bindTexture() and texture() take to be the active one.
        glActiveTexture(GL_TEXTURE0);
        // Neither value matches a real draw, so the first one sets all its uniforms.
        const Material* lastMaterial = nullptr;
        int lastReceive = -1;
        if (light) {
            // The shader gets the direction towards the light, the opposite of the way it shines.
            Vector3 toLight = -light->transform().forward();
            glUniform3f(mp.lightDir, toLight.x, toLight.y, toLight.z);
            Color lc = light->color * light->intensity;
            glUniform3f(mp.lightColor, lc.r, lc.g, lc.b);
            glUniform3f(mp.ambient, light->ambient.r, light->ambient.g, light->ambient.b);
            glUniform1f(mp.shadowStrength, mathf::clamp01(light->shadowStrength));
        } else {
            // No light in the scene: lit surfaces get a soft fill from above.
            glUniform3f(mp.lightDir, 0.0f, 1.0f, 0.0f);
            glUniform3f(mp.lightColor, 0.5f, 0.5f, 0.5f);
            glUniform3f(mp.ambient, 0.5f, 0.5f, 0.5f);
            glUniform1f(mp.shadowStrength, 0.0f);
        }
        // The step from one shadow texel to the next in texture coordinates, 1/2048 for a 2048
        // map.
        glUniform2f(mp.shadowTexel, 1.0f / static_cast<float>(std::max(1, g.shadowSize)),
                    1.0f / static_cast<float>(std::max(1, g.shadowSize)));
        // Draws one item, or counts it as culled. The matrices are sent for each object, whereas
        // material uniforms, the shadow flag and GL state go out only when they differ from the
        // previous draw. The mesh program must be in use.
        auto draw = [&](const Item& it) {
            if (!sphereInView(viewProj, it.center, it.radius)) {
                ++stats_.culled;
                return;
            }
            const Material& m = *it.mat;
            float nm[9];
            normalMatrix(it.model, nm);
            glUniformMatrix4fv(mp.model, 1, GL_FALSE, it.model.m);
            glUniformMatrix3fv(mp.normalMat, 1, GL_FALSE, nm);
            if (&m != lastMaterial) {
                // Consecutive draws of one material (opaque ones are sorted so) share its uniforms.
                lastMaterial = &m;
                ++stats_.stateChanges;
                // An offset of 2.25 is sent as 0.25 and one of -0.25 as 0.75.
                Vector2 s = m.baseMapScale(), o = m.baseMapOffset();
                // Whole turns of a repeating texture change nothing; dropping them keeps precision.
                glUniform4f(mp.uvTransform, s.x, s.y, o.x - std::floor(o.x), o.y - std::floor(o.y));
                Color c = m.color();
                glUniform4f(mp.color, c.r, c.g, c.b, c.a);
                glUniform1i(mp.lit, m.kind() == MaterialKind::Unlit ? 0 : 1);
                state.bindTexture(g.texture(m.baseMap()));
            }
            const int receive = shadows && it.r->receiveShadows ? 1 : 0;
            if (receive != lastReceive) {
                lastReceive = receive;
                glUniform1i(mp.shadows, receive);
            }
            // Clockwise triangles are front faces here. A mirrored model reverses the winding, so
            // the test is reversed with it; otherwise its outside would be culled.
            state.frontFace(determinant3(it.model) < 0.0f ? GL_CCW : GL_CW);
            state.cull(!it.r->twoSided);
            // Far enough away, a detailed mesh is drawn with its coarse triangles.
            bool coarse = false;
            if (it.mesh->lodIndexCount > 0) {
                // Compares the radius with the distance, which approximates size on screen. With
                // coarseBelow at 0.05, a mesh of radius 1 turns coarse beyond 20 units. A camera
                // at the centre has d = 0 and gets the full mesh.
                const float d = Vector3::distance(camPos, it.center);
                coarse = d > 0.0f && it.radius < settings_.coarseBelow * d;
            }
            const GLsizei count = coarse ? it.mesh->lodIndexCount : it.mesh->indexCount;
            state.bindVertexArray(coarse ? it.mesh->lodVao : it.mesh->vao);
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
            if (coarse) ++stats_.coarseDraws;
            stats_.triangles += count / 3;
        };
        glDisable(GL_BLEND);
        // Opaque draws in material order (then mesh), so texture, uniform and vertex-array
        // switches happen once per group; depth testing keeps the picture the same.
        std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
            // std::less gives a defined order for unrelated pointers, which plain < does not
            // promise.
            if (a.mat != b.mat) return std::less<const Material*>()(a.mat, b.mat);
            return a.mesh->vao < b.mesh->vao;
        });
        for (const Item& it : opaque) draw(it);
        // Blending depends on order, so the farthest goes first: depths 3, 9, 5 are drawn as 9, 5,
        // 3. With depth writes off one transparent surface does not cut away another, while the
        // depth test still hides both behind opaque ones.
        if (!transparent.empty()) {
            std::stable_sort(transparent.begin(), transparent.end(),
                             [](const Item& a, const Item& b) { return a.depth > b.depth; });
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            for (const Item& it : transparent) draw(it);
            // The next frame's shadow pass clears its depth before it sets the mask, so the mask
            // has to be left on here.
            glDepthMask(GL_TRUE);
        }
        // A mirrored object drawn last would have left the winding reversed.
        state.frontFace(GL_CW);

        // Particles: camera-facing quads, alpha-blended, depth-tested without writing depth.
        auto& verts = g.scratch;
        verts.clear();
        // Quads built along the camera's right and up axes face it without a matrix per particle.
        const Quaternion cr = cam->transform().rotation();
        const Vector3 right = cr * Vector3::right(), up = cr * Vector3::up();
        for (ParticleSystem* ps : particles_) {
            for (const auto& p : ps->particles()) {
                // Age as a share of life blends colour and size. Going from size 0.25 to 0.1, a
                // particle at half its life has side 0.175, and sz is half of that, 0.0875.
                float t = p.life > 0.0f ? mathf::clamp01(p.age / p.life) : 1.0f;
                Color c = Color::lerp(ps->color, ps->endColor, t);
                float sz = (ps->size + (ps->endSize - ps->size) * t) * 0.5f;
                const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
                for (const auto& k : corners) {
                    Vector3 q = p.position + right * (k[0] * sz) + up * (k[1] * sz);
                    // Nine floats in the order of the attributes set in init(); the corner values
                    // -1 and 1 tell the shader where in the quad it is.
                    verts.insert(verts.end(), {q.x, q.y, q.z, k[0], k[1], c.r, c.g, c.b, c.a});
                }
                ++stats_.particles;
            }
        }
        if (!verts.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            state.cull(false);
            state.useProgram(g.particleProg);
            glUniformMatrix4fv(g.particleVp, 1, GL_FALSE, viewProj.m);
            state.bindVertexArray(g.particleVao);
            glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
            // New storage each frame, so GL need not wait for a draw that still reads the previous
            // contents.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(),
                         GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size() / 9));
            ++stats_.drawCalls;
            // Left on for the next shadow clear, as after the transparent pass.
            glDepthMask(GL_TRUE);
        }
    }

    // UI over everything, in draw order, without depth.
    const UiDrawList* ui = uiProvider_ ? uiProvider_() : nullptr;
    if (ui && !ui->items.empty()) {
        // Uploads when the atlas is another object, has another version or was not sent yet. The
        // size check stops glTexImage2D from reading past a short buffer: 256 x 256 needs 65536
        // values. An unusable atlas leaves the previous texture in place.
        if (ui->atlas && ui->atlas->width > 0 && ui->atlas->height > 0 &&
            ui->atlas->pixels.size() >=
                static_cast<size_t>(ui->atlas->width) * static_cast<size_t>(ui->atlas->height) &&
            (ui->atlas != g.atlasSource || ui->atlas->version != g.atlasVersion || !g.atlasTex)) {
            if (!g.atlasTex) glGenTextures(1, &g.atlasTex);
            glBindTexture(GL_TEXTURE_2D, g.atlasTex);
            // With one byte a pixel, GL's default alignment of 4 would expect a row of 510 to take
            // 512 bytes and skew the image.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, ui->atlas->width, ui->atlas->height, 0, GL_RED,
                         GL_UNSIGNED_BYTE, ui->atlas->pixels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            g.atlasSource = ui->atlas;
            g.atlasVersion = ui->atlas->version;
        }
        auto& verts = g.scratch;
        verts.clear();
        for (const UiDrawItem& it : ui->items) {
            // A glyph is cut out of the atlas, so without one there is nothing to draw; other
            // shapes go on.
            if (it.shape == UiShape::Glyph && !g.atlasTex) continue;
            // The two corners may come in either order.
            const float x0 = std::min(it.min.x, it.max.x), x1 = std::max(it.min.x, it.max.x);
            const float y0 = std::min(it.min.y, it.max.y), y1 = std::max(it.min.y, it.max.y);
            if (x1 - x0 <= 0.0f || y1 - y0 <= 0.0f || it.color.a <= 0.0f) continue;
            // Pad shapes by a pixel so their anti-aliased edge is not clipped by the quad.
            const float pad = it.shape == UiShape::Glyph || it.shape == UiShape::Rect ? 0.0f : 1.0f;
            const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f, hx = (x1 - x0) * 0.5f,
                        hy = (y1 - y0) * 0.5f;
            // Glyph quads: uvMin is the top-left corner (v = 0 at the atlas top row).
            const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
            for (const auto& k : corners) {
                // A shape from 10 to 20 gets a quad from 9 to 21. Its local coordinates run from
                // -6 to 6 while the half size sent stays 5, so the shape keeps its true size.
                float px = k[0] ? x1 + pad : x0 - pad, py = k[1] ? y1 + pad : y0 - pad;
                float u = it.uvMin.x + (it.uvMax.x - it.uvMin.x) * k[0];
                // Frame y grows upwards and atlas v downwards, so the quad's bottom edge takes
                // uvMax.y and its top edge uvMin.y.
                float v = it.uvMax.y + (it.uvMin.y - it.uvMax.y) * k[1];
                verts.insert(verts.end(),
                             {px, py, px - cx, py - cy, hx, hy, it.color.r, it.color.g, it.color.b,
                              it.color.a, u, v, static_cast<float>(it.shape), it.radius, it.thickness});
            }
            ++stats_.uiItems;
        }
        if (!verts.empty()) {
            glDisable(GL_DEPTH_TEST);
            state.cull(false);
            glEnable(GL_BLEND);
            // Alpha has its own factors so that drawing over an opaque frame keeps it opaque: 0.5
            // over 1 gives 0.5 + 1 * 0.5 = 1. The colour factors would give 0.25 + 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            state.useProgram(g.uiProg);
            glUniform2f(g.uiScreen, static_cast<float>(width_), static_cast<float>(height_));
            glUniform1i(g.uiAtlas, 0);
            glActiveTexture(GL_TEXTURE0);
            // Plain shapes can be drawn before there is an atlas; the white texel then keeps the
            // sampler supplied with a complete texture.
            state.bindTexture(g.atlasTex ? g.atlasTex : g.whiteTex);
            state.bindVertexArray(g.uiVao);
            glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(),
                         GL_STREAM_DRAW);
            // Six vertices of 15 floats an item, so one item adds 90 floats.
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size() / 15));
            ++stats_.drawCalls;
        }
    }
    // Leaves no vertex array bound, so an element buffer bound between frames cannot end up in one
    // of them.
    glBindVertexArray(0);
    glDisable(GL_BLEND);

    if (settings_.mode == RenderMode::Window) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(g.window, &w, &h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The linear filter matters when the drawable and the frame differ in size; the frame is
        // then stretched to fit.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        SDL_GL_SwapWindow(g.window);
    } else {
        // Offscreen frames are only read back; finishing here keeps timings honest.
        glFlush();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ------------------------------------------------------------------ read back

bool RenderSystem::readPixels(std::vector<uint8_t>& rgba) const {
    // Copies the frame as RGBA bytes with the bottom row first, the order GL uses. The vector is
    // resized to width * height * 4, so 2 x 2 pixels take 16 bytes. The call waits until the GPU
    // has finished drawing.
    if (!ready()) return false;
    SDL_GL_MakeCurrent(gpu_->window, gpu_->context);
    rgba.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->fbo);
    // Rows are stored without padding, which matches the size computed above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

Color RenderSystem::pixel(int x, int y) const {
    // Counts y from the bottom. A position outside the frame, or a renderer that is not running,
    // gives black, so black alone does not prove what was drawn. Each call waits for the GPU; for
    // many pixels readPixels() is cheaper.
    if (!ready() || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::black();
    SDL_GL_MakeCurrent(gpu_->window, gpu_->context);
    uint8_t p[4] = {0, 0, 0, 255};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Writes the frame texture as a PNG. It does not draw, so the picture is the one the last render()
// left. False means that there was no frame to read or the file could not be written; both are
// logged.
bool RenderSystem::saveScreenshot(const std::string& path) const {
    std::vector<uint8_t> rgba;
    if (!readPixels(rgba)) {
        log::error("render: [", path, "] no frame to save (the renderer is not running)");
        return false;
    }
    // Screenshots are opaque, whatever alpha the UI blend left behind.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    // GL rows are bottom-up; PNG rows top-down.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.c_str(), width_, height_, 4, rgba.data(), width_ * 4);
    // The flag is global to stb_image_write, so it is put back for other writers.
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        log::error("render: [", path, "] cannot write the screenshot");
        return false;
    }
    return true;
}

}  // namespace engine
