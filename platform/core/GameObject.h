// A named node of the scene tree: tag, layer, active flag, transform, ordered
// components and owned children. "Active in the scene" means this object and all
// its ancestors are active. Objects are owned by their parent (roots by the World).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;
class GameObject;
class InstancePlan;

// Takes destroyed object trees instead of letting them be freed (a pool of instances). The
// World hands it a root it destroyed, after every onDeactivate and onDestroy of the tree.
class ObjectRecycler {
  public:
    virtual ~ObjectRecycler() = default;
    virtual void recycle(std::unique_ptr<GameObject> root) = 0;
    // The object is being freed by other means (with its parent, at shutdown).
    virtual void dropped(GameObject& root) = 0;
};

class GameObject : public Object {
  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l < 0 ? 0 : (l > 31 ? 31 : l); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Activates or deactivates the object; lifecycle calls run inside this call.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    // The world the object lives in; nullptr while it is being built by a loader.
    World* world() const { return world_; }
    bool inWorld() const { return world_ != nullptr; }
    bool destroyRequested() const { return destroyRequested_; }

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // Moves the object under 'parent' (nullptr: scene root), at the end of its children.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    GameObject* root();
    // Child by relative path "A/B/C" ("." and ".." allowed); nullptr when absent.
    GameObject* findChild(std::string_view path);
    // "/Root/Child/..." from the scene root.
    std::string path() const;
    // The same appended to 'out' (which keeps its capacity: no temporaries per level).
    void appendPath(std::string& out) const;
    int siblingIndex() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Adds a component; when the object is active in the scene its onCreate and onActivate run now.
    Component* addComponent(std::unique_ptr<Component> c);
    template <class T, class... A>
    T* addComponent(A&&... args) {
        return static_cast<T*>(addComponent(std::make_unique<T>(std::forward<A>(args)...)));
    }
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInParent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    // Calls fn on every component that is enabled, not destroyed and on an active object.
    void forEachActiveComponent(const std::function<void(Component&)>& fn);

    // Opaque data kept by the loader that built the object (used to clone it).
    const std::shared_ptr<const void>& sourceData() const { return sourceData_; }
    void setSourceData(std::shared_ptr<const void> d) { sourceData_ = std::move(d); }

    // For loaders: takes a child tree that is not in any world (both sides detached).
    GameObject* adoptDetachedChild(std::unique_ptr<GameObject> child);
    // For loaders: a detached root's parent link, used only while reading fields so that
    // "../" paths resolve from where the tree will live. No ownership changes.
    void setDetachedParentLink(GameObject* p) {
        if (!world_) parent_ = p;
    }
    // For pools: who takes this object when the World destroys it (nullptr: it is freed).
    void setRecycler(ObjectRecycler* r) { recycler_ = r; }
    ObjectRecycler* recycler() const { return recycler_; }

  private:
    friend class World;
    friend class InstancePlan;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    World* world_ = nullptr;
    GameObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::shared_ptr<const void> sourceData_;
    ObjectRecycler* recycler_ = nullptr;
};

// Lookups still find a component whose destruction is pending until the end of the
// frame, when it is really gone (it no longer gets engine calls meanwhile).
template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = c->template as<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = c->template as<T>()) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy() && inWorld()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (const auto& ch : children_) {
        if (!includeInactive && !ch->activeSelf()) continue;
        if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
        if (!includeInactive && !o.activeSelf()) return;
        for (T* t : o.getComponents<T>()) out.push_back(t);
        for (const auto& ch : o.children_) walk(*ch);
    };
    walk(*this);
    return out;
}

template <class T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}
template <class T>
T* Component::getComponentInParent() const {
    return gameObject_->getComponentInParent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject_->getComponentInChildren<T>(includeInactive);
}

}  // namespace engine
