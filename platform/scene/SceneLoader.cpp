#include "platform/scene/SceneLoader.h"

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/scene/Content.h"
#include "platform/scene/InstancePool.h"
#include "platform/scene/JsonParse.h"
#include "platform/scene/JsonView.h"
#include "platform/scene/Registry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

using Json = nlohmann::json;

namespace {

// Where an object came from, so it can be built again (clones).
struct SourceInfo {
    // Shared ownership keeps the parsed document alive for as long as an object built from it may
    // be cloned, even after the template cache is cleared.
    std::shared_ptr<const Json> doc;
    Json::json_pointer ptr;
    std::string file;
};

// Keyed by the path text as written, so two spellings of one file are parsed and held separately.
// An entry stays until clearTemplateCache, and edits on disk go unseen until then.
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
    // Reached when the path does not resolve inside the content folder or the file there could not
    // be read; the path is then tried as given on disk.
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

}  // namespace

// The record of how one pooled instance was built, replayed onto the same tree when the
// instance is reused (see InstancePool.h). Pointers into the tree are valid while the tree
// has the shape the record describes, which reset() checks before it touches anything.
class InstancePlan : public ObjectRecycler {
  public:
    struct Object {
        GameObject* obj = nullptr;
        std::string name;                                              // as the build left it
        std::vector<std::pair<const Json*, const std::string*>> keys;  // descriptions it took keys from
        std::vector<const ComponentType*> slots;                       // its components' types, in order
        std::vector<GameObject*> children;
        std::vector<std::unique_ptr<Component>> next;  // the components being swapped in (kept for capacity)
    };
    struct Entry {  // one component entry's fields
        size_t object;
        size_t slot;
        const ComponentType* type;
        const Json* fields;
        const std::string* file;
    };

    InstancePool* pool = nullptr;
    std::string path;             // the template
    std::string what;             // the template for messages
    std::vector<Object> objects;  // in build order (pre-order), the root first
    std::vector<Entry> entries;
    std::vector<std::shared_ptr<const Json>> docs;  // keeps the descriptions alive
    std::unique_ptr<GameObject> parked;
    bool complete = false;  // the record covers the whole tree

    void recycle(std::unique_ptr<GameObject> root) override { pool->park(*this, std::move(root)); }
    void dropped(GameObject&) override { pool->retire(*this); }

    // Turns a destroyed instance back into an unattached tree of newly constructed components
    // as its build left it; false (and nothing changed) when the tree no longer has its shape.
    bool reset(GameObject& root);
    // Reads the template's keys and fields into the parked tree and attaches it.
    GameObject* replay(World& world, GameObject* parent, const Vector3* pos, const Quaternion* rot);
    // Completes the record after a successful build of 'root' (before it is attached).
    void seal(const std::vector<PendingFields>& pending);
};

namespace {

// A key that build handles must also be listed here, or build reports it as unknown.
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

        for (auto it = desc.begin(); it != desc.end(); ++it)
            if (!objectKeys().count(it.key()))
                errors.push_back(file + ": " + objPath + ": unknown object key \"" + it.key() + "\"");
        applyObjectKeys(*obj, desc, file, objPath);
        if (plan_) record(obj.get(), desc, file, doc);

        if (desc.contains("components")) {
            const Json& comps = desc["components"];
            if (!comps.is_array()) {
                errors.push_back(file + ": " + objPath + ".components: expected a list");
            } else {
                // On a template instance, the template's components by type, in order, and how many
                // of each the entries have taken: the k-th entry of a type overrides the k-th
                // component of that type (one pass, where a search per entry was cubic).
                std::unordered_map<std::type_index, std::pair<std::vector<Component*>, size_t>> own;
                if (desc.contains("template"))
                    for (const auto& existing : obj->components())
                        own[std::type_index(typeid(*existing))].first.push_back(existing.get());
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
                    if (auto o = own.find(type->type);
                        o != own.end() && o->second.second < o->second.first.size())
                        target = o->second.first[o->second.second++];
                    if (!target) target = obj->addComponent(type->create());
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

    // The object's own keys of one description: tag, layer, active, position, rotation, scale.
    void applyObjectKeys(GameObject& obj, const Json& desc, const std::string& file,
                         const std::string& objPath) {
        LoadContext& ctx = keysCtx_;
        ctx.file = file;
        ctx.errors.clear();
        auto readInto = [&](const char* key, auto& value) {
            auto it = desc.find(key);
            if (it == desc.end()) return false;
            ctx.where.assign(objPath).append(".").append(key);
            size_t before = ctx.errors.size();
            FieldCodec<std::decay_t<decltype(value)>>::read(viewOf(*it), value, ctx);
            return ctx.errors.size() == before;
        };
        std::string& tag = tagScratch_;
        tag.clear();
        if (readInto("tag", tag)) obj.setTag(tag);
        if (auto lit = desc.find("layer"); lit != desc.end()) {
            const Json& l = *lit;
            if (auto idx = l.is_number_integer() ? viewOf(l).integerIn(0, 31) : std::nullopt)
                obj.setLayer(static_cast<int>(*idx));
            else if (l.is_string() && layers::indexOf(l.get_ref<const std::string&>()) >= 0)
                obj.setLayer(layers::indexOf(l.get_ref<const std::string&>()));
            else
                errors.push_back(file + ": " + objPath + ".layer: unknown layer " + l.dump());
        }
        bool active = true;
        if (readInto("active", active)) obj.setActive(active);
        Vector3 v;
        Quaternion q;
        if (readInto("position", v)) obj.transform().setLocalPosition(v);
        if (readInto("rotation", q)) obj.transform().setLocalRotation(q);
        if (readInto("scale", v)) obj.transform().setLocalScale(v);
        for (auto& e : ctx.errors) errors.push_back(e);
    }

    // Builds with a record of the build into 'plan' (see InstancePool).
    void recordInto(InstancePlan* plan) { plan_ = plan; }
    const std::vector<PendingFields>& pending() const { return pending_; }
    void addPending(const PendingFields& p) { pending_.push_back(p); }
    void reservePending(size_t n) { pending_.reserve(n); }

    void applyFields(const std::vector<GameObject*>& roots) {
        // One context for every entry: its strings keep their capacity from one field to the next.
        LoadContext ctx;
        ctx.world = &world_;
        ctx.roots = roots;
        for (auto& p : pending_) {
            ctx.self = p.obj;
            ctx.file = *p.file;
            ctx.errors.clear();
            // The object's path written straight into the message text: no string per object.
            auto setWhere = [&](const std::string& field) {
                ctx.where.clear();
                p.obj->appendPath(ctx.where);
                ctx.where.append("/").append(p.type->name).append(".").append(field);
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
            auto readAs = [&](const FieldInfo& f, const std::string& name) {
                auto it = p.fields->find(name);
                if (it == p.fields->end()) return;
                setWhere(name);
                f.read(*p.comp, viewOf(*it), ctx);
            };
            for (const FieldInfo& f : p.type->fields) {
                if (!f.read) continue;
                readAs(f, f.name);
                for (const std::string& a : f.aliases) readAs(f, a);
            }
            for (auto& e : ctx.errors) errors.push_back(e);
        }
        pending_.clear();
    }

    // Starts the template chain at the file being built (an instantiated template's own path).
    void enterFile(const std::string& file) { templateStack_.assign(1, file); }

  private:
    void record(GameObject* obj, const Json& desc, const std::string& file,
                const std::shared_ptr<const Json>& doc);

    World& world_;
    InstancePlan* plan_ = nullptr;
    LoadContext keysCtx_;
    std::string tagScratch_;
    std::vector<PendingFields> pending_;
    std::vector<std::string> templateStack_;  // templates being built, outermost first
    int created_ = 0;                         // objects this load has created
    bool stopped_ = false;                    // a limit was passed: build nothing more
};

void Builder::record(GameObject* obj, const Json& desc, const std::string& file,
                     const std::shared_ptr<const Json>& doc) {
    if (std::find(plan_->docs.begin(), plan_->docs.end(), doc) == plan_->docs.end())
        plan_->docs.push_back(doc);
    // A template's root takes the keys of its template and then those of the entry that includes it.
    for (auto it = plan_->objects.rbegin(); it != plan_->objects.rend(); ++it)
        if (it->obj == obj) {
            it->keys.emplace_back(&desc, &file);
            return;
        }
    InstancePlan::Object o;
    o.obj = obj;
    o.keys.emplace_back(&desc, &file);
    plan_->objects.push_back(std::move(o));
}

// One line per error: names and paths in an error are escaped, so only the separators are newlines.
std::string joinErrors(const std::vector<std::string>& errors) {
    std::string out;
    for (size_t i = 0; i < errors.size(); ++i) {
        if (i) out += "\n";
        out += log::escapeControl(errors[i]);
    }
    return out;
}

GameObject* finishInstance(World& world, Builder& b, std::unique_ptr<GameObject> root,
                           GameObject* resolveParent, GameObject* parent, const Vector3* pos,
                           const Quaternion* rot, const std::string& what) {
    if (!root) {
        log::errorPerLine(log::concat("scene: cannot create ", what, ": "), joinErrors(b.errors));
        return nullptr;
    }
    GameObject* raw = root.get();
    raw->setDetachedParentLink(resolveParent);  // lets "../" paths resolve while fields are read
    b.applyFields({});
    raw->setDetachedParentLink(nullptr);
    if (!b.errors.empty()) {
        log::errorPerLine(log::concat("scene: cannot create ", what, ": "), joinErrors(b.errors));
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
        error = log::escapeControl(file + ": expected a scene object { \"name\": ..., \"objects\": [...] }");
        return false;
    }
    std::vector<std::string> errors;
    for (auto it = doc->begin(); it != doc->end(); ++it)
        if (it.key() != "name" && it.key() != "objects")
            errors.push_back(file + ": unknown scene key \"" + it.key() + "\"");
    if (doc->contains("name") && !(*doc)["name"].is_string())
        errors.push_back(file + ": \"name\": expected a string, got " + viewOf((*doc)["name"]).kindText());
    if (!doc->contains("objects") || !(*doc)["objects"].is_array()) {
        error = log::escapeControl(file + ": expected \"objects\": a list of objects");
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
    if (!doc) {
        error = log::escapeControl(error);  // one line, as each line of a list of errors
        return false;
    }
    return loadSceneDoc(world, doc, file, error);
}

bool SceneLoader::loadSceneText(World& world, std::string_view text, const std::string& file,
                                std::string& error) {
    auto doc = parseJson(text, error);
    if (!doc) {
        error = log::escapeControl(file + ": " + error);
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
    // The parent's path only prefixes messages here; the link to the parent is made in
    // finishInstance.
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
// Builds the copy afresh from the original's JSON, not from its live state: field values changed
// since loading and children added at run time are not carried over.
GameObject* cloneImpl(World& world, const GameObject& original, GameObject* parent, const Vector3* pos,
                      const Quaternion* rot) {
    // The cast is unchecked and relies on source data being the SourceInfo that build stores.
    auto src = std::static_pointer_cast<const SourceInfo>(original.sourceData());
    if (!src) {
        log::error("scene: cannot copy ", original.path(), ": it was not built from scene data");
        return nullptr;
    }
    Builder b(world);
    // Starts at the original's own node, so just that subtree is built, with depth and object
    // count starting again from zero.
    auto root = b.build(src->doc, src->ptr, src->file, original.parent() ? original.parent()->path() : "", 0);
    // The name is the one thing taken from the live original, which may have been renamed since it
    // was built.
    if (root) root->setName(original.name());
    // References that leave the copied tree resolve from the original's place, as they did there.
    return finishInstance(world, b, std::move(root), original.parent(), parent, pos, rot, original.path());
}
}  // namespace

// The copy does not inherit the original's parent; it goes under the parent given here.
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

bool SceneLoader::reloadScene(World& world, const std::string& file, std::string& error) {
    // The old templates stay alive until the old scene is gone: kept instances and messages
    // point into them. Moving the map keeps its entries where they are.
    auto old = std::move(templateCache());
    templateCache().clear();
    if (loadScene(world, file, error)) return true;
    templateCache() = std::move(old);
    return false;
}

// ---------------------------------------------------------------- instance pool
// The pool lives beside the loader: it replays the builder's record of an instance.

namespace {
size_t countObjects(const GameObject& o) {
    size_t n = 1;
    for (const auto& c : o.children()) n += countObjects(*c);
    return n;
}

void warmTypes(const GameObject& o) {
    for (const auto& c : o.components()) World::executionOrderOf(*c);
    for (const auto& ch : o.children()) warmTypes(*ch);
}

GameObject* instantiatePlanned(World& world, InstancePlan& plan, GameObject* parent, const Vector3* pos,
                               const Quaternion* rot) {
    Builder b(world);
    std::string err;
    auto doc = loadTemplate(plan.path, err);
    if (!doc) {
        log::error("scene: cannot instantiate ", plan.what, ": ", err);
        return nullptr;
    }
    b.enterFile(plan.path);
    b.recordInto(&plan);
    auto root = b.build(doc, Json::json_pointer(), plan.path, parent ? parent->path() : "", 0);
    if (root && b.errors.empty()) plan.seal(b.pending());
    GameObject* g = finishInstance(world, b, std::move(root), parent, parent, pos, rot, plan.what);
    if (g) g->setRecycler(&plan);
    return g;
}
}  // namespace

void InstancePlan::seal(const std::vector<PendingFields>& pending) {
    const ComponentRegistry& registry = ComponentRegistry::instance();
    for (auto& o : objects) {
        o.name = o.obj->name();
        for (const auto& c : o.obj->components()) {
            const ComponentType* t = registry.typeOf(*c);
            if (!t) return;  // a component the registry cannot build again: not reusable
            o.slots.push_back(t);
        }
        for (const auto& ch : o.obj->children()) o.children.push_back(ch.get());
    }
    if (objects.empty() || countObjects(*objects[0].obj) != objects.size()) return;
    for (const auto& p : pending) {
        size_t object = 0;
        while (object < objects.size() && objects[object].obj != p.obj) ++object;
        if (object == objects.size()) return;
        const auto& comps = p.obj->components();
        size_t slot = 0;
        while (slot < comps.size() && comps[slot].get() != p.comp) ++slot;
        if (slot == comps.size()) return;
        entries.push_back({object, slot, p.type, p.fields, p.file});
    }
    complete = true;
}

bool InstancePlan::reset(GameObject& root) {
    if (!complete || objects.empty() || objects[0].obj != &root) return false;
    // The whole shape first, changing nothing: every object's children exactly as built, its
    // components the built ones in order, some perhaps removed (those are built anew), none
    // added. Objects come in pre-order, so each one is known to be alive before it is read.
    for (const auto& o : objects) {
        const GameObject& g = *o.obj;
        if (g.children_.size() != o.children.size()) return false;
        for (size_t i = 0; i < o.children.size(); ++i)
            if (g.children_[i].get() != o.children[i]) return false;
        size_t kept = 0;
        for (const ComponentType* t : o.slots)
            if (kept < g.components_.size() && std::type_index(typeid(*g.components_[kept])) == t->type)
                ++kept;
        if (kept != g.components_.size()) return false;
    }
    for (auto& o : objects) {
        GameObject& g = *o.obj;
        // The destroyed instance's components are freed here, as they would be with their object,
        // and newly constructed ones of the same types take their places.
        g.components_.swap(o.next);
        o.next.clear();
        for (const ComponentType* t : o.slots) {
            std::unique_ptr<Component> c = t->create();
            c->gameObject_ = &g;
            g.components_.push_back(std::move(c));
        }
        g.renewLifeToken();
        g.destroyRequested_ = false;
        g.world_ = nullptr;
        g.name_ = o.name;
        g.tag_ = "Untagged";
        g.layer_ = 0;
        g.activeSelf_ = true;
        g.transform_.setLocalPosition(Vector3::zero());
        g.transform_.setLocalRotation(Quaternion::identity());
        g.transform_.setLocalScale(Vector3::one());
    }
    root.parent_ = nullptr;
    return true;
}

GameObject* InstancePlan::replay(World& world, GameObject* parent, const Vector3* pos,
                                 const Quaternion* rot) {
    std::unique_ptr<GameObject> root = std::move(parked);
    root->setRecycler(nullptr);  // a failed replay frees it like any object
    Builder b(world);
    b.reservePending(entries.size());
    for (auto& o : objects)
        for (const auto& [desc, file] : o.keys) b.applyObjectKeys(*o.obj, *desc, *file, o.name);
    for (const auto& e : entries) {
        GameObject* g = objects[e.object].obj;
        Component* c = g->components_[e.slot].get();
        if (auto en = e.fields->find("enabled"); en != e.fields->end() && en->is_boolean())
            c->setEnabled(en->get<bool>());
        b.addPending({g, c, e.type, e.fields, nullptr, e.file});
    }
    if (!b.errors.empty()) {
        log::errorPerLine(log::concat("scene: cannot reuse an instance of ", what, ": "),
                          joinErrors(b.errors));
        return nullptr;
    }
    GameObject* g = finishInstance(world, b, std::move(root), parent, parent, pos, rot, what);
    if (g) g->setRecycler(this);
    return g;
}

InstancePool::InstancePool(World& world) : Subsystem(world) {}

InstancePool::~InstancePool() {
    freeParked();
    // Instances still in a scene are freed with it later, as ordinary objects.
    for (auto& p : plans_)
        if (!p->objects.empty()) p->objects[0].obj->setRecycler(nullptr);
}

GameObject* InstancePool::instantiate(const TemplateRef& tpl, GameObject* parent) {
    return take(tpl, parent, nullptr, nullptr);
}

GameObject* InstancePool::instantiate(const TemplateRef& tpl, const Vector3& position,
                                      const Quaternion& rotation, GameObject* parent) {
    return take(tpl, parent, &position, &rotation);
}

GameObject* InstancePool::take(const TemplateRef& tpl, GameObject* parent, const Vector3* pos,
                               const Quaternion* rot) {
    if (auto it = parked_.find(tpl.path); it != parked_.end()) {
        while (!it->second.empty()) {
            InstancePlan* p = it->second.back();
            it->second.pop_back();
            if (GameObject* g = p->replay(world(), parent, pos, rot)) {
                ++reused_;
                return g;
            }
            retire(*p);
        }
    }
    auto plan = std::make_unique<InstancePlan>();
    plan->pool = this;
    plan->path = tpl.path;
    plan->what = "\"" + tpl.path + "\"";
    GameObject* g = instantiatePlanned(world(), *plan, parent, pos, rot);
    if (!g) return nullptr;
    plans_.push_back(std::move(plan));
    ++built_;
    return g;
}

void InstancePool::park(InstancePlan& plan, std::unique_ptr<GameObject> root) {
    auto it = parked_.find(plan.path);
    if (it == parked_.end()) it = parked_.emplace(plan.path, std::vector<InstancePlan*>{}).first;
    if (closing_ || static_cast<int>(it->second.size()) >= kMaxParked || !plan.reset(*root)) {
        root->setRecycler(nullptr);
        root.reset();
        retire(plan);
        return;
    }
    if (it->second.capacity() == 0) it->second.reserve(kMaxParked);
    plan.parked = std::move(root);
    it->second.push_back(&plan);
}

void InstancePool::retire(InstancePlan& plan) {
    if (auto it = parked_.find(plan.path); it != parked_.end()) std::erase(it->second, &plan);
    if (plan.parked) plan.parked->setRecycler(nullptr);
    for (auto it = plans_.begin(); it != plans_.end(); ++it)
        if (it->get() == &plan) {
            plans_.erase(it);
            return;
        }
}

void InstancePool::freeParked() {
    for (auto& [path, list] : parked_) list.clear();
    std::erase_if(plans_, [](const std::unique_ptr<InstancePlan>& p) {
        if (!p->parked) return false;
        p->parked->setRecycler(nullptr);
        return true;
    });
}

void InstancePool::sceneUnloading() {
    closing_ = true;
    freeParked();
}

bool InstancePool::reserve(const TemplateRef& tpl, int count) {
    auto it = parked_.find(tpl.path);
    if (it == parked_.end()) it = parked_.emplace(tpl.path, std::vector<InstancePlan*>{}).first;
    if (it->second.capacity() == 0) it->second.reserve(kMaxParked);
    count = std::min(count, kMaxParked);
    while (static_cast<int>(it->second.size()) < count) {
        auto plan = std::make_unique<InstancePlan>();
        plan->pool = this;
        plan->path = tpl.path;
        plan->what = "\"" + tpl.path + "\"";
        Builder b(world());
        std::string err;
        auto doc = loadTemplate(plan->path, err);
        if (!doc) {
            log::error("scene: cannot instantiate ", plan->what, ": ", err);
            return false;
        }
        b.enterFile(plan->path);
        b.recordInto(plan.get());
        auto root = b.build(doc, Json::json_pointer(), plan->path, "", 0);
        if (!root || !b.errors.empty()) {
            log::errorPerLine(log::concat("scene: cannot create ", plan->what, ": "), joinErrors(b.errors));
            return false;
        }
        plan->seal(b.pending());
        // Its fields are read once now, so that what the codecs keep (meshes) and the type ids and
        // execution orders of its components are ready; they are read again when it is first
        // used, into newly constructed components, as for every kept instance.
        b.applyFields({});
        if (!b.errors.empty()) {
            log::errorPerLine(log::concat("scene: cannot create ", plan->what, ": "), joinErrors(b.errors));
            return false;
        }
        warmTypes(*root);
        if (!plan->reset(*root)) return false;
        root->setRecycler(plan.get());
        plan->parked = std::move(root);
        it->second.push_back(plan.get());
        plans_.push_back(std::move(plan));
        ++built_;
    }
    return true;
}

int InstancePool::parked(const TemplateRef& tpl) const {
    auto it = parked_.find(tpl.path);
    return it == parked_.end() ? 0 : static_cast<int>(it->second.size());
}

}  // namespace engine
