#include "platform/render/RenderCodecs.h"

#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/FramingCamera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/FieldRange.h"
#include "platform/scene/Registry.h"

#include <map>
#include <string>

namespace engine {

void FieldCodec<MaterialKind>::read(const FieldValue& j, MaterialKind& out, LoadContext& ctx) {
    const std::string s = j.isString() ? j.asString() : "";
    if (s == "lit")
        out = MaterialKind::Lit;
    else if (s == "unlit")
        out = MaterialKind::Unlit;
    else if (s == "transparent")
        out = MaterialKind::Transparent;
    else
        ctx.error("expected a material kind \"lit\", \"unlit\" or \"transparent\", got " +
                  (j.isString() ? "\"" + s + "\"" : std::string(j.kindText())));
}

FieldData FieldCodec<MaterialKind>::write(MaterialKind k) {
    return k == MaterialKind::Lit ? "lit" : (k == MaterialKind::Unlit ? "unlit" : "transparent");
}

namespace {

bool onlyKeys(const FieldValue& j, std::initializer_list<const char*> keys, const char* what,
              LoadContext& ctx) {
    bool ok = true;
    j.forEachMember([&](const std::string& key, const FieldValue&) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (!known) {
            ctx.error(std::string("unknown ") + what + " key \"" + key + "\"");
            ok = false;
        }
    });
    return ok;
}

std::shared_ptr<Texture> readTexture(const FieldValue& j, Vector2& scale, LoadContext& ctx) {
    if (!j.isObject() || !j.has("kind") || !j["kind"].isString()) {
        ctx.error("expected a texture {\"kind\": \"stripes\" | \"checks\" | \"solid\" | \"palette\", ...}");
        return nullptr;
    }
    if (!onlyKeys(j, {"kind", "colors", "count", "vertical", "scale", "filter"}, "texture", ctx))
        return nullptr;
    std::vector<Color> colors{Color::white(), Color{0.2f, 0.2f, 0.2f, 1.0f}};
    if (j.has("colors")) FieldCodec<std::vector<Color>>::read(j["colors"], colors, ctx);
    int count = 8;
    if (j.has("count")) FieldCodec<int>::read(j["count"], count, ctx);
    bool vertical = false;
    if (j.has("vertical")) FieldCodec<bool>::read(j["vertical"], vertical, ctx);
    if (j.has("scale")) {
        if (j["scale"].isNumber())
            scale = {j["scale"].asFloat(), j["scale"].asFloat()};
        else
            FieldCodec<Vector2>::read(j["scale"], scale, ctx);
    }
    if (!ctx.ok()) return nullptr;
    if (count < 1 || count > 128) {
        ctx.error("texture \"count\" must be from 1 to 128");
        return nullptr;
    }
    const std::string kind = j["kind"].asString();
    const size_t need = kind == "solid" || kind == "palette" ? 1 : 2;
    if (colors.size() < need) {
        ctx.error("texture \"" + kind + "\" needs " + std::to_string(need) + " colors");
        return nullptr;
    }
    std::shared_ptr<Texture> t;
    if (kind == "stripes")
        t = Texture::stripes(colors[0], colors[1], count, vertical);
    else if (kind == "checks")
        t = Texture::checks(colors[0], colors[1], count);
    else if (kind == "solid")
        t = Texture::solid(colors[0]);
    else if (kind == "palette")
        t = Texture::palette(colors);
    else {
        ctx.error("unknown texture kind \"" + kind + "\" (stripes, checks, solid, palette)");
        return nullptr;
    }
    if (j.has("filter")) {
        std::string f;
        FieldCodec<std::string>::read(j["filter"], f, ctx);
        if (f == "linear")
            t->setFilter(TextureFilter::Linear);
        else if (f != "nearest")
            ctx.error("texture \"filter\" must be \"nearest\" or \"linear\"");
    }
    return t;
}

std::shared_ptr<Material> buildMaterial(const FieldValue& j, LoadContext& ctx) {
    if (!onlyKeys(j, {"name", "color", "kind", "texture", "offset"}, "material", ctx)) return nullptr;
    auto m = std::make_shared<Material>();
    if (j.has("name")) {
        std::string n;
        FieldCodec<std::string>::read(j["name"], n, ctx);
        m->setName(n);
    }
    if (j.has("color")) {
        Color c;
        FieldCodec<Color>::read(j["color"], c, ctx);
        m->setColor(c);
    }
    if (j.has("kind")) {
        MaterialKind k = MaterialKind::Lit;
        FieldCodec<MaterialKind>::read(j["kind"], k, ctx);
        m->setKind(k);
    }
    if (j.has("texture")) {
        Vector2 scale{1.0f, 1.0f};
        auto t = readTexture(j["texture"], scale, ctx);
        m->setTexture(Material::kBaseMap, t);
        m->setTextureScale(Material::kBaseMap, scale);
    }
    if (j.has("offset")) {
        Vector2 o;
        FieldCodec<Vector2>::read(j["offset"], o, ctx);
        m->setTextureOffset(Material::kBaseMap, o);
    }
    return ctx.ok() ? m : nullptr;
}

}  // namespace

void FieldCodec<std::shared_ptr<Material>>::read(const FieldValue& j, std::shared_ptr<Material>& out,
                                                 LoadContext& ctx) {
    if (j.isNull()) {
        out = nullptr;
        return;
    }
    if (j.isString()) {
        // A bare colour is a lit material of that colour.
        Color c;
        FieldCodec<Color>::read(j, c, ctx);
        if (!ctx.ok()) return;
        const FieldData desc(FieldData::Object{{"color", FieldData::copyOf(j)}});
        read(desc.view(), out, ctx);
        return;
    }
    if (!j.isObject()) {
        ctx.error(std::string("expected a material {\"color\": ..., \"kind\": ...}, got ") + j.kindText());
        return;
    }
    // Materials are assets: one per distinct description for the whole run.
    static std::map<std::string, std::shared_ptr<Material>> cache;
    const std::string key = j.text();
    if (auto it = cache.find(key); it != cache.end()) {
        out = it->second;
        return;
    }
    size_t before = ctx.errors.size();
    auto m = buildMaterial(j, ctx);
    if (ctx.errors.size() != before || !m) return;
    cache[key] = m;
    out = m;
}

FieldData FieldCodec<std::shared_ptr<Material>>::write(const std::shared_ptr<Material>& m) {
    if (!m) return nullptr;
    FieldData d(FieldData::Object{{"color", FieldCodec<Color>::write(m->color())},
                                  {"kind", FieldCodec<MaterialKind>::write(m->kind())},
                                  {"offset", FieldCodec<Vector2>::write(m->baseMapOffset())}});
    if (!m->name().empty()) d["name"] = m->name();
    return d;
}

template <>
struct FieldCodec<AnimatorMotionKind> {
    static constexpr const char* kName = "AnimatorMotionKind";
    static void read(const FieldValue& j, AnimatorMotionKind& out, LoadContext& ctx) {
        const std::string s = j.isString() ? j.asString() : "";
        if (s == "bob")
            out = AnimatorMotionKind::Bob;
        else if (s == "swing")
            out = AnimatorMotionKind::Swing;
        else if (s == "spin")
            out = AnimatorMotionKind::Spin;
        else
            ctx.error("expected an animator motion kind \"bob\", \"swing\" or \"spin\"");
    }
    static FieldData write(AnimatorMotionKind k) {
        return k == AnimatorMotionKind::Bob ? "bob" : (k == AnimatorMotionKind::Swing ? "swing" : "spin");
    }
};

template <>
struct FieldCodec<AnimatorMotion> {
    static constexpr const char* kName = "AnimatorMotion";
    static void read(const FieldValue& j, AnimatorMotion& out, LoadContext& ctx) {
        if (!j.isObject()) {
            ctx.error(
                std::string("expected an animator motion {\"parameter\", \"target\", \"kind\", ...}, got ") +
                j.kindText());
            return;
        }
        if (!onlyKeys(j, {"parameter", "target", "kind", "axis", "amplitude", "frequency", "phase"},
                      "animator motion", ctx))
            return;
        if (!j.has("parameter") || !j.has("target")) {
            ctx.error("an animator motion needs \"parameter\" and \"target\"");
            return;
        }
        FieldCodec<std::string>::read(j["parameter"], out.parameter, ctx);
        FieldCodec<Ref<GameObject>>::read(j["target"], out.target, ctx);
        if (j.has("kind")) FieldCodec<AnimatorMotionKind>::read(j["kind"], out.kind, ctx);
        if (j.has("axis")) FieldCodec<Vector3>::read(j["axis"], out.axis, ctx);
        if (j.has("amplitude")) FieldCodec<float>::read(j["amplitude"], out.amplitude, ctx);
        if (j.has("frequency")) FieldCodec<float>::read(j["frequency"], out.frequency, ctx);
        if (j.has("phase")) FieldCodec<float>::read(j["phase"], out.phase, ctx);
    }
    static FieldData write(const AnimatorMotion& m) {
        return FieldData(FieldData::Object{{"parameter", m.parameter},
                                           {"target", FieldCodec<Ref<GameObject>>::write(m.target)},
                                           {"kind", FieldCodec<AnimatorMotionKind>::write(m.kind)}});
    }
};

void registerRenderComponents(ComponentRegistry& r) {
    r.add<MeshRenderer>("MeshRenderer")
        .property("materials", &MeshRenderer::sharedMaterials, &MeshRenderer::setSharedMaterials)
        .property("enabled", &MeshRenderer::enabled, &MeshRenderer::setEnabled)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        .field("twoSided", &MeshRenderer::twoSided);
    r.add<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("near", &Camera::nearClip)
        .field("far", &Camera::farClip)
        .field("clearColor", &Camera::clearColor)
        .field("priority", &Camera::priority);
    r.add<Light>("Light")
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("ambient", &Light::ambient)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("shadowDistance", &Light::shadowDistance);
    r.add<ParticleSystem>("ParticleSystem")
        .field("maxParticles", &ParticleSystem::maxParticles, inRange(0, ParticleSystem::kMaxParticles))
        .field("lifetime", &ParticleSystem::lifetime)
        .field("speed", &ParticleSystem::speed)
        .field("speedVariation", &ParticleSystem::speedVariation)
        .field("spread", &ParticleSystem::spread)
        .field("gravity", &ParticleSystem::gravity)
        .field("size", &ParticleSystem::size)
        .field("endSize", &ParticleSystem::endSize)
        .field("color", &ParticleSystem::color)
        .field("endColor", &ParticleSystem::endColor)
        .field("rate", &ParticleSystem::rate, inRange(0.0f, ParticleSystem::kMaxRate))
        .field("burstOnStart", &ParticleSystem::burstOnStart, inRange(0, ParticleSystem::kMaxParticles))
        .readonly("particleCount", &ParticleSystem::particleCount)
        .method("Emit", &ParticleSystem::emit)
        .method("Clear", &ParticleSystem::clear);
    // After the game's movement (order 0) so the view follows this frame's pose.
    r.add<FollowCamera>("FollowCamera")
        .order(100)
        .field("target", &FollowCamera::target)
        .field("offset", &FollowCamera::offset)
        .field("angle", &FollowCamera::angle)
        .field("smoothing", &FollowCamera::smoothing)
        .field("followYaw", &FollowCamera::followYaw)
        .method("Snap", &FollowCamera::snap);
    // After the follow camera, which its hand-over at deactivation gives the pose to.
    r.add<FramingCamera>("FramingCamera")
        .order(110)
        .field("target", &FramingCamera::target)
        .field("targetTag", &FramingCamera::targetTag)
        .field("frame", &FramingCamera::frame)
        .field("aimOffset", &FramingCamera::aimOffset)
        .field("angle", &FramingCamera::angle)
        .field("targetSize", &FramingCamera::targetSize)
        .field("fill", &FramingCamera::fill)
        .field("minDistance", &FramingCamera::minDistance)
        .field("maxDistance", &FramingCamera::maxDistance)
        .field("blendSeconds", &FramingCamera::blendSeconds);
    r.add<Animator>("Animator").field("motions", &Animator::motions).field("blendTime", &Animator::blendTime);
}

}  // namespace engine
