#include "platform/scene/SceneLoader.h"

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/scene/Content.h"
#include "platform/scene/JsonParse.h"
#include "platform/scene/JsonView.h"
#include "platform/scene/Registry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>

namespace engine {

using Json = nlohmann::json;

namespace {

// Where an object came from, so it can be built again (clones).
struct SourceInfo {
    std::shared_ptr<const Json> doc;
    Json::json_pointer ptr;
    std::string file;
};

std::map<std::string, std::shared_ptr<const Json>>& templateCache() {
    static std::map<std::string, std::shared_ptr<const Json>> c;
    return c;
}

// Parses a file given as a content-relative path or as a path on disk.
std::shared_ptr<const Json> parseFile(const std::string& file, bool contentOnly, std::string& error) {
    std::optional<std::string> path = content::resolve(file);
    if (!path && contentOnly) {
        error = file + ": not a path inside the content folder";
        return nullptr;
    }
    std::string why;
    std::optional<std::string> text = path ? content::readFile(*path, &why) : std::nullopt;
    if (!text && !contentOnly) text = content::readFile(file, &why);
    if (!text) {
        error = file + ": cannot read the file (" + why + ")";
        return nullptr;
    }
    auto doc = parseJson(*text, error);
    if (!doc) {
        error = file + ": " + error;
        return nullptr;
    }
    return std::make_shared<const Json>(std::move(*doc));
}

// 'key', when given, is pointed at the cache's own copy of the path (stable until the cache
// is cleared), for messages written after the caller's string is gone.
std::shared_ptr<const Json> loadTemplate(const std::string& path, std::string& error,
                                         const std::string** key = nullptr) {
    auto& cache = templateCache();
    auto it = cache.find(path);
    if (it == cache.end()) {
        auto doc = parseFile(path, true, error);
        if (!doc) return nullptr;
        it = cache.emplace(path, std::move(doc)).first;
    }
    if (key) *key = &it->first;
    return it->second;
}

struct PendingFields {
    GameObject* obj;
    Component* comp;
    const ComponentType* type;
    const Json* fields;
    std::shared_ptr<const Json> keepAlive;
    const std::string* file;  // outlives the build: the load's own file or a template cache key
};

const std::set<std::string>& objectKeys() {
    static const std::set<std::string> k{"name",     "tag",   "layer",      "active",   "position",
                                         "rotation", "scale", "components", "children", "template"};
    return k;
}

class Builder {
  public:
    explicit Builder(World& w) : world_(w) {}

    std::vector<std::string> errors;

    // 'depth' counts objects from the load's root, across templates.
    std::unique_ptr<GameObject> build(const std::shared_ptr<const Json>& doc, const Json::json_pointer& ptr,
                                      const std::string& file, const std::string& parentPath, int depth) {
        if (stopped_) return nullptr;
        const Json& desc = (*doc)[ptr];
        // Message prefixes are built only when there is something to report.
        auto at = [&] { return file + ": at " + (ptr.empty() ? std::string("/") : ptr.to_string()); };
        if (!desc.is_object()) {
            errors.push_back(at() + ": expected an object description, got " + viewOf(desc).kindText());
            return nullptr;
        }
        if (depth >= kMaxObjectDepth) {
            errors.push_back(at() + ": objects nest deeper than the limit of " +
                             std::to_string(kMaxObjectDepth));
            stopped_ = true;
            return nullptr;
        }
        if (++created_ > kMaxObjectsPerLoad) {
            errors.push_back(at() + ": the load creates more than the limit of " +
                             std::to_string(kMaxObjectsPerLoad) + " objects");
            stopped_ = true;
            return nullptr;
        }
        std::string name = "GameObject";
        if (desc.contains("name")) {
            if (desc["name"].is_string())
                name = desc["name"].get<std::string>();
            else
                errors.push_back(at() + ".name: expected a string");
        }

        std::unique_ptr<GameObject> obj;
        std::string objPath = parentPath + "/" + name;
        if (desc.contains("template")) {
            if (!desc["template"].is_string()) {
                errors.push_back(at() + ".template: expected a template path");
                return nullptr;
            }
            std::string tplPath = desc["template"].get<std::string>();
            if (std::find(templateStack_.begin(), templateStack_.end(), tplPath) != templateStack_.end()) {
                std::string chain;
                for (const auto& t : templateStack_) chain += t + " -> ";
                errors.push_back(file + ": " + objPath + ": template cycle: " + chain + tplPath);
                stopped_ = true;
                return nullptr;
            }
            std::string err;
            const std::string* tplKey = nullptr;
            auto tdoc = loadTemplate(tplPath, err, &tplKey);
            if (!tdoc) {
                errors.push_back(file + ": " + objPath + ": template \"" + tplPath + "\": " + err);
                return nullptr;
            }
            // The template's root is this object: it takes this object's place (and count).
            --created_;
            templateStack_.push_back(tplPath);
            obj = build(tdoc, Json::json_pointer(), *tplKey, parentPath, depth);
            templateStack_.pop_back();
            if (!obj) return nullptr;
            if (desc.contains("name")) obj->setName(name);
            objPath = parentPath + "/" + obj->name();
        } else {
            obj = std::make_unique<GameObject>(name);
        }
        obj->setSourceData(std::make_shared<SourceInfo>(SourceInfo{doc, ptr, file}));

        LoadContext ctx;
        ctx.file = file;
        for (auto it = desc.begin(); it != desc.end(); ++it)
            if (!objectKeys().count(it.key()))
                errors.push_back(file + ": " + objPath + ": unknown object key \"" + it.key() + "\"");
        auto readInto = [&](const char* key, auto& value) {
            if (!desc.contains(key)) return false;
            ctx.where.assign(objPath).append(".").append(key);
            size_t before = ctx.errors.size();
            FieldCodec<std::decay_t<decltype(value)>>::read(viewOf(desc[key]), value, ctx);
            return ctx.errors.size() == before;
        };
        std::string tag;
        if (readInto("tag", tag)) obj->setTag(tag);
        if (desc.contains("layer")) {
            const Json& l = desc["layer"];
            if (auto idx = l.is_number_integer() ? viewOf(l).integerIn(0, 31) : std::nullopt)
                obj->setLayer(static_cast<int>(*idx));
            else if (l.is_string() && layers::indexOf(l.get<std::string>()) >= 0)
                obj->setLayer(layers::indexOf(l.get<std::string>()));
            else
                errors.push_back(file + ": " + objPath + ".layer: unknown layer " + l.dump());
        }
        bool active = true;
        if (readInto("active", active)) obj->setActive(active);
        Vector3 v;
        Quaternion q;
        if (readInto("position", v)) obj->transform().setLocalPosition(v);
        if (readInto("rotation", q)) obj->transform().setLocalRotation(q);
        if (readInto("scale", v)) obj->transform().setLocalScale(v);
        for (auto& e : ctx.errors) errors.push_back(e);

        if (desc.contains("components")) {
            const Json& comps = desc["components"];
            if (!comps.is_array()) {
                errors.push_back(file + ": " + objPath + ".components: expected a list");
            } else {
                std::vector<Component*> claimed;
                for (size_t i = 0; i < comps.size(); ++i) {
                    const Json& c = comps[i];
                    auto cat = [&] {
                        return file + ": " + objPath + ": components[" + std::to_string(i) + "]";
                    };
                    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                        errors.push_back(cat() + ": expected { \"type\": name, fields... }");
                        continue;
                    }
                    const std::string& typeName = c["type"].get_ref<const std::string&>();
                    const ComponentType* type = ComponentRegistry::instance().find(typeName);
                    if (!type) {
                        errors.push_back(cat() + ": unknown component type \"" + typeName + "\"");
                        continue;
                    }
                    // On a template instance, a component of a type the template already has
                    // overrides that component's fields instead of adding another.
                    Component* target = nullptr;
                    if (desc.contains("template"))
                        for (const auto& existing : obj->components())
                            if (std::type_index(typeid(*existing)) == type->type &&
                                std::find(claimed.begin(), claimed.end(), existing.get()) == claimed.end()) {
                                target = existing.get();
                                break;
                            }
                    if (!target) target = obj->addComponent(type->create());
                    claimed.push_back(target);
                    if (c.contains("enabled")) {
                        if (c["enabled"].is_boolean())
                            target->setEnabled(c["enabled"].get<bool>());
                        else
                            errors.push_back(file + ": " + objPath + "/" + typeName +
                                             ".enabled: expected a bool");
                    }
                    pending_.push_back({obj.get(), target, type, &c, doc, &file});
                }
            }
        }

        if (desc.contains("children")) {
            const Json& ch = desc["children"];
            if (!ch.is_array()) {
                errors.push_back(file + ": " + objPath + ".children: expected a list");
            } else {
                for (size_t i = 0; i < ch.size(); ++i) {
                    Json::json_pointer cp = ptr / "children" / i;
                    auto child = build(doc, cp, file, objPath, depth + 1);
                    if (child) obj->adoptDetachedChild(std::move(child));
                    if (stopped_) break;
                }
            }
        }
        return obj;
    }

    void applyFields(const std::vector<GameObject*>& roots) {
        // One context for every entry: its strings keep their capacity from one field to the next.
        LoadContext ctx;
        ctx.world = &world_;
        ctx.roots = roots;
        std::string prefix;
        const GameObject* prefixObj = nullptr;
        for (auto& p : pending_) {
            ctx.self = p.obj;
            ctx.file = *p.file;
            ctx.errors.clear();
            if (prefixObj != p.obj) {
                prefix = p.obj->path();
                prefixObj = p.obj;
            }
            auto setWhere = [&](const std::string& field) {
                ctx.where.assign(prefix).append("/").append(p.type->name).append(".").append(field);
            };
            // Unknown keys first, then the known ones in registration order (not the file's key
            // order), so a type can rely on e.g. a range being set before a value in it.
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                if (it.key() == "type" || it.key() == "enabled") continue;
                setWhere(it.key());
                const FieldInfo* f = p.type->field(it.key());
                if (!f)
                    ctx.error("unknown field \"" + it.key() + "\"");
                else if (!f->read)
                    ctx.error("field \"" + it.key() + "\" cannot be set from scene data");
            }
            for (const FieldInfo& f : p.type->fields) {
                auto it = p.fields->find(f.name);
                if (it == p.fields->end() || !f.read) continue;
                setWhere(f.name);
                f.read(*p.comp, viewOf(*it), ctx);
            }
            for (auto& e : ctx.errors) errors.push_back(e);
        }
        pending_.clear();
    }

    // Starts the template chain at the file being built (an instantiated template's own path).
    void enterFile(const std::string& file) { templateStack_.assign(1, file); }

  private:
    World& world_;
    std::vector<PendingFields> pending_;
    std::vector<std::string> templateStack_;  // templates being built, outermost first
    int created_ = 0;                         // objects this load has created
    bool stopped_ = false;                    // a limit was passed: build nothing more
};

std::string joinErrors(const std::vector<std::string>& errors) {
    std::string out;
    for (size_t i = 0; i < errors.size(); ++i) {
        if (i) out += "\n";
        out += errors[i];
    }
    return out;
}

GameObject* finishInstance(World& world, Builder& b, std::unique_ptr<GameObject> root,
                           GameObject* resolveParent, GameObject* parent, const Vector3* pos,
                           const Quaternion* rot, const std::string& what) {
    if (!root) {
        log::error("scene: cannot create ", what, ": ", joinErrors(b.errors));
        return nullptr;
    }
    GameObject* raw = root.get();
    raw->setDetachedParentLink(resolveParent);  // lets "../" paths resolve while fields are read
    b.applyFields({});
    raw->setDetachedParentLink(nullptr);
    if (!b.errors.empty()) {
        log::error("scene: cannot create ", what, ": ", joinErrors(b.errors));
        return nullptr;
    }
    if (pos) {
        Transform* pt = parent ? &parent->transform() : nullptr;
        raw->transform().setLocalPosition(pt ? pt->inverseTransformPoint(*pos) : *pos);
    }
    if (rot) {
        Transform* pt = parent ? &parent->transform() : nullptr;
        raw->transform().setLocalRotation(pt ? pt->rotation().inverse() * *rot : *rot);
    }
    return world.attach(std::move(root), parent);
}

}  // namespace

namespace {
bool loadSceneDoc(World& world, const std::shared_ptr<const Json>& doc, const std::string& file,
                  std::string& error) {
    if (!doc->is_object()) {
        error = file + ": expected a scene object { \"name\": ..., \"objects\": [...] }";
        return false;
    }
    std::vector<std::string> errors;
    for (auto it = doc->begin(); it != doc->end(); ++it)
        if (it.key() != "name" && it.key() != "objects")
            errors.push_back(file + ": unknown scene key \"" + it.key() + "\"");
    if (doc->contains("name") && !(*doc)["name"].is_string())
        errors.push_back(file + ": \"name\": expected a string, got " + viewOf((*doc)["name"]).kindText());
    if (!doc->contains("objects") || !(*doc)["objects"].is_array()) {
        error = file + ": expected \"objects\": a list of objects";
        return false;
    }
    Builder b(world);
    std::vector<std::unique_ptr<GameObject>> roots;
    const Json& objs = (*doc)["objects"];
    for (size_t i = 0; i < objs.size(); ++i) {
        auto r = b.build(doc, Json::json_pointer("/objects") / i, file, "", 0);
        if (r) roots.push_back(std::move(r));
    }
    std::vector<GameObject*> raws;
    for (auto& r : roots) raws.push_back(r.get());
    b.applyFields(raws);
    errors.insert(errors.end(), b.errors.begin(), b.errors.end());
    if (!errors.empty()) {
        error = joinErrors(errors);
        return false;  // the half-built tree is dropped; the world keeps its scene
    }
    world.clear();
    world.attachScene(std::move(roots));
    world.notifySceneLoaded();
    return true;
}
}  // namespace

bool SceneLoader::loadScene(World& world, const std::string& file, std::string& error) {
    auto doc = parseFile(file, false, error);
    if (!doc) return false;
    return loadSceneDoc(world, doc, file, error);
}

bool SceneLoader::loadSceneText(World& world, std::string_view text, const std::string& file,
                                std::string& error) {
    auto doc = parseJson(text, error);
    if (!doc) {
        error = file + ": " + error;
        return false;
    }
    return loadSceneDoc(world, std::make_shared<const Json>(std::move(*doc)), file, error);
}

bool loadSceneJson(World& world, const Json& doc, const std::string& file, std::string& error) {
    return loadSceneDoc(world, std::make_shared<const Json>(doc), file, error);
}

namespace {
GameObject* instantiateImpl(World& world, const TemplateRef& tpl, GameObject* parent, const Vector3* pos,
                            const Quaternion* rot) {
    Builder b(world);
    std::string err;
    auto doc = loadTemplate(tpl.path, err);
    if (!doc) {
        log::error("scene: cannot instantiate \"", tpl.path, "\": ", err);
        return nullptr;
    }
    b.enterFile(tpl.path);
    auto root = b.build(doc, Json::json_pointer(), tpl.path, parent ? parent->path() : "", 0);
    return finishInstance(world, b, std::move(root), parent, parent, pos, rot, "\"" + tpl.path + "\"");
}
}  // namespace

GameObject* SceneLoader::instantiate(World& world, const TemplateRef& tpl, GameObject* parent) {
    return instantiateImpl(world, tpl, parent, nullptr, nullptr);
}

GameObject* SceneLoader::instantiate(World& world, const TemplateRef& tpl, const Vector3& position,
                                     const Quaternion& rotation, GameObject* parent) {
    return instantiateImpl(world, tpl, parent, &position, &rotation);
}

namespace {
GameObject* cloneImpl(World& world, const GameObject& original, GameObject* parent, const Vector3* pos,
                      const Quaternion* rot) {
    auto src = std::static_pointer_cast<const SourceInfo>(original.sourceData());
    if (!src) {
        log::error("scene: cannot copy ", original.path(), ": it was not built from scene data");
        return nullptr;
    }
    Builder b(world);
    auto root = b.build(src->doc, src->ptr, src->file, original.parent() ? original.parent()->path() : "", 0);
    if (root) root->setName(original.name());
    // References that leave the copied tree resolve from the original's place, as they did there.
    return finishInstance(world, b, std::move(root), original.parent(), parent, pos, rot, original.path());
}
}  // namespace

GameObject* SceneLoader::clone(World& world, const GameObject& original, GameObject* parent) {
    return cloneImpl(world, original, parent, nullptr, nullptr);
}

GameObject* SceneLoader::clone(World& world, const GameObject& original, const Vector3& position,
                               const Quaternion& rotation, GameObject* parent) {
    return cloneImpl(world, original, parent, &position, &rotation);
}

void FieldCodec<TemplateRef>::read(const FieldValue& v, TemplateRef& out, LoadContext& ctx) {
    if (v.isNull()) {
        out.path.clear();
        return;
    }
    if (!v.isString()) {
        ctx.error(std::string("expected a template path, got ") + v.kindText());
        return;
    }
    std::string err;
    if (!loadTemplate(v.asString(), err)) {
        ctx.error("template \"" + v.asString() + "\": " + err);
        return;
    }
    out.path = v.asString();
}

FieldData FieldCodec<TemplateRef>::write(const TemplateRef& t) {
    return t.path;
}

void SceneLoader::clearTemplateCache() {
    templateCache().clear();
}

}  // namespace engine
