#include "platform/core/World.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace engine {

// Rounds of destroy handling per frame before the rest is left for the next frame.
constexpr int kDestroyRounds = 64;

// ---------------------------------------------------------------- type table

namespace {
struct TypeTable {
    std::unordered_map<std::type_index, int> order;
    std::unordered_map<std::type_index, std::string> name;
};
// Built on first use, so a registration made during static initialization elsewhere finds a
// constructed table. It is shared by all worlds.
TypeTable& types() {
    static TypeTable t;
    return t;
}

// Context of the routine being resumed. Both pointers are null outside a resume, and the clock
// helpers in routine_detail then return 0.
RoutineWait* g_currentWait = nullptr;
World* g_routineWorld = nullptr;

// Sets the routine context for the duration of one resume, restoring the outer one after.
struct RoutineScope {
    RoutineWait* prevWait;
    World* prevWorld;
    // Resumes can nest: a routine body that calls startRoutine() runs the new routine's first part
    // inside its own. Without the saved values the outer routine would carry on with the wrong
    // context.
    RoutineScope(RoutineWait* w, World* world) : prevWait(g_currentWait), prevWorld(g_routineWorld) {
        g_currentWait = w;
        g_routineWorld = world;
    }
    ~RoutineScope() {
        g_currentWait = prevWait;
        g_routineWorld = prevWorld;
    }
};
}  // namespace

namespace routine_detail {
RoutineWait*& currentWait() {
    return g_currentWait;
}

namespace {
constexpr std::size_t kFrameClass = 64, kFrameClasses = 32;  // pooled up to 2 KiB
std::array<void*, kFrameClasses> g_freeFrames{};
}  // namespace

void* allocateFrame(std::size_t size) {
    const std::size_t c = (size + kFrameClass - 1) / kFrameClass;
    if (c == 0 || c > kFrameClasses) return ::operator new(size);
    if (void* block = g_freeFrames[c - 1]) {
        g_freeFrames[c - 1] = *static_cast<void**>(block);
        return block;
    }
    return ::operator new(c* kFrameClass);
}

void freeFrame(void* frame, std::size_t size) noexcept {
    const std::size_t c = (size + kFrameClass - 1) / kFrameClass;
    if (c == 0 || c > kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    *static_cast<void**>(frame) = g_freeFrames[c - 1];
    g_freeFrames[c - 1] = frame;
}
double scaledNow() {
    return g_routineWorld ? g_routineWorld->time().time() : 0.0;
}
double realNow() {
    return g_routineWorld ? g_routineWorld->time().unscaledTime() : 0.0;
}
int64_t frameNow() {
    return g_routineWorld ? g_routineWorld->time().frameCount() : 0;
}
}  // namespace routine_detail

namespace {
// Execution orders by dense component type id, learned from the table on first use, so that
// rebuilding the dispatch list hashes no type names. Emptied whenever an order is set.
std::vector<int>& orderById() {
    static std::vector<int> byId;
    return byId;
}
constexpr int kOrderUnknown = INT_MIN;
}  // namespace

void World::setExecutionOrder(std::type_index type, int order) {
    types().order[type] = order;
    orderById().clear();
}

int World::executionOrderOf(const Component& c) {
    const uint32_t id = c.typeId();
    std::vector<int>& byId = orderById();
    if (id >= byId.size()) byId.resize(id + 1, kOrderUnknown);
    if (byId[id] == kOrderUnknown) byId[id] = executionOrder(std::type_index(typeid(c)));
    return byId[id];
}
int World::executionOrder(std::type_index type) {
    auto it = types().order.find(type);
    return it == types().order.end() ? 0 : it->second;
}
void World::setTypeName(std::type_index type, std::string name) {
    types().name[type] = std::move(name);
}
std::string World::typeName(std::type_index type) {
    auto it = types().name.find(type);
    return it == types().name.end() ? std::string(type.name()) : it->second;
}

// ---------------------------------------------------------------- routines

struct World::RoutineEntry {
    RoutineId id = 0;
    Component* owner = nullptr;
    // Tells whether owner still exists; it has to be tested before owner is dereferenced.
    std::shared_ptr<LifeToken> token;
    Routine top;
    RoutineWait wait;
    // Stopping only sets this flag. The entry stays in routines_ until compactRoutines(), so a
    // routine can stop itself or others while the list is being walked.
    bool dead = false;
    bool running = false;
};

World::World() = default;

World::~World() {
    // Objects go first, while the subsystems that their onDeactivate and onDestroy handlers may
    // call still exist.
    clear();
    systemOrder_.clear();
    systems_.clear();
}

RoutineId World::startRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) return 0;
    if (!owner.gameObject() || !owner.gameObject()->activeInHierarchy() || owner.destroyRequested()) {
        log::warning("routine: [", owner.describe(), "] cannot start a routine on an inactive object");
        return 0;
    }
    std::unique_ptr<RoutineEntry> e;
    if (spareRoutines_.empty()) {
        e = std::make_unique<RoutineEntry>();
    } else {
        e = std::move(spareRoutines_.back());
        spareRoutines_.pop_back();
    }
    e->id = ++nextRoutineId_;
    e->owner = &owner;
    e->token = owner.lifeToken();
    e->top = std::move(routine);
    e->wait.leaf = e->top.handle();
    RoutineEntry* raw = e.get();
    routines_.push_back(std::move(e));
    {
        RoutineScope scope(&raw->wait, this);
        raw->running = true;
        raw->wait.leaf.resume();
        raw->running = false;
    }
    if (raw->top.done()) raw->dead = true;
    return raw->id;
}

void World::stopRoutine(RoutineId id) {
    for (auto& e : routines_)
        if (e->id == id) e->dead = true;
}

void World::stopRoutines(const Component& owner) {
    for (auto& e : routines_)
        if (e->owner == &owner) e->dead = true;
}

int World::activeRoutineCount() const {
    int n = 0;
    for (auto& e : routines_)
        if (!e->dead) ++n;
    return n;
}

void World::resumeRoutines(bool endOfFrame) {
    resumingRoutines_ = true;
    const size_t n = routines_.size();
    const int64_t frame = time_.frameCount();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (e->dead) continue;
        if (!e->token->alive || e->owner->destroyRequested() ||
            !e->owner->gameObject()->activeInHierarchy()) {
            e->dead = true;
            continue;
        }
        RoutineWait& w = e->wait;
        bool due = false;
        if (endOfFrame) {
            due = w.kind == WaitKind::EndOfFrame;
        } else {
            switch (w.kind) {
                case WaitKind::Seconds:
                    due = frame > w.startFrame && time_.time() >= w.until;
                    break;
                case WaitKind::RealSeconds:
                    due = frame > w.startFrame && time_.unscaledTime() >= w.until;
                    break;
                case WaitKind::NextFrame:
                    due = frame > w.startFrame;
                    break;
                case WaitKind::Until:
                    due = frame > w.startFrame && (!w.predicate || w.predicate());
                    break;
                default:
                    break;
            }
        }
        if (!due) continue;
        w.kind = WaitKind::None;
        w.predicate = nullptr;
        {
            RoutineScope scope(&w, this);
            e->running = true;
            w.leaf.resume();
            e->running = false;
        }
        if (e->top.done()) e->dead = true;
    }
    resumingRoutines_ = false;
}

void World::compactRoutines() {
    // Frames of stopped routines are freed here, never while one of them is running.
    for (auto& e : routines_)
        if (e->running) return;
    // The list is compacted first and the frames are freed after, so code run by a frame's
    // destruction sees a whole list. The emptied entries are kept for the next routines.
    size_t kept = 0;
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i]->dead)
            dyingRoutines_.push_back(std::move(routines_[i]));
        else
            routines_[kept++] = std::move(routines_[i]);
    }
    routines_.resize(kept);
    for (auto& e : dyingRoutines_) {
        e->top = Routine{};
        e->token.reset();
        e->owner = nullptr;
        e->wait = RoutineWait{};
        e->dead = false;
        e->running = false;
        spareRoutines_.push_back(std::move(e));
    }
    dyingRoutines_.clear();
}

// ---------------------------------------------------------------- subsystems

void World::addSystem(std::type_index t, std::unique_ptr<Subsystem> s) {
    // A module made inside an action (on first use) joins it.
    if (actionDepth_ > 0) s->actionsBegin();
    systemOrder_.push_back(s.get());
    systems_.emplace(t, std::move(s));
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](Subsystem* a, Subsystem* b) { return a->priority() < b->priority(); });
}

void World::beginActions() {
    if (actionDepth_++ > 0) return;
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->actionsBegin();
}

void World::endActions() {
    if (actionDepth_ == 0 || --actionDepth_ > 0) return;
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->actionsEnd();
}

void World::notifySceneLoaded() {
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->sceneLoaded();
}
void World::notifySceneUnloading() {
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->sceneUnloading();
}

// ---------------------------------------------------------------- tree

namespace {
void setWorldRecursive(GameObject& o, World* w, void (*setter)(GameObject&, World*)) {
    setter(o, w);
    for (const auto& c : o.children()) setWorldRecursive(*c, w, setter);
}
}  // namespace

GameObject* World::createObject(std::string name, GameObject* parent) {
    return attach(std::make_unique<GameObject>(std::move(name)), parent);
}

GameObject* World::attach(std::unique_ptr<GameObject> root, GameObject* parent) {
    GameObject* raw = root.get();
    // World, parent link and owning list are all set before the first callback, so onCreate can
    // already search the scene. Inactive descendants get the world too, since they may be
    // activated later.
    setWorldRecursive(*raw, this, [](GameObject& o, World* w) { o.world_ = w; });
    raw->parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(root));
    else
        roots_.push_back(std::move(root));
    orderDirty_ = true;
    if (raw->activeInHierarchy()) {
        std::vector<Component*> comps;
        collectActive(*raw, comps);
        runCreateActivate(comps);
    }
    return raw;
}

void World::attachScene(std::vector<std::unique_ptr<GameObject>> roots) {
    const ActionScope action(*this);
    std::vector<GameObject*> raws;
    for (auto& r : roots) {
        setWorldRecursive(*r, this, [](GameObject& o, World* w) { o.world_ = w; });
        r->parent_ = nullptr;
        raws.push_back(r.get());
        roots_.push_back(std::move(r));
    }
    orderDirty_ = true;
    std::vector<Component*> comps;
    for (GameObject* r : raws)
        if (r->activeSelf()) {
            std::vector<Component*> part;
            collectActive(*r, part);
            comps.insert(comps.end(), part.begin(), part.end());
        }
    // One sort across the whole scene: (execution order, pre-order, position on object).
    std::stable_sort(comps.begin(), comps.end(),
                     [](Component* a, Component* b) { return executionOrderOf(*a) < executionOrderOf(*b); });
    runCreateActivate(comps);
    flushStarts();
}

void World::collectActive(GameObject& root, std::vector<Component*>& out) {
    std::vector<Component*> local;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (!o.activeSelf() || o.destroyRequested()) return;
        for (auto& c : o.components_) local.push_back(c.get());
        for (auto& ch : o.children_) walk(*ch);
    };
    if (root.activeInHierarchy()) walk(root);
    std::stable_sort(local.begin(), local.end(),
                     [](Component* a, Component* b) { return executionOrderOf(*a) < executionOrderOf(*b); });
    out.insert(out.end(), local.begin(), local.end());
}

void World::runCreateActivate(std::vector<Component*>& comps) {
    // Earlier calls may destroy or deactivate later entries, so hold them by handle.
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs) {
        Component* c = r.get();
        if (!c || c->destroyRequested_ || !c->gameObject_->activeInHierarchy() ||
            c->gameObject_->destroyRequested())
            continue;
        if (!c->created_) {
            c->created_ = true;
            c->onCreate();
        }
        c = r.get();
        if (!c || c->destroyRequested_ || !c->enabled_ || c->activeState_ ||
            !c->gameObject_->activeInHierarchy())
            continue;
        c->setActiveState(true);
        c->onActivate();
        if (r && !r->started_) pendingStart_.push_back(r);
    }
}

void World::flushStarts() {
    while (!pendingStart_.empty()) {
        // The batch is moved out because onStart can create objects that queue more starts. Those
        // form the next batch, and the outer loop runs until none are left, all within this call.
        auto list = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& r : list) {
            Component* c = r.get();
            // A component switched off and on before its start is queued twice, and started_ drops
            // the second entry. One that is inactive now is dropped too, and is queued again at
            // its next activation.
            if (!c || c->started_ || !c->activeState_ || c->destroyRequested_) continue;
            c->setStarted();
            c->onStart();
        }
    }
}

void World::onObjectActivated(GameObject& obj) {
    if (obj.destroyRequested()) return;
    // The dispatch list holds inactive objects' components too (dispatch skips what is not
    // runnable), so an activation leaves it as it is.
    std::vector<Component*> comps;
    collectActive(obj, comps);
    runCreateActivate(comps);
}

void World::deactivateTree(GameObject& root) {
    // Components of objects that were active in the scene: root and its self-active descendants.
    std::vector<Component*> comps;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        for (auto& c : o.components_) comps.push_back(c.get());
        for (auto& ch : o.children_)
            if (ch->activeSelf()) walk(*ch);
    };
    walk(root);
    std::stable_sort(comps.begin(), comps.end(),
                     [](Component* a, Component* b) { return executionOrderOf(*a) < executionOrderOf(*b); });
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs) {
        Component* c = r.get();
        if (!c) continue;
        stopRoutines(*c);
        if (!c->activeState_) continue;
        c->setActiveState(false);
        c->onDeactivate();
    }
}

void World::onObjectDeactivated(GameObject& obj) {
    deactivateTree(obj);
}

void World::onComponentAdded(Component& c) {
    orderDirty_ = true;
    if (!c.gameObject_->activeInHierarchy() || c.gameObject_->destroyRequested()) return;
    std::vector<Component*> one{&c};
    runCreateActivate(one);
}

void World::onComponentEnabled(Component& c, bool enabled) {
    if (c.destroyRequested_ || !c.gameObject_->activeInHierarchy()) return;
    if (enabled) {
        std::vector<Component*> one{&c};
        runCreateActivate(one);
    } else if (c.activeState_) {
        // Disabling a component leaves its routines running; deactivating its object stops them.
        c.setActiveState(false);
        c.onDeactivate();
    }
}

GameObject* World::find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    // For "A/B/C" first is "A" and "B/C" goes to findChild(). Without a slash, substr takes the
    // whole path. The first live root with a matching name decides the result, even if the rest is
    // not found under it.
    std::string_view first = path.substr(0, slash);
    for (const auto& r : roots_)
        if (r->name() == first && !r->destroyRequested()) {
            if (slash == std::string_view::npos) return r.get();
            return r->findChild(path.substr(slash + 1));
        }
    return nullptr;
}

// Loops by index and reads the size each time, so fn may append children or roots; those added
// behind the current position are visited as well.
void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        fn(o);
        for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
    };
    for (size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i]);
}

GameObject* World::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        // Returning here skips the children too, so an active tagged child under an inactive
        // parent is not found.
        if (!o.activeSelf() || o.destroyRequested()) return false;
        if (o.tag() == tag) {
            found = &o;
            return true;
        }
        for (auto& c : o.children_)
            if (walk(*c)) return true;
        return false;
    };
    for (const auto& r : roots_)
        if (walk(*r)) break;
    return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (!o.activeSelf() || o.destroyRequested()) return;
        if (o.tag() == tag) out.push_back(&o);
        for (auto& c : o.children_) walk(*c);
    };
    for (const auto& r : roots_) walk(*r);
    return out;
}

// ---------------------------------------------------------------- destruction

void World::markDestroyed(GameObject& obj) {
    // With the whole subtree flagged, a later destroy() on a descendant returns early and queues
    // nothing.
    obj.destroyRequested_ = true;
    for (auto& c : obj.components_) c->setDestroyRequested();
    for (auto& ch : obj.children_) markDestroyed(*ch);
}

void World::destroy(GameObject* obj, float delay) {
    if (!obj || obj->destroyRequested_ || obj->world_ != this) return;
    if (delay > 0.0f) {
        // Nothing is flagged yet, so the object keeps running as usual until the delay is over.
        // The due time follows the scaled clock, which stands still at time scale 0.
        delayed_.push_back({Ref<GameObject>(obj), {}, time_.time() + delay});
        return;
    }
    // Calls stop at once, but the object stays whole until the end of the frame.
    markDestroyed(*obj);
    pendingDestroyObjects_.push_back(Ref<GameObject>(obj));
}

void World::destroy(Component* c, float delay) {
    if (!c || c->destroyRequested_ || !c->gameObject_ || c->gameObject_->world_ != this) return;
    if (delay > 0.0f) {
        delayed_.push_back({{}, Ref<Component>(c), time_.time() + delay});
        return;
    }
    c->setDestroyRequested();
    pendingDestroyComponents_.push_back(Ref<Component>(c));
}

void World::destroyNow(GameObject* obj) {
    // onDeactivate for what was active (destroy flags do not block it), then onDestroy for all.
    std::vector<Component*> comps;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        for (auto& c : o.components_) comps.push_back(c.get());
        for (auto& ch : o.children_) walk(*ch);
    };
    walk(*obj);
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs) {
        if (!r) continue;
        stopRoutines(*r);
        if (r->activeState_) {
            r->setActiveState(false);
            r->onDeactivate();
        }
    }
    for (auto& r : refs)
        if (r && r->created_) r->onDestroy();
    compactRoutines();
    std::unique_ptr<GameObject> owned;
    // Searched from the back: clearing a world destroys its last root each time, which is then
    // found at once (a front search made clearing 200 000 roots quadratic).
    auto takeFrom = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->get() == obj) {
                owned = std::move(*it);
                list.erase(std::next(it).base());
                return;
            }
    };
    if (obj->parent_)
        takeFrom(obj->parent_->children_);
    else
        takeFrom(roots_);
    orderDirty_ = true;
    // A pooled instance goes back to its pool, whole, instead of being freed.
    if (owned && owned->recycler_) {
        ObjectRecycler* r = owned->recycler_;
        r->recycle(std::move(owned));
        return;
    }
    owned.reset();
}

void World::processDestroys() {
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        if (time_.time() + 1e-9 >= it->due) {
            if (it->obj) destroy(it->obj.get());
            if (it->comp) destroy(it->comp.get());
            it = delayed_.erase(it);
        } else {
            ++it;
        }
    }
    // onDeactivate / onDestroy handlers may destroy more; loop until nothing is pending.
    for (int guard = 0;
         guard < kDestroyRounds && (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty());
         ++guard) {
        auto objs = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        for (auto& r : objs)
            if (r) destroyNow(r.get());
        auto comps = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c) continue;
            stopRoutines(*c);
            if (c->activeState_) {
                c->setActiveState(false);
                c->onDeactivate();
            }
            if (!r) continue;
            if (c->created_) c->onDestroy();
            compactRoutines();
            auto& list = c->gameObject_->components_;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    list.erase(it);
                    break;
                }
            orderDirty_ = true;
        }
    }
    // Handlers that destroy something new on every round never settle: what is left waits for
    // the next frame, and the loop is a programmer error worth a loud report.
    if (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        log::error("destroy: ", pendingDestroyObjects_.size(), " objects and ",
                   pendingDestroyComponents_.size(), " components still pending after ", kDestroyRounds,
                   " rounds; left for the next frame");
        SD_ASSERT(false, "destroy handlers keep destroying more objects every round");
    }
}

void World::clear() {
    if (roots_.empty() && routines_.empty()) return;
    const ActionScope action(*this);
    notifySceneUnloading();
    for (auto& r : roots_) markDestroyed(*r);
    while (!roots_.empty()) destroyNow(roots_.back().get());
    for (auto& e : routines_) e->dead = true;
    compactRoutines();
    pendingStart_.clear();
    pendingDestroyObjects_.clear();
    pendingDestroyComponents_.clear();
    delayed_.clear();
    ordered_.clear();
    orderDirty_ = true;
}

// ---------------------------------------------------------------- frame loop

void World::collectOrder(GameObject& o) {
    for (auto& c : o.components_)
        orderScratch_.push_back({executionOrderOf(*c), static_cast<uint32_t>(orderScratch_.size()), c.get()});
    for (size_t i = 0; i < o.children_.size(); ++i) collectOrder(*o.children_[i]);
}

void World::rebuildOrder() {
    // (execution order, hierarchy pre-order, position on the object): the pre-order sequence
    // number makes the key total, so an in-place sort keeps the tree's order within an order
    // value and the scratch list is reused from one rebuild to the next.
    orderScratch_.clear();
    for (size_t i = 0; i < roots_.size(); ++i) collectOrder(*roots_[i]);
    std::sort(orderScratch_.begin(), orderScratch_.end(), [](const OrderKey& a, const OrderKey& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    ordered_.clear();
    ordered_.reserve(orderScratch_.size());
    for (auto& k : orderScratch_) ordered_.push_back(k.component);
    orderDirty_ = false;
}

namespace {
template <class F>
inline void dispatchAll(const std::vector<Component*>& list, F&& f) {
    // Raw pointers are enough because destroy() frees nothing before the end of the frame.
    // Components added by f are not in this list until the next rebuild. isRunnable() is asked
    // right before each call, so it sees what earlier calls changed.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->isRunnable()) f(*c);
    }
}
}  // namespace

void World::physicsStep() {
    // From here until the flag is cleared, time() and deltaTime() report the fixed-step clock,
    // also to the onStart calls made below.
    time_.inPhysicsStep_ = true;
    time_.fixedTime_ += time_.fixedDeltaTime_;
    // Repeated in each step, so objects created by the previous step get onStart before this
    // step's onPhysicsStep calls.
    flushStarts();
    if (orderDirty_) rebuildOrder();
    dispatchAll(ordered_, [](Component& c) { c.onPhysicsStep(); });
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->physicsStep(time_.fixedDeltaTime_);
    time_.inPhysicsStep_ = false;
}

void World::tick(float dt) {
    if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;
    const ActionScope action(*this);
    time_.frameCount_++;
    time_.unscaledDeltaTime_ = dt;
    time_.deltaTime_ = dt * time_.timeScale_;
    time_.time_ += time_.deltaTime_;
    time_.unscaledTime_ += dt;

    // 1. pending starts
    flushStarts();

    // 2. fixed steps
    accumulator_ += time_.deltaTime_;
    const double step = time_.fixedDeltaTime_;
    int steps = 0;
    while (accumulator_ + 1e-7 >= step && steps < time_.maxSteps_) {
        physicsStep();
        accumulator_ -= step;
        ++steps;
    }
    // A long hitch drops the steps it could not afford instead of spiralling.
    if (accumulator_ >= step) accumulator_ = std::fmod(accumulator_, step);
    if (accumulator_ < 0.0) accumulator_ = 0.0;

    // 3. input
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->routeInput();

    // 4. frame
    flushStarts();
    if (orderDirty_) rebuildOrder();
    dispatchAll(ordered_, [](Component& c) { c.onFrame(); });
    resumeRoutines(false);
    compactRoutines();
    if (orderDirty_) rebuildOrder();
    dispatchAll(ordered_, [](Component& c) { c.onLateFrame(); });
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->lateUpdate(time_.deltaTime_);

    // 5. render
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->render();

    // 6. end of frame
    resumeRoutines(true);
    processDestroys();
    compactRoutines();
    if (endOfFrameHook_) endOfFrameHook_();
}

}  // namespace engine
