// Starts the analytics session when its scene starts and sends the game's fixed
// user settings and events; the listeners only write log lines.
#pragma once

#include "platform/analytics/AnalyticsSdk.h"
#include "platform/core/Component.h"

#include <string>

namespace game {

class VanticManager : public engine::Component {
  public:
    VanticManager();
    // The service's API key, read from the build's setting when the component is made.
    const std::string& ApiKey() const { return apiKey; }
    void onStart() override;

  private:
    std::string apiKey;
};

class MyConfigListener : public engine::analytics::ConfigListener {
  public:
    explicit MyConfigListener(engine::analytics::AnalyticsSdk& sdk) : sdk_(sdk) {}
    void onFetchSuccess() override;
    void onFetchNoChange() override;
    void onFetchError(bool isRetrying) override;
    void onActivateComplete(bool isCache) override;
    // Logs the remote welcome message (or "Welcome!").
    void complete();

  private:
    engine::analytics::AnalyticsSdk& sdk_;
};

class MyPublisherSegmentationListener : public engine::analytics::SegmentationListener {
  public:
    void onFetched(const std::map<std::string, std::string>& segments) override;
};

class MyMessagingListener : public engine::analytics::MessagingListener {
  public:
    bool onNotificationReceived(const engine::analytics::Notification& n) override;
    bool onNotificationClicked(const engine::analytics::Notification& n) override;
    void onNotificationCancelled(const engine::analytics::Notification& n) override;
    void onTokenRefresh(const std::string& token) override;
    void onNonVanticNotificationReceived() override;
};

}  // namespace game
