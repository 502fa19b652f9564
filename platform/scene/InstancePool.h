// Instances of templates that are built and destroyed often (coins, popups, pickups), kept
// for reuse instead of being freed and built again from the template's data.
//
//   GameObject* coin = world.system<InstancePool>().instantiate(coinTemplate, at, rotation);
//   ...
//   world.destroy(coin);  // as for any object: at the end of the frame it goes back to the pool
//
// A pooled instance is destroyed like any other (world.destroy, a "Destroy" hook, a delay):
// its components get onDeactivate and onDestroy, every Ref to it or to its components reads
// null, and it leaves the scene. Instead of being freed, its tree is kept: each of its
// components is replaced by a newly constructed one of the same type. The next instantiation
// of the same template reads the template's object keys and fields into that tree again and
// attaches it, so it is indistinguishable from a fresh instance (the same fields, children,
// and onCreate / onActivate / onStart in the same order); it only skips the template's JSON
// walk, the message texts and the allocation of the objects.
//
// An instance whose tree changed in its life (a child added or destroyed, a component added)
// is freed instead; a component that removed itself is built anew. At most kMaxParked
// instances of one template are kept; a scene change frees them all. reserve() builds some
// before they are first needed (when a level starts), so that no payout frame builds one.
// Implemented beside the loader (SceneLoader.cpp), whose record of a build it replays.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Subsystem.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/TemplateRef.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class InstancePlan;

class InstancePool : public Subsystem {
  public:
    static constexpr int kMaxParked = 64;

    explicit InstancePool(World& world);
    ~InstancePool() override;

    // As SceneLoader::instantiate: nullptr (and a logged error) when the template cannot be built.
    GameObject* instantiate(const TemplateRef& tpl, GameObject* parent = nullptr);
    GameObject* instantiate(const TemplateRef& tpl, const Vector3& position, const Quaternion& rotation,
                            GameObject* parent = nullptr);

    // Builds instances of the template, unattached, until 'count' are kept (at most kMaxParked),
    // so that the first ones the level asks for are reused too: a level's spawners call it when
    // they start. False (and a logged error) when the template cannot be built.
    bool reserve(const TemplateRef& tpl, int count);
    // Instances of the template kept for reuse now.
    int parked(const TemplateRef& tpl) const;
    // Instantiations served by a kept instance / built from the template, since the pool began.
    int reused() const { return reused_; }
    int built() const { return built_; }

    void sceneUnloading() override;
    void sceneLoaded() override { closing_ = false; }

  private:
    friend class InstancePlan;
    GameObject* take(const TemplateRef& tpl, GameObject* parent, const Vector3* pos, const Quaternion* rot);
    // Called by a plan whose instance was destroyed: keeps it, or frees it.
    void park(InstancePlan& plan, std::unique_ptr<GameObject> root);
    // Called by a plan whose instance is gone for good: forgets the plan.
    void retire(InstancePlan& plan);
    void freeParked();

    std::vector<std::unique_ptr<InstancePlan>> plans_;
    std::map<std::string, std::vector<InstancePlan*>, std::less<>> parked_;  // by template path
    int reused_ = 0;
    int built_ = 0;
    bool closing_ = false;  // a scene change is under way: destroyed instances are freed
};

}  // namespace engine
