#include "app/Runner.h"

#include "app/AudioBridge.h"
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

}  // namespace

int run(const Options& o) noexcept {
    // The console shows what a player should see; the log file keeps everything.
    engine::log::setConsoleLevel(o.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
    if (!o.content.empty()) engine::content::setRoot(o.content);
    if (!o.log.empty() && !engine::log::setFile(o.log))
        return fail("cannot write the log file \"" + o.log + "\"");

    if (!o.audioOut.empty() && !o.headless)
        return fail("--audio-out needs --headless (a window run plays its sound)");
    game::registerAllComponents();
    AudioBridge audio(o.audioOut, o.headless);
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
        std::string error;
        if (!audio.open(files, engine::content::root(), error)) return fail(error);
    }
    engine::World world;
    if (o.seed) world.random().seed(*o.seed);

    auto& scenes = world.system<engine::SceneManager>();
    std::string error;
    if (!scenes.loadBuildList(error)) return fail(error);
    world.system<engine::PhysicsWorld>().applySettings(scenes.physics());

    InputScript script;
    if (!o.input.empty() && !script.load(o.input, o.dt, error)) return fail(error);

    std::vector<Watch> watches;
    for (const auto& w : o.watches) {
        Watch watch;
        if (!watch.parse(w, error)) return fail(error);
        watches.push_back(watch);
    }
    std::ofstream trace;
    if (!o.trace.empty()) {
        trace.open(o.trace, std::ios::out | std::ios::trunc);
        if (!trace) return fail("cannot write the trace file \"" + o.trace + "\"");
    }

    if (!openStore(world, o.prefs, error)) return fail(error);
    // The player's settings apply from the first frame; a window run opens on the start screen.
    audio.start(world);
    game::GameSettings::applyStored(world);
    const bool startScreen = (!o.headless || o.startScreen) && !o.autoplay;
    world.system<game::ShellSession>().startScreenWanted = startScreen;
    StartScreenDemo demo(world, startScreen, o.seed.value_or(1));

    const bool window = !o.headless;
    const bool wantRender = window || o.offscreen || o.stats || !o.screenshots.empty();
    if (wantRender && !startRenderer(world, window, o.width, o.height, o.classicShadows, error)) {
        if (window || o.stats || !o.screenshots.empty()) return fail(error);
        engine::log::warning("render: ", error);
    }

    if (!loadStartScene(world, scenes, o.scene, error)) return fail(oneLine(error));

    auto writeTrace = [&](long frame) {
        if (!trace.is_open() || watches.empty() || frame % o.traceEvery != 0) return;
        nlohmann::json line;
        line["frame"] = frame;
        line["time"] =
            engine::toJson(engine::FieldCodec<float>::write(static_cast<float>(world.time().time())));
        nlohmann::json values = nlohmann::json::object();
        for (const auto& w : watches) values[w.text()] = engine::toJson(w.read(world));
        line["values"] = std::move(values);
        trace << line.dump() << '\n';
    };

    // A scripted call or set between frames is an action of its own, saved whole like a frame's.
    auto applyScript = [&](long frame) {
        const engine::World::ActionScope action(world);
        script.apply(world, frame, world.time().unscaledTime());
    };

    std::unique_ptr<autoplay::Driver> bot;
    if (o.autoplay) bot = std::make_unique<autoplay::Driver>(o.seed.value_or(1));
    auto finish = [&]() {
        trace.flush();
        if (!audio.finish(error)) return fail(error);
        if (bot) {
            bot->afterLastFrame(world);
            engine::log::info(bot->summary().text());
            std::printf("%s\n", bot->summary().text().c_str());
        }
        return 0;
    };
    FrameProfile profile;
    if (o.stats || o.profile) profile.reserve(o.frames > 0 ? o.frames : 4096);
    // One frame's tick, measured when asked: its time, its heap allocations and what it drew.
    auto tick = [&](float dt) {
        if (!o.stats && !o.profile) {
            world.tick(dt);
            return;
        }
        FrameSample sample;
        const uint64_t allocs = engine::heapAllocations();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        world.tick(dt);
        sample.ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        sample.cpuMs = threadCpuMs() - cpuStart;
        sample.allocations = engine::heapAllocations() - allocs;
        if (o.stats) readRenderStats(world, sample);
        profile.add(sample);
    };
    auto report = [&] {
        if (o.profile) std::fputs(profile.timingReport().c_str(), stdout);
        if (o.stats) std::fputs(profile.renderReport().c_str(), stdout);
        std::fflush(stdout);
    };

    if (o.headless) {
        // Headless runs draw every frame only when asked to (--offscreen, --stats); otherwise
        // just the frames whose screenshots are saved.
        const bool drawAll = o.offscreen || o.stats;
        auto saved = [&](long frame) {
            for (const auto& s : o.screenshots)
                if (s.frame == frame) return true;
            return false;
        };
        for (long frame = 1; frame <= o.frames; ++frame) {
            demo.beforeInput();
            applyScript(frame);
            if (bot) bot->beforeFrame(world);
            demo.drive();
            const bool draw = drawAll || saved(frame);
            setDrawing(world, draw);
            tick(o.dt);
            audio.afterFrame(o.dt);
            if (!draw) syncUiView(world);
            writeTrace(frame);
            for (const auto& s : o.screenshots)
                if (s.frame == frame && !saveScreenshot(world, s.file, error))
                    engine::log::error("screenshot: ", error);
        }
        report();
        return finish();
    }

    // Window mode: real frame times, capped so a stall does not explode the physics.
    auto last = std::chrono::steady_clock::now();
    long frame = 0;
    // One frame of a window run; false once the run is over (the window closed, --frames reached).
    auto windowFrame = [&]() -> bool {
        if (!pumpWindow(world)) return false;
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (dt > 0.1f) dt = 0.1f;
        ++frame;
        demo.beforeInput();
        applyScript(frame);
        if (bot) bot->beforeFrame(world);
        demo.drive();
        tick(dt);
        writeTrace(frame);
        // A window run can end at any time (a closed window, a closed page): each line is kept.
        if (trace.is_open()) trace.flush();
        for (const auto& s : o.screenshots)
            if (s.frame == frame && !saveScreenshot(world, s.file, error))
                engine::log::error("screenshot: ", error);
        return !(o.frames >= 0 && frame >= o.frames);
    };
#ifdef __EMSCRIPTEN__
    // The browser's animation frame calls each frame (a hidden tab gets none, so the game
    // stands still). run() does not return: the loop takes over with its locals kept alive.
    static std::function<void()> browserFrame;
    browserFrame = [&] {
        // An exception would leave the page frozen without a word: it ends the run, logged.
        try {
            if (windowFrame()) return;
        } catch (const std::exception& e) {
            engine::log::error("frame ", frame, ": ", e.what());
        }
        emscripten_cancel_main_loop();
        report();
        finish();
    };
    enterBrowserLoop([] { browserFrame(); });
    return 0;
#else
    while (windowFrame()) {
    }
    report();
    return finish();
#endif
}

}  // namespace app
