// Base class of every behaviour attached to a GameObject.
//
// Lifecycle, as the engine calls it (World drives all of it):
// - onCreate: once, the first time the object is active in the scene (scene load,
//   instantiation or a later activation), even when the component is disabled.
// - onActivate / onDeactivate: each time the component becomes active / inactive
//   (object activation in the scene, component enable).
// - onStart: once, before the component's first onFrame or onPhysicsStep.
// - Across components the order is (type execution order, hierarchy pre-order,
//   position on the object). A scene load runs onCreate + onActivate for all of
//   its components, then onStart for all of them, before the first frame.
// - Destruction is deferred to the end of the frame: a destroyed component stops
//   receiving calls at once, gets onDeactivate at the end of the frame, then
//   onDestroy, then is gone and every Ref to it reads null.
// - Timed routines started by a component end when its object is deactivated or
//   destroyed (not when only the component is disabled).
#pragma once

#include "platform/core/ComponentType.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <string>

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Enabled, on an object active in the scene, and not destroyed.
    bool isActiveAndEnabled() const;
    bool destroyRequested() const { return destroyRequested_; }
    // Active, started and not destroyed: receives frame and physics-step calls.
    bool isRunnable() const { return runnable_; }
    // Registered type name (from the component registry), or the C++ type name.
    std::string typeName() const;
    // Path of the owning object and this component's type, for messages.
    std::string describe() const;
    // Dense id of this component's concrete type (component_type::idOf).
    uint32_t typeId() const {
        if (typeId_ == 0) typeId_ = component_type::idOf(typeid(*this));
        return typeId_;
    }
    // This component as a T, or null: dynamic_cast's answer, by type id.
    template <class T>
    T* as() {
        return component_type::cast<T>(this, typeId());
    }
    template <class T>
    const T* as() const {
        return component_type::cast<T>(const_cast<Component*>(this), typeId());
    }

    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInParent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;

    // Starts a timed routine owned by this component; it runs at once up to its first wait.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Engine calls (see the banner). Public so the engine's modules can deliver them.
    virtual void onCreate() {}
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onZoneEnter(Collider&) {}
    virtual void onZoneStay(Collider&) {}
    virtual void onZoneExit(Collider&) {}
    virtual void onContactBegin(const Collision&) {}
    virtual void onContactStay(const Collision&) {}
    virtual void onContactEnd(const Collision&) {}
    // Last call before the component is freed (engine modules release their resources here).
    virtual void onDestroy() {}

  private:
    friend class GameObject;
    friend class World;
    friend class InstancePlan;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    void setActiveState(bool a) {
        activeState_ = a;
        refreshRunnable();
    }
    void setStarted() {
        started_ = true;
        refreshRunnable();
    }
    void setDestroyRequested() {
        destroyRequested_ = true;
        refreshRunnable();
    }
    void refreshRunnable() { runnable_ = activeState_ && started_ && !destroyRequested_; }
    bool started_ = false;
    bool activeState_ = false;  // onActivate delivered without a matching onDeactivate
    bool destroyRequested_ = false;
    bool runnable_ = false;        // cached activeState_ && started_ && !destroyRequested_ for dispatch
    mutable uint32_t typeId_ = 0;  // 0 until first asked
};

}  // namespace engine

#include "platform/core/GameObject.h"
