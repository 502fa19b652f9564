#include "platform/mesh/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ShadowBox.h"
#include "platform/ui/UiDrawList.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

float determinant3(const Matrix4x4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// Camera-facing quads, two triangles a particle: position(3) corner(2) colour(4).
void appendParticles(const std::vector<ParticleSystem*>& systems, const Camera& cam,
                     std::vector<float>& verts, RenderStats& stats) {
    const Quaternion cr = cam.transform().rotation();
    const Vector3 right = cr * Vector3::right(), up = cr * Vector3::up();
    for (ParticleSystem* ps : systems) {
        for (const auto& p : ps->particles()) {
            float t = p.life > 0.0f ? mathf::clamp01(p.age / p.life) : 1.0f;
            Color c = Color::lerp(ps->color, ps->endColor, t);
            float sz = (ps->size + (ps->endSize - ps->size) * t) * 0.5f;
            const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
            for (const auto& k : corners) {
                Vector3 q = p.position + right * (k[0] * sz) + up * (k[1] * sz);
                verts.insert(verts.end(), {q.x, q.y, q.z, k[0], k[1], c.r, c.g, c.b, c.a});
            }
            ++stats.particles;
        }
    }
}

// One quad per UI item: position(2) local(2) half(2) colour(4) uv(2) params(3).
void appendUi(const UiDrawList& ui, bool glyphs, std::vector<float>& verts, RenderStats& stats) {
    for (const UiDrawItem& it : ui.items) {
        if (it.shape == UiShape::Glyph && !glyphs) continue;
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
            float px = k[0] ? x1 + pad : x0 - pad, py = k[1] ? y1 + pad : y0 - pad;
            float u = it.uvMin.x + (it.uvMax.x - it.uvMin.x) * k[0];
            float v = it.uvMax.y + (it.uvMin.y - it.uvMax.y) * k[1];
            verts.insert(verts.end(),
                         {px, py, px - cx, py - cy, hx, hy, it.color.r, it.color.g, it.color.b, it.color.a, u,
                          v, static_cast<float>(it.shape), it.radius, it.thickness});
        }
        ++stats.uiItems;
    }
}

bool usableAtlas(const UiAtlas* a) {
    return a && a->width > 0 && a->height > 0 &&
           a->pixels.size() >= static_cast<size_t>(a->width) * static_cast<size_t>(a->height);
}

}  // namespace

bool sphereInView(const Matrix4x4& vp, const Vector3& c, float radius) {
    // Planes taken from the matrix rows (m[col * 4 + row]).
    auto row = [&](int r) {
        return std::array<float, 4>{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)};
    };
    const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    for (int i = 0; i < 6; ++i) {
        const auto& a = i < 2 ? r0 : (i < 4 ? r1 : r2);
        const float sgn = i % 2 == 0 ? 1.0f : -1.0f;
        float px = r3[0] + sgn * a[0], py = r3[1] + sgn * a[1], pz = r3[2] + sgn * a[2],
              pw = r3[3] + sgn * a[3];
        float len = std::sqrt(px * px + py * py + pz * pz);
        if (len <= 0.0f) continue;
        if ((px * c.x + py * c.y + pz * c.z + pw) / len < -radius) return false;
    }
    return true;
}

void DrawList::clear() {
    hasCamera = false;
    shadows = false;
    clearColor = Color::black();
    light = DrawLight{};
    items.clear();
    shadowPass.clear();
    shadowArea = ShadowArea{};
    opaquePass.clear();
    transparentPass.clear();
    particleVertices.clear();
    uiVertices.clear();
    uiAtlas = nullptr;
}

void RenderFrontend::build(const DrawInputs& in, MeshSource& meshes, DrawList& out, RenderStats& stats) {
    out.clear();
    const Camera* cam = in.camera;
    out.hasCamera = cam != nullptr;
    out.clearColor = cam ? cam->clearColor : Color::black();
    out.coarseShadows = in.coarseShadows;
    out.sheetShadowsOneSided = in.sheetShadowsOneSided;
    out.shadowFrontFacesOnly = in.shadowFrontFacesOnly;
    const Matrix4x4 view = cam ? cam->viewMatrix() : Matrix4x4::identity();

    // What is drawn: enabled renderers on active objects with a mesh.
    // Every opaque item until the camera culls them.
    std::vector<uint32_t>& opaque = out.opaquePass;
    if (in.renderers) {
        for (MeshRenderer* r : *in.renderers) {
            if (!r->isActiveAndEnabled()) continue;
            auto* f = r->getComponent<MeshFilter>();
            if (!f) continue;
            const MeshHandle h = meshes.prepare(f->renderMesh());
            if (h.indices <= 0) continue;
            const auto& mats = r->drawMaterials();
            DrawItem it;
            it.renderer = r;
            it.mesh = h;
            it.material = !mats.empty() && mats.front() ? mats.front().get() : &fallback_;
            it.model = r->transform().localToWorldMatrix();
            const Bounds& b = f->renderMesh()->bounds();
            const Vector3 ls = r->transform().lossyScale();
            const float scale = std::max({std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)});
            it.center = it.model.multiplyPoint3x4(b.center);
            it.radius = b.extents.magnitude() * scale;
            const float reachY = std::fabs(it.model.at(1, 0)) * b.extents.x +
                                 std::fabs(it.model.at(1, 1)) * b.extents.y +
                                 std::fabs(it.model.at(1, 2)) * b.extents.z;
            it.lowY = it.center.y - reachY;
            it.highY = it.center.y + reachY;
            const float thin = std::min({b.extents.x, b.extents.y, b.extents.z});
            const float wide = std::max({b.extents.x, b.extents.y, b.extents.z});
            it.sheet = thin <= 1e-4f * wide;
            it.mirrored = determinant3(it.model) < 0.0f;
            it.twoSided = r->twoSided;
            it.receiveShadows = r->receiveShadows;
            const auto index = static_cast<uint32_t>(out.items.size());
            if (it.material->kind() == MaterialKind::Transparent) {
                it.depth = view.multiplyPoint3x4(it.center).z;
                out.transparentPass.push_back(index);
            } else {
                opaque.push_back(index);
            }
            out.items.push_back(it);
        }
    }

    const Light* light = in.light;
    if (light) {
        out.light.toLight = -light->transform().forward();
        out.light.color = light->color * light->intensity;
        out.light.ambient = light->ambient;
        out.light.shadowStrength = mathf::clamp01(light->shadowStrength);
    }
    if (cam) out.viewProj = cam->projectionMatrix(in.aspect) * view;
    out.shadows = light && light->shadows && cam && in.shadowMapSize > 0;
    if (out.shadows) {
        const ShadowBox box = shadowBox(*cam, *light, in.shadowMapSize);
        out.lightViewProj = box.viewProj;
        Matrix4x4 casterTest = box.viewProj;
        if (in.fitShadowMap) {
            // The texels needed lie under the view between the lowest and the highest lit
            // receiver in it; casters outside that area fill none of them.
            float lowY = INFINITY, highY = -INFINITY;
            for (const DrawItem& it : out.items) {
                if (!it.receiveShadows || it.material->kind() == MaterialKind::Unlit) continue;
                if (!sphereInView(out.viewProj, it.center, it.radius)) continue;
                lowY = std::min(lowY, it.lowY);
                highY = std::max(highY, it.highY);
            }
            out.shadowArea = fitShadowArea(box, out.viewProj, lowY, highY);
            if (!out.shadowArea.empty()) casterTest = shadowAreaViewProj(box, out.shadowArea);
        }
        if (!out.shadowArea.empty()) {
            for (uint32_t i : opaque) {
                const DrawItem& it = out.items[i];
                if (it.renderer->castShadows && sphereInView(casterTest, it.center, it.radius))
                    out.shadowPass.push_back(i);
            }
        }
    }

    if (cam) {
        const Vector3 camPos = cam->transform().position();
        auto cull = [&](std::vector<uint32_t>& pass) {
            size_t kept = 0;
            for (uint32_t i : pass) {
                DrawItem& it = out.items[i];
                if (!sphereInView(out.viewProj, it.center, it.radius)) {
                    ++stats.culled;
                    continue;
                }
                // Far enough away, a detailed mesh is drawn with its coarse triangles.
                if (it.mesh.coarseIndices > 0) {
                    const float d = Vector3::distance(camPos, it.center);
                    it.coarse = d > 0.0f && it.radius < in.coarseBelow * d;
                }
                pass[kept++] = i;
            }
            pass.resize(kept);
        };
        // Opaque draws grouped by how they are shaded (unlit, lit, shadowed: a program each),
        // then by material, then mesh, so program, texture, uniform and vertex-array switches
        // happen once per group; depth testing keeps the picture the same. Sheets (ground
        // planes, which fill most of the screen) go after the rest, so the early depth test
        // skips shading them wherever something stands on them; the higher ones first, so an
        // arena floor or a road laid over the ground hides the ground under it from shading.
        const auto& items = out.items;
        const bool shadows = out.shadows;
        auto shading = [shadows](const DrawItem& it) {
            if (it.material->kind() == MaterialKind::Unlit) return 0;
            return shadows && it.receiveShadows ? 2 : 1;
        };
        std::stable_sort(opaque.begin(), opaque.end(), [&items, &shading](uint32_t a, uint32_t b) {
            const DrawItem &x = items[a], &y = items[b];
            if (x.sheet != y.sheet) return y.sheet;
            if (x.sheet && x.highY != y.highY) return x.highY > y.highY;
            const int sx = shading(x), sy = shading(y);
            if (sx != sy) return sx < sy;
            if (x.material != y.material) return std::less<const Material*>()(x.material, y.material);
            return x.mesh.key < y.mesh.key;
        });
        cull(opaque);
        std::stable_sort(out.transparentPass.begin(), out.transparentPass.end(),
                         [&items](uint32_t a, uint32_t b) { return items[a].depth > items[b].depth; });
        cull(out.transparentPass);
        if (in.particles) appendParticles(*in.particles, *cam, out.particleVertices, stats);
    } else {
        opaque.clear();
        out.transparentPass.clear();
    }
}

void RenderFrontend::buildUi(const UiDrawList* ui, DrawList& out, RenderStats& stats) {
    out.uiVertices.clear();
    out.uiAtlas = nullptr;
    if (ui && !ui->items.empty()) {
        if (usableAtlas(ui->atlas)) {
            out.uiAtlas = ui->atlas;
            glyphAtlas_ = true;
        }
        appendUi(*ui, glyphAtlas_, out.uiVertices, stats);
    }
}

}  // namespace engine
