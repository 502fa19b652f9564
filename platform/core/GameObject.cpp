#include "platform/core/GameObject.h"

#include "platform/core/World.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    if (recycler_) recycler_->dropped(*this);
    // Children and components go first, while this object is still whole.
    children_.clear();
    components_.clear();
}

// Walks the parent chain on every call; nothing is cached, so toggling or moving an ancestor needs
// no update below it.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    // Under an inactive parent both readings are false, so the flag is stored without a
    // notification.
    bool now = activeInHierarchy();
    if (!world_) return;
    if (!was && now) world_->onObjectActivated(*this);
    if (was && !now) world_->onObjectDeactivated(*this);
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

int GameObject::siblingIndex() const {
    if (!parent_) {
        if (!world_) return 0;
        const auto& r = world_->roots();
        for (size_t i = 0; i < r.size(); ++i)
            if (r[i].get() == this) return static_cast<int>(i);
        return 0;
    }
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    // Reached when the parent link was set by setDetachedParentLink, which adds no entry to
    // children_.
    return 0;
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    if (newParent && newParent->world_ != world_) return;
    Vector3 pos = transform_.position();
    Quaternion rot = transform_.rotation();
    Vector3 scale = transform_.lossyScale();
    bool was = activeInHierarchy();

    std::unique_ptr<GameObject> self;
    auto takeFrom = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == this) {
                self = std::move(*it);
                list.erase(it);
                return;
            }
    };
    if (parent_)
        takeFrom(parent_->children_);
    else if (world_)
        takeFrom(world_->roots_);
    if (!self) return;  // a detached root is owned by its builder; nothing to move
    parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        world_->roots_.push_back(std::move(self));

    if (worldPositionStays) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        if (parent_) {
            Vector3 ps = parent_->transform_.lossyScale();
            transform_.setLocalScale({ps.x != 0 ? scale.x / ps.x : scale.x,
                                      ps.y != 0 ? scale.y / ps.y : scale.y,
                                      ps.z != 0 ? scale.z / ps.z : scale.z});
        } else {
            transform_.setLocalScale(scale);
        }
    } else {
        transform_.setLocalPosition(transform_.localPosition());
    }
    if (world_) {
        world_->markOrderDirty();
        bool now = activeInHierarchy();
        if (!was && now) world_->onObjectActivated(*this);
        if (was && !now) world_->onObjectDeactivated(*this);
    }
}

GameObject* GameObject::findChild(std::string_view path) {
    GameObject* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == ".") {
            // stays
        } else if (part == "..") {
            cur = cur->parent_;
        } else {
            GameObject* next = nullptr;
            for (const auto& c : cur->children_)
                if (c->name_ == part && !c->destroyRequested_) {
                    next = c.get();
                    break;
                }
            cur = next;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return cur;
}

std::string GameObject::path() const {
    std::string p;
    appendPath(p);
    return p;
}

void GameObject::appendPath(std::string& out) const {
    if (parent_) parent_->appendPath(out);
    out.append("/").append(name_);
}

GameObject* GameObject::adoptDetachedChild(std::unique_ptr<GameObject> child) {
    // The child was passed by value, so a refused one is destroyed on return.
    if (!child || world_ || child->world_) return nullptr;
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

Component* GameObject::addComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (world_) world_->onComponentAdded(*raw);
    return raw;
}

void GameObject::forEachActiveComponent(const std::function<void(Component&)>& fn) {
    if (destroyRequested_ || !activeInHierarchy()) return;
    // Index loop: a handler may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->enabled() && !c->destroyRequested()) fn(*c);
        // fn may have deactivated or marked this object, which skips the rest. Members are read
        // here after the call, so fn must not free the object.
        if (destroyRequested_ || !activeInHierarchy()) return;
    }
}

}  // namespace engine
