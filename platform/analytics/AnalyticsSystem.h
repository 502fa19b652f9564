// Holds the analytics client for the World and delivers its callbacks once per
// frame. The local client is used unless another one is installed (tests, or a
// hosted service's client). Its remote-configuration values come from
// content/remote_config.json when that file exists.
#pragma once

#include "platform/analytics/AnalyticsSdk.h"
#include "platform/core/Subsystem.h"

#include <memory>
#include <string>

namespace engine {

class AnalyticsSystem : public Subsystem {
  public:
    explicit AnalyticsSystem(World& world);
    ~AnalyticsSystem() override;

    analytics::AnalyticsSdk& sdk() { return *sdk_; }
    void install(std::unique_ptr<analytics::AnalyticsSdk> sdk) { sdk_ = std::move(sdk); }
    void lateUpdate(float dt) override;
    // The scene that registered the client's listeners goes: they go with it.
    void sceneUnloading() override;

    // The service's API key: $SCRAPDASH_ANALYTICS_KEY, else "analytics.apiKey" of the build
    // list, else the built-in default.
    static std::string apiKey(const World& world);

  private:
    std::unique_ptr<analytics::AnalyticsSdk> sdk_;
};

}  // namespace engine
