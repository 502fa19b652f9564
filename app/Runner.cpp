#include "app/Runner.h"

#include "app/AudioBridge.h"
#include "app/ContentReload.h"
#include "app/FrameProfile.h"
#include "app/InputScript.h"
#include "app/RenderBridge.h"
#include "app/StartScreenDemo.h"
#include "app/StoreBridge.h"
#include "app/Watch.h"
#include "app/autoplay/Driver.h"
#include "game/registry/AllComponents.h"
#include "game/shell/GameSettings.h"
#include "game/shell/ShellSession.h"
#include "platform/core/HeapCount.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/Content.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/JsonView.h"
#include "platform/scene/SceneManager.h"

#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace app {

namespace {

// This thread's CPU time in ms: on a shared machine it leaves out the time the process
// waited for a core, which the wall time of a frame includes.
double threadCpuMs() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0.0;
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The one-line error of a failed run, its paths and names escaped as the log escapes them.
int fail(const std::string& msg) {
    std::fprintf(stderr, "scrapdash: %s\n", engine::log::escapeControl(msg).c_str());
    return 1;
}

// A load error (one line per problem) is reported as its first line plus a count of the others,
// so the message stays one line.
std::string oneLine(const std::string& error) {
    // The count is of line breaks: "a", "b" and "c" on three lines become "a (and 2 more)".
    size_t nl = error.find('\n');
    if (nl == std::string::npos) return error;
    size_t more = 0;
    for (char c : error)
        if (c == '\n') ++more;
    return error.substr(0, nl) + " (and " + std::to_string(more) + " more)";
}

bool loadStartScene(engine::World& world, engine::SceneManager& scenes, const std::string& scene,
                    std::string& error) {
    if (scene.empty()) {
        if (scenes.sceneCount() == 0) {
            error = "the build list has no scenes";
            return false;
        }
        return scenes.loadNow(0, error);
    }
    int idx = scenes.indexOf(scene);
    if (idx >= 0) return scenes.loadNow(idx, error);
    if (std::filesystem::is_regular_file(scene)) return scenes.loadFileNow(scene, error);
    (void)world;
    error = "no scene \"" + scene + "\" in the build list, and no such file";
    return false;
}

#ifdef __EMSCRIPTEN__
// Hands the page's animation frame to 'frame' and does not return (emscripten unwinds to
// the browser). noexcept, like run(): the stack of the callers stays where it is.
void enterBrowserLoop(void (*frame)()) noexcept {
    emscripten_set_main_loop(frame, 0, 1);
}
#endif

// One run of the game: its set-up from the options, its frames (headless or in a window)
// and the summary at the end. The members are declared in the order the set-up makes them,
// so they are also freed in the reverse of it.
class Run {
  public:
    explicit Run(const Options& o) : o_(o) {}

    // Everything before the first frame: the log, the files, the world, the store, the
    // renderer and the first scene. False with the one-line message of what failed.
    bool setUp(std::string& error);
    // The headless run's frames, --frames of them.
    void headlessFrames();
    // One frame of a window run; false once the run is over (the window closed, --frames reached).
    bool windowFrame();
    // The reports asked for, the trace and sound finished and the autoplay summary printed;
    // the process's exit status.
    int summary();
    long frame() const { return frame_; }

  private:
    void writeTrace(long frame);
    // A scripted call or set between frames is an action of its own, saved whole like a frame's.
    void applyScript(long frame);
    // One frame's tick, measured when asked: its time, its heap allocations and what it drew.
    void tick(float dt);
    void saveScreenshots(long frame);

    const Options& o_;
    std::optional<AudioBridge> audio_;
    std::optional<engine::World> world_;
    InputScript script_;
    std::vector<Watch> watches_;
    std::ofstream trace_;
    std::optional<StartScreenDemo> demo_;
    std::unique_ptr<autoplay::Driver> bot_;
    std::optional<ContentReload> contentReload_;  // --watch-content
    FrameProfile profile_;
    std::string error_;  // a screenshot's or the sound's failure while the frames run
    // Window runs: real frame times, capped so a stall does not explode the physics.
    std::chrono::steady_clock::time_point started_, last_;
    long frame_ = 0;
};

bool Run::setUp(std::string& error) {
    const Options& o = o_;
    // The console shows what a player should see; the log file keeps everything.
    engine::log::setConsoleLevel(o.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
    if (!o.content.empty()) engine::content::setRoot(o.content);
    if (!o.log.empty() && !engine::log::setFile(o.log)) {
        error = "cannot write the log file \"" + o.log + "\"";
        return false;
    }

    if (!o.audioOut.empty() && !o.headless) {
        error = "--audio-out needs --headless (a window run plays its sound)";
        return false;
    }
    game::registerAllComponents();
    audio_.emplace(o.audioOut, o.headless);
    {
        // The recording may not land on a file the run reads or writes; its own file is made
        // now, so a path that cannot be written fails before the first frame.
        const std::string store = o.prefs.empty() ? engine::PrefsStore::defaultPath() : o.prefs;
        std::vector<RunFile> files = {{"the store file", store},
                                      {"the store's log", store + "-wal"},
                                      {"the store's index", store + "-shm"},
                                      {"the store's journal", store + "-journal"},
                                      {"the input script", o.input},
                                      {"the log file", o.log},
                                      {"the trace file", o.trace}};
        if (std::filesystem::is_regular_file(o.scene)) files.push_back({"the scene file", o.scene});
        for (const auto& s : o.screenshots) files.push_back({"a screenshot file", s.file});
        if (!audio_->open(files, engine::content::root(), error)) return false;
    }
    engine::World& world = world_.emplace();
    if (o.seed) world.random().seed(*o.seed);

    auto& scenes = world.system<engine::SceneManager>();
    if (!scenes.loadBuildList(error)) return false;
    world.system<engine::PhysicsWorld>().applySettings(scenes.physics());

    if (!o.input.empty() && !script_.load(o.input, o.dt, error)) return false;

    for (const auto& w : o.watches) {
        Watch watch;
        if (!watch.parse(w, error)) return false;
        watches_.push_back(watch);
    }
    if (!o.trace.empty()) {
        trace_.open(o.trace, std::ios::out | std::ios::trunc);
        if (!trace_) {
            error = "cannot write the trace file \"" + o.trace + "\"";
            return false;
        }
    }

    if (!openStore(world, o.prefs, error)) return false;
    // The player's settings apply from the first frame; a window run opens on the start screen.
    audio_->start(world);
    game::GameSettings::applyStored(world);
    const bool startScreen = (!o.headless || o.startScreen) && !o.autoplay;
    world.system<game::ShellSession>().startScreenWanted = startScreen;
    demo_.emplace(world, startScreen, o.seed.value_or(1));

    const bool window = !o.headless;
    const bool wantRender = window || o.offscreen || o.stats || !o.screenshots.empty();
    if (wantRender && !startRenderer(world, window, o.width, o.height, o.classicShadows, error)) {
        if (window || o.stats || !o.screenshots.empty()) return false;
        engine::log::warning("render: ", error);
    }

    if (!loadStartScene(world, scenes, o.scene, error)) {
        error = oneLine(error);
        return false;
    }

    if (o.autoplay) {
        bot_ = std::make_unique<autoplay::Driver>(o.seed.value_or(1));
        if (o.grindOnly) bot_->grindOnly();
    }
    if (o.stats || o.profile) profile_.reserve(o.frames > 0 ? o.frames : 4096);
    if (o.watchContent) contentReload_.emplace(world);
    started_ = last_ = std::chrono::steady_clock::now();
    return true;
}

void Run::writeTrace(long frame) {
    if (!trace_.is_open() || watches_.empty() || frame % o_.traceEvery != 0) return;
    engine::World& world = *world_;
    nlohmann::json line;
    line["frame"] = frame;
    line["time"] = engine::toJson(engine::FieldCodec<float>::write(static_cast<float>(world.time().time())));
    nlohmann::json values = nlohmann::json::object();
    for (const auto& w : watches_) values[w.text()] = engine::toJson(w.read(world));
    line["values"] = std::move(values);
    trace_ << line.dump() << '\n';
}

void Run::applyScript(long frame) {
    engine::World& world = *world_;
    const engine::World::ActionScope action(world);
    script_.apply(world, frame, world.time().unscaledTime());
}

void Run::tick(float dt) {
    engine::World& world = *world_;
    if (!o_.stats && !o_.profile) {
        world.tick(dt);
        return;
    }
    FrameSample sample;
    const uint64_t allocs = engine::heapAllocations();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuMs();
    world.tick(dt);
    sample.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    sample.cpuMs = threadCpuMs() - cpuStart;
    sample.allocations = engine::heapAllocations() - allocs;
    if (o_.stats) readRenderStats(world, sample);
    profile_.add(sample);
}

void Run::saveScreenshots(long frame) {
    for (const auto& s : o_.screenshots)
        if (s.frame == frame && !saveScreenshot(*world_, s.file, error_))
            engine::log::error("screenshot: ", error_);
}

void Run::headlessFrames() {
    engine::World& world = *world_;
    // Headless runs draw every frame only when asked to (--offscreen, --stats); otherwise
    // just the frames whose screenshots are saved.
    const bool drawAll = o_.offscreen || o_.stats;
    auto saved = [&](long frame) {
        for (const auto& s : o_.screenshots)
            if (s.frame == frame) return true;
        return false;
    };
    for (long frame = 1; frame <= o_.frames; ++frame) {
        demo_->beforeInput();
        applyScript(frame);
        if (bot_) bot_->beforeFrame(world);
        demo_->drive();
        const bool draw = drawAll || saved(frame);
        setDrawing(world, draw);
        tick(o_.dt);
        audio_->afterFrame(o_.dt);
        if (!draw) syncUiView(world);
        writeTrace(frame);
        saveScreenshots(frame);
    }
}

bool Run::windowFrame() {
    engine::World& world = *world_;
    if (!pumpWindow(world)) return false;
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    if (dt > 0.1f) dt = 0.1f;
    ++frame_;
    // A reload, like the demo's switches, happens between frames.
    if (contentReload_) contentReload_->betweenFrames(std::chrono::duration<double>(now - started_).count());
    demo_->beforeInput();
    applyScript(frame_);
    if (bot_) bot_->beforeFrame(world);
    demo_->drive();
    tick(dt);
    writeTrace(frame_);
    // A window run can end at any time (a closed window, a closed page): each line is kept.
    if (trace_.is_open()) trace_.flush();
    saveScreenshots(frame_);
    return !(o_.frames >= 0 && frame_ >= o_.frames);
}

int Run::summary() {
    if (o_.profile) std::fputs(profile_.timingReport().c_str(), stdout);
    if (o_.stats) std::fputs(profile_.renderReport().c_str(), stdout);
    std::fflush(stdout);
    trace_.flush();
    if (!audio_->finish(error_)) return fail(error_);
    if (bot_) {
        bot_->afterLastFrame(*world_);
        engine::log::info(bot_->summary().text());
        std::printf("%s\n", bot_->summary().text().c_str());
    }
    return 0;
}

}  // namespace

int run(const Options& o) noexcept {
    Run runner(o);
    std::string error;
    if (!runner.setUp(error)) return fail(error);
    if (o.headless) {
        runner.headlessFrames();
        return runner.summary();
    }
#ifdef __EMSCRIPTEN__
    // The browser's animation frame calls each frame (a hidden tab gets none, so the game
    // stands still). run() does not return: the loop takes over with its locals kept alive.
    static std::function<void()> browserFrame;
    browserFrame = [&runner] {
        // An exception would leave the page frozen without a word: it ends the run, logged.
        try {
            if (runner.windowFrame()) return;
        } catch (const std::exception& e) {
            engine::log::error("frame ", runner.frame(), ": ", e.what());
        }
        emscripten_cancel_main_loop();
        runner.summary();
    };
    enterBrowserLoop([] { browserFrame(); });
    return 0;
#else
    while (runner.windowFrame()) {
    }
    return runner.summary();
#endif
}

}  // namespace app
