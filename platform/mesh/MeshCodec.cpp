#include "platform/mesh/MeshCodec.h"

#include "platform/mesh/MeshBuilder.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/scene/Registry.h"

#include <map>
#include <string>

namespace engine {
namespace {

// Reads an optional number member; false (with an error) when present but not a number.
bool optNumber(const FieldValue& j, const char* key, float& out, LoadContext& ctx) {
    if (!j.has(key)) return true;
    if (!j[key].isNumber()) {
        ctx.error(std::string("mesh \"") + key + "\" must be a number, got " + j[key].kindText());
        return false;
    }
    out = j[key].asFloat();
    return true;
}

bool optInt(const FieldValue& j, const char* key, int& out, int lo, int hi, LoadContext& ctx) {
    if (!j.has(key)) return true;
    const auto v = j[key].isInteger() ? j[key].integerIn(lo, hi) : std::nullopt;
    if (!v) {
        ctx.error(std::string("mesh \"") + key + "\" must be an integer from " + std::to_string(lo) + " to " +
                  std::to_string(hi));
        return false;
    }
    out = static_cast<int>(*v);
    return true;
}

// Subdivisions: one integer for every axis, or a list with one per axis.
bool optCells(const FieldValue& j, int* out, size_t n, LoadContext& ctx) {
    if (!j.has("subdivisions")) return true;
    const FieldValue s = j["subdivisions"];
    auto ok = [](const FieldValue& v) { return v.isInteger() && v.integerIn(1, 256); };
    if (ok(s)) {
        for (size_t i = 0; i < n; ++i) out[i] = static_cast<int>(*s.integerIn(1, 256));
        return true;
    }
    if (s.isList() && s.size() == n) {
        for (size_t i = 0; i < n; ++i) {
            if (!ok(s[i])) break;
            out[i] = static_cast<int>(*s[i].integerIn(1, 256));
            if (i + 1 == n) return true;
        }
    }
    ctx.error("mesh \"subdivisions\" must be an integer 1..256 or a list of " + std::to_string(n) +
              " of them");
    return false;
}

bool positive(float v, const char* what, LoadContext& ctx) {
    // Written as a test for success so that NaN, which compares false, is refused along with zero
    // and negatives.
    if (v > 0.0f) return true;
    ctx.error(std::string("mesh \"") + what + "\" must be greater than 0");
    return false;
}

std::shared_ptr<Mesh> build(const FieldValue& j, LoadContext& ctx);

// {"primitive": "compound", "slots": N, "parts": [{<mesh>, "position", "rotation", "slot"}, ...]}:
// the parts in one mesh, each coloured by cell "slot" of an N-cell palette texture.
std::shared_ptr<Mesh> buildCompound(const FieldValue& j, LoadContext& ctx) {
    int slots = 1;
    if (!optInt(j, "slots", slots, 1, 64, ctx)) return nullptr;
    if (!j["parts"].isList() || j["parts"].size() == 0) {
        ctx.error("mesh \"parts\" must be a non-empty list of meshes");
        return nullptr;
    }
    std::vector<meshes::MeshPart> parts;
    const FieldValue partList = j["parts"];
    for (size_t pi = 0; pi < partList.size(); ++pi) {
        const FieldValue pj = partList[pi];
        if (!pj.isObject()) {
            ctx.error(std::string("a mesh part must be an object, got ") + pj.kindText());
            return nullptr;
        }
        meshes::MeshPart part;
        int slot = 0;
        if (!optInt(pj, "slot", slot, 0, slots - 1, ctx)) return nullptr;
        if (pj.has("position")) FieldCodec<Vector3>::read(pj["position"], part.position, ctx);
        if (pj.has("rotation")) FieldCodec<Vector3>::read(pj["rotation"], part.rotation, ctx);
        if (!ctx.ok()) return nullptr;
        if (pj["primitive"].isString() && pj["primitive"].asString() == "compound") {
            ctx.error("a mesh part cannot itself be a compound");
            return nullptr;
        }
        // The part's own mesh: its description without the placement keys.
        FieldData desc = FieldData::copyOf(pj);
        desc.erase("slot");
        desc.erase("position");
        desc.erase("rotation");
        part.mesh = build(desc.view(), ctx);
        if (!part.mesh) return nullptr;
        part.uv = {(static_cast<float>(slot) + 0.5f) / static_cast<float>(slots), 0.5f};
        parts.push_back(std::move(part));
    }
    return meshes::compound(parts);
}

std::shared_ptr<Mesh> build(const FieldValue& j, LoadContext& ctx) {
    static const char* const kKeys[] = {"primitive", "size",    "subdivisions", "radius",   "height",
                                        "segments",  "rings",   "center",       "name",     "hood",
                                        "trunk",     "body",    "inset",        "vertices", "triangles",
                                        "uvs",       "normals", "parts",        "slots"};
    j.forEachMember([&](const std::string& key, const FieldValue&) {
        bool known = false;
        for (const char* k : kKeys) known = known || key == k;
        if (!known) ctx.error("unknown mesh key \"" + key + "\"");
    });
    if (!ctx.ok()) return nullptr;
    std::shared_ptr<Mesh> m;
    if (j.has("vertices")) {
        std::vector<Vector3> verts;
        std::vector<int> tris;
        std::vector<Vector2> uvs;
        FieldCodec<std::vector<Vector3>>::read(j["vertices"], verts, ctx);
        if (j.has("triangles")) FieldCodec<std::vector<int>>::read(j["triangles"], tris, ctx);
        if (j.has("uvs")) FieldCodec<std::vector<Vector2>>::read(j["uvs"], uvs, ctx);
        if (!ctx.ok()) return nullptr;
        if (tris.size() % 3 != 0) {
            ctx.error("mesh \"triangles\" must hold three indices per triangle");
            return nullptr;
        }
        for (int t : tris)
            if (t < 0 || t >= static_cast<int>(verts.size())) {
                ctx.error("mesh triangle index " + std::to_string(t) + " is outside the " +
                          std::to_string(verts.size()) + " vertices");
                return nullptr;
            }
        if (!uvs.empty() && uvs.size() != verts.size()) {
            ctx.error("mesh \"uvs\" must have one entry per vertex");
            return nullptr;
        }
        m = std::make_shared<Mesh>("mesh");
        uvs.resize(verts.size());
        m->setVertices(std::move(verts));
        m->setUVs(std::move(uvs));
        m->setTriangles(std::move(tris));
        m->recalculateNormals();
        m->recalculateBounds();
    } else {
        if (!j.has("primitive") || !j["primitive"].isString()) {
            ctx.error(
                "a mesh needs \"primitive\" (box, plane, cylinder, sphere, capsule, wedge, car) or "
                "\"vertices\"");
            return nullptr;
        }
        const std::string p = j["primitive"].asString();
        if (p == "box" || p == "wedge") {
            Vector3 size = Vector3::one();
            int cells[3] = {1, 1, 1};
            if (j.has("size")) FieldCodec<Vector3>::read(j["size"], size, ctx);
            if (p == "box") optCells(j, cells, 3, ctx);
            if (!ctx.ok() || !positive(size.x, "size", ctx) || !positive(size.y, "size", ctx) ||
                !positive(size.z, "size", ctx))
                return nullptr;
            m = p == "box" ? meshes::box(size, cells[0], cells[1], cells[2]) : meshes::wedge(size);
        } else if (p == "plane") {
            Vector2 size{10.0f, 10.0f};
            int cells[2] = {1, 1};
            if (j.has("size")) FieldCodec<Vector2>::read(j["size"], size, ctx);
            optCells(j, cells, 2, ctx);
            if (!ctx.ok() || !positive(size.x, "size", ctx) || !positive(size.y, "size", ctx)) return nullptr;
            m = meshes::plane(size, cells[0], cells[1]);
        } else if (p == "cylinder" || p == "capsule" || p == "sphere") {
            float radius = 0.5f, height = p == "cylinder" ? 1.0f : 2.0f;
            int segments = 24, rings = 16;
            if (!optNumber(j, "radius", radius, ctx) || !optNumber(j, "height", height, ctx) ||
                !optInt(j, "segments", segments, 3, 256, ctx) || !optInt(j, "rings", rings, 2, 256, ctx) ||
                !positive(radius, "radius", ctx) || !positive(height, "height", ctx))
                return nullptr;
            if (p == "cylinder" && !j.has("rings")) rings = 1;
            m = p == "cylinder"  ? meshes::cylinder(radius, height, segments, rings)
                : p == "capsule" ? meshes::capsule(radius, height, segments)
                                 : meshes::sphere(radius, segments, rings);
        } else if (p == "car") {
            CarBodyShape s;
            if (j.has("size")) FieldCodec<Vector3>::read(j["size"], s.size, ctx);
            if (!optNumber(j, "hood", s.hoodLength, ctx) || !optNumber(j, "trunk", s.trunkLength, ctx) ||
                !optNumber(j, "body", s.bodyHeight, ctx) || !optNumber(j, "inset", s.cabinInset, ctx) ||
                !optInt(j, "subdivisions", s.subdivisions, 1, 64, ctx))
                return nullptr;
            if (!ctx.ok() || !positive(s.size.x, "size", ctx) || !positive(s.size.y, "size", ctx) ||
                !positive(s.size.z, "size", ctx))
                return nullptr;
            if (s.hoodLength < 0 || s.trunkLength < 0 || s.hoodLength + s.trunkLength > 0.9f) {
                ctx.error(
                    "mesh \"hood\" and \"trunk\" are shares of the length and must leave room for the cabin");
                return nullptr;
            }
            m = meshes::carBody(s);
        } else if (p == "compound") {
            m = buildCompound(j, ctx);
            if (!m) return nullptr;
        } else {
            ctx.error("unknown mesh primitive \"" + p +
                      "\" (box, plane, cylinder, sphere, capsule, wedge, car, compound)");
            return nullptr;
        }
    }
    if (j.has("center")) {
        Vector3 c;
        FieldCodec<Vector3>::read(j["center"], c, ctx);
        if (!ctx.ok()) return nullptr;
        meshes::translate(*m, c);
    }
    if (j.has("name")) {
        std::string n;
        FieldCodec<std::string>::read(j["name"], n, ctx);
        if (!ctx.ok()) return nullptr;
        m->setName(n);
    }
    return m;
}

}  // namespace

std::shared_ptr<Mesh> meshFromJson(const FieldValue& j, LoadContext& ctx) {
    if (j.isNull()) return nullptr;
    if (!j.isObject()) {
        ctx.error(std::string("expected a mesh description {\"primitive\": ...}, got ") + j.kindText());
        return nullptr;
    }
    // Meshes are assets: one per distinct description for the whole run.
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    const std::string key = j.text();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto m = build(j, ctx);
    if (m) cache[key] = m;
    return m;
}

FieldData FieldCodec<std::shared_ptr<Mesh>>::write(const std::shared_ptr<Mesh>& m) {
    if (!m) return nullptr;
    return FieldData(FieldData::Object{{"name", m->name()},
                                       {"vertices", m->vertexCount()},
                                       {"triangles", static_cast<int>(m->triangles().size() / 3)}});
}

void registerMeshComponents(ComponentRegistry& r) {
    // Loading goes through the setter, which also drops the object's own copy; reading goes
    // through the shared mesh and so never creates one.
    r.add<MeshFilter>("MeshFilter").property("mesh", &MeshFilter::sharedMesh, &MeshFilter::setSharedMesh);
}

}  // namespace engine
