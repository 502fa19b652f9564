#include "app/StartScreenDemo.h"

#include "app/autoplay/Driver.h"
#include "game/shell/ShellSession.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/SceneManager.h"

namespace app {

using Request = game::ShellSession::DemoRequest;

StartScreenDemo::StartScreenDemo(engine::World& world, bool enabled, unsigned seed)
    : world_(world), seed_(seed) {
    world_.system<game::ShellSession>().demoAvailable = enabled;
}

StartScreenDemo::~StartScreenDemo() {
    // A run that ends inside the demo: the demo's level goes on the demo's store, then the
    // player's store comes back to close as it was.
    if (!driver_) return;
    world_.clear();
    world_.system<engine::PrefsSystem>().swap(parked_);
}

void StartScreenDemo::beforeInput() {
    auto& session = world_.system<game::ShellSession>();
    const Request r = session.demoRequest;
    session.demoRequest = Request::None;
    if (r == Request::Start && !driver_) start();
    if (r == Request::Stop && driver_) stop();
}

void StartScreenDemo::drive() {
    if (driver_) driver_->beforeFrame(world_);
}

void StartScreenDemo::start() {
    auto& session = world_.system<game::ShellSession>();
    auto& scenes = world_.system<engine::SceneManager>();
    scene_ = scenes.activeSceneIndex();
    if (scene_ < 0) {
        engine::log::warning("shell: no demo: the running scene is not in the build list");
        session.demoAvailable = false;
        return;
    }
    // The player's level leaves first, so whatever it writes on its way out is the player's.
    world_.clear();
    auto& store = world_.system<engine::PrefsSystem>();
    parked_.openInMemory();
    store.swap(parked_);
    // The demo plays from a fresh start, with the player's settings.
    session.settings.write(store);
    session.demoRunning = true;
    driver_ = std::make_unique<autoplay::Driver>(seed_);
    driver_->playUnderOverlay();
    std::string error;
    if (!scenes.loadNow(scene_, error)) {
        engine::log::errorPerLine("shell: the demo cannot load its level: ", error);
        stop();
        session.demoAvailable = false;
        return;
    }
    engine::log::info("shell: demo: the autoplay driver plays \"", scenes.activeSceneName(),
                      "\" on a throw-away store");
}

void StartScreenDemo::stop() {
    auto& session = world_.system<game::ShellSession>();
    driver_.reset();
    world_.clear();
    world_.system<engine::PrefsSystem>().swap(parked_);
    parked_.close();
    session.demoRunning = false;
    std::string error;
    if (!world_.system<engine::SceneManager>().loadNow(scene_, error))
        engine::log::errorPerLine("shell: the level cannot be reloaded after the demo: ", error);
    else
        engine::log::info("shell: demo over: the level is back on the player's store");
}

}  // namespace app
