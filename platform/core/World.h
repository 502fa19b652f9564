// The running game: the scene tree, the frame loop, time, random numbers, timed
// routines and the engine modules (subsystems).
//
// One tick() is one frame of length dt (scaled by the time scale):
//  1. pending onStart calls;
//  2. fixed physics steps while the accumulator holds a step (at most
//     maxStepsPerFrame): pending onStart, every onPhysicsStep, then each
//     subsystem's physicsStep (simulation, zone and contact events);
//  3. subsystems route input (UI pointer handlers, clicks);
//  4. pending onStart, onFrame, routines that are due, onLateFrame, subsystem lateUpdate;
//  5. rendering;
//  6. end-of-frame routines, then deferred destruction and a requested scene change.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/Subsystem.h"
#include "platform/core/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- scene tree ---
    // Creates an empty object at the root (or under parent); it is active and in the scene at once.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Puts a detached object tree (built by a loader) into the scene under parent and runs
    // onCreate + onActivate for its active part inside the call.
    GameObject* attach(std::unique_ptr<GameObject> root, GameObject* parent = nullptr);
    // Attaches several trees as one scene load: onCreate + onActivate for all, then onStart for all.
    void attachScene(std::vector<std::unique_ptr<GameObject>> roots);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Object by absolute path "/A/B" (or "A/B"); nullptr when absent.
    GameObject* find(std::string_view path) const;
    // First object active in the scene with the tag, in hierarchy order.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // Calls fn for every object in hierarchy pre-order (inactive ones too).
    void forEachObject(const std::function<void(GameObject&)>& fn) const;

    // Deferred destruction: takes effect at the end of the frame (or of the frame in
    // which 'delay' scaled seconds have passed).
    void destroy(GameObject* obj, float delay = 0.0f);
    void destroy(Component* c, float delay = 0.0f);
    // Tears everything down now (scene change, shutdown).
    void clear();

    // --- frame loop ---
    // One frame; its game code is one action (ActionScope).
    void tick(float dt);
    // Runs pending onStart calls now (the loop does this itself).
    void flushStarts();
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }

    // Runs at step 6 after deferred destruction (the scene manager loads scenes here).
    void setEndOfFrameHook(std::function<void()> fn) { endOfFrameHook_ = std::move(fn); }

    // --- routines ---
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutines(const Component& owner);
    int activeRoutineCount() const;

    // Game code run inside one scope is one action for the modules (Subsystem::actionsBegin,
    // actionsEnd): everything it saves lands together, so a killed process leaves the store
    // before or after it. The World opens one around each frame, scene start-up and teardown;
    // code that runs game code outside those (a scripted call between frames) opens its own.
    // Scopes nest.
    class ActionScope {
      public:
        explicit ActionScope(World& world) : world_(world) { world_.beginActions(); }
        ~ActionScope() { world_.endActions(); }
        ActionScope(const ActionScope&) = delete;
        ActionScope& operator=(const ActionScope&) = delete;

      private:
        World& world_;
    };

    // --- subsystems ---
    template <class S>
    S& system() {
        auto it = systems_.find(std::type_index(typeid(S)));
        if (it != systems_.end()) return static_cast<S&>(*it->second);
        auto s = std::make_unique<S>(*this);
        S& ref = *s;
        addSystem(std::type_index(typeid(S)), std::move(s));
        return ref;
    }
    template <class S>
    S* findSystem() const {
        auto it = systems_.find(std::type_index(typeid(S)));
        return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
    }
    void notifySceneLoaded();
    void notifySceneUnloading();

    // --- execution order ---
    // Per-type execution order (lower runs earlier); types not set run at 0.
    static void setExecutionOrder(std::type_index type, int order);
    static int executionOrder(std::type_index type);
    // The execution order of a component's concrete type (the same answer, by type id).
    static int executionOrderOf(const Component& c);
    // Registered name of a component type (the C++ name until one is registered).
    static void setTypeName(std::type_index type, std::string name);
    static std::string typeName(std::type_index type);

    // --- used by GameObject and Component ---
    void onObjectActivated(GameObject& obj);
    void onObjectDeactivated(GameObject& obj);
    void onComponentAdded(Component& c);
    void onComponentEnabled(Component& c, bool enabled);
    void markOrderDirty() { orderDirty_ = true; }

  private:
    friend class GameObject;
    struct RoutineEntry;
    void addSystem(std::type_index t, std::unique_ptr<Subsystem> s);
    void beginActions();
    void endActions();
    void collectActive(GameObject& root, std::vector<Component*>& out);
    void runCreateActivate(std::vector<Component*>& comps);
    void deactivateTree(GameObject& root);
    void rebuildOrder();
    void collectOrder(GameObject& o);
    void physicsStep();
    void resumeRoutines(bool endOfFrame);
    void processDestroys();
    void destroyNow(GameObject* obj);
    void markDestroyed(GameObject& obj);
    void compactRoutines();

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> ordered_;
    struct OrderKey {
        int order;
        uint32_t seq;  // hierarchy pre-order, position on the object
        Component* component;
    };
    std::vector<OrderKey> orderScratch_;  // rebuildOrder's working list, kept for its capacity
    bool orderDirty_ = true;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<GameObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    struct Delayed {
        Ref<GameObject> obj;
        Ref<Component> comp;
        double due;
    };
    std::vector<Delayed> delayed_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<std::unique_ptr<RoutineEntry>> spareRoutines_;  // emptied entries for reuse
    std::vector<std::unique_ptr<RoutineEntry>> dyingRoutines_;  // being emptied by compactRoutines
    RoutineId nextRoutineId_ = 0;
    bool resumingRoutines_ = false;
    Time time_;
    double accumulator_ = 0.0;
    Random random_;
    std::unordered_map<std::type_index, std::unique_ptr<Subsystem>> systems_;
    std::vector<Subsystem*> systemOrder_;
    int actionDepth_ = 0;  // open ActionScopes
    std::function<void()> endOfFrameHook_;
};

}  // namespace engine
