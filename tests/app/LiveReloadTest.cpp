// A designer's live reload, as it happens: the game runs in a window (SDL's offscreen
// driver) with --watch-content on a content folder of its own, while this test edits the
// files under it and follows the trace the game writes each frame. A template edit and a
// scene edit show up in the running game; a broken edit leaves the scene running with the
// load error on the panel over the game, in the console's words; the fixed file loads again.
#include "tests/support/GameRun.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

const char* kMarker = "/Marker.position";
const char* kSign = "/Hud/Sign/TextLabel.text";
const char* kPanel = "/ContentError/Panel/Message/TextLabel.text";

void write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::trunc) << text;
}

std::string read(const std::string& path) {
    std::stringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
}

std::string scene(const std::string& sign, const std::string& light) {
    return R"({ "name": "Live", "objects": [
  { "name": "Sun", "rotation": [50, -120, 0], "components": [ { "type": "Light", "intensity": )" +
           light + R"( } ] },
  { "template": "templates/marker.json" },
  { "name": "Camera", "position": [0, 4, -8], "rotation": [20, 0, 0], "components": [ { "type": "Camera" } ] },
  { "name": "Hud", "components": [ { "type": "UiRect" }, { "type": "Canvas" } ],
    "children": [ { "name": "Sign", "components": [ { "type": "UiRect", "sizeDelta": [800, 200] },
                                                   { "type": "TextLabel", "text": ")" +
           sign + R"(" } ] } ] } ] })";
}

std::string marker(const std::string& position) {
    return R"({ "name": "Marker", "position": )" + position + R"(,
  "components": [ { "type": "MeshFilter", "mesh": { "primitive": "box", "size": [1, 1, 1] } },
                  { "type": "MeshRenderer", "materials": [ { "color": "#D02818", "kind": "lit" } ] } ] })";
}

// The game in a window of its own, ended (and reaped) with the test.
class WindowRun {
  public:
    WindowRun(const std::string& args, const std::string& err) {
        const std::string cmd = "exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \"" +
                                std::string(SD_GAME_BIN) + "\" " + args + " >/dev/null 2>" + err;
        pid_ = fork();
        if (pid_ == 0) {
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~WindowRun() {
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    // Closes the window as a player would (SDL turns SIGTERM into a quit); the exit status,
    // or -1 when the game did not end within 'seconds' (it is killed then).
    int close(double seconds) {
        kill(pid_, SIGTERM);
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        int st = 0;
        while (Clock::now() < end) {
            if (waitpid(pid_, &st, WNOHANG) == pid_) return status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

  private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// Follows the trace as the game writes it.
struct TraceTail {
    std::string path;
    Json last;  // the latest whole line
    // Waits (at most 'seconds') for a line that satisfies 'ok'; false on time out.
    bool waitFor(const std::function<bool(const Json&)>& ok, double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        do {
            std::ifstream in(path);
            std::string line, whole;
            while (std::getline(in, line))
                if (!in.eof()) whole = line;  // a line without its newline is still being written
            if (!whole.empty()) {
                last = Json::parse(whole);
                if (ok(last["values"])) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < end);
        return false;
    }
    long frame() const { return last["frame"].get<long>(); }
};

const Json kNull;

TEST(LiveReload, EditsShowInTheRunningGameAndABrokenEditShowsItsErrorUntilFixed) {
    testing_support::ScratchDir dir("live-reload");
    ASSERT_FALSE(dir.path().empty());
    const std::string content = dir.path() + "/content";
    write(content + "/build.json", R"({ "scenes": [ { "name": "live", "file": "scenes/live.json" } ] })");
    write(content + "/scenes/live.json", scene("first", "1"));
    write(content + "/templates/marker.json", marker("[1, 2, 3]"));
    write(content + "/sounds/beep.json", read(std::string(SD_CONTENT_DIR) + "/sounds/click.json"));

    const std::string trace = dir.path() + "/trace.jsonl", err = dir.path() + "/stderr.txt";
    WindowRun game("--content " + content + " --watch-content --frames 1000000 --prefs " + dir.path() +
                       "/prefs.db --trace " + trace + " --log " + dir.path() + "/log.txt --watch " + kMarker +
                       " " + kSign + " " + kPanel,
                   err);
    ASSERT_TRUE(game.started());
    TraceTail tail{trace, {}};
    const double bound = 20.0;  // seconds for each step, far beyond the half second a reload takes
    ASSERT_TRUE(tail.waitFor([](const Json& v) { return v[kSign] == "first"; }, bound)) << read(err);
    EXPECT_EQ(tail.last["values"][kMarker], Json::parse("[1.0, 2.0, 3.0]"));
    EXPECT_EQ(tail.last["values"][kPanel], kNull);

    // A template the scene builds: read again, not taken from the cache of the first load.
    write(content + "/templates/marker.json", marker("[4, 5, 6]"));
    ASSERT_TRUE(
        tail.waitFor([](const Json& v) { return v[kMarker] == Json::parse("[4.0, 5.0, 6.0]"); }, bound))
        << tail.last.dump();
    write(content + "/scenes/live.json", scene("second", "1"));
    ASSERT_TRUE(tail.waitFor([](const Json& v) { return v[kSign] == "second"; }, bound)) << tail.last.dump();

    // A broken scene: the panel shows the console's message and the scene it had runs on.
    write(content + "/scenes/live.json", scene("broken", "\"bright\""));
    const std::string message = "scenes/live.json: /Sun/Light.intensity: expected a number, got a string";
    ASSERT_TRUE(tail.waitFor([](const Json& v) { return !v[kPanel].is_null(); }, bound)) << tail.last.dump();
    EXPECT_EQ(tail.last["values"][kPanel], message);
    const long shown = tail.frame();
    ASSERT_TRUE(tail.waitFor([&](const Json&) { return tail.frame() > shown + 30; }, bound));
    EXPECT_EQ(tail.last["values"][kSign], "second");
    EXPECT_EQ(tail.last["values"][kMarker], Json::parse("[4.0, 5.0, 6.0]"));
    EXPECT_EQ(tail.last["values"][kPanel], message);
    EXPECT_NE(read(err).find("[error] content: " + message + "\n"), std::string::npos) << read(err);

    // A broken sound: nothing changes but the message.
    write(content + "/sounds/beep.json", R"({ "peak": "loud" })");
    ASSERT_TRUE(tail.waitFor(
        [](const Json& v) {
            return v[kPanel].is_string() &&
                   v[kPanel].get<std::string>().rfind("audio: sounds/beep.json: ", 0) == 0;
        },
        bound))
        << tail.last.dump();
    EXPECT_EQ(tail.last["values"][kSign], "second");

    // Both fixed: the scene loads from the files as they are now, and the panel goes.
    write(content + "/sounds/beep.json", read(std::string(SD_CONTENT_DIR) + "/sounds/click.json"));
    write(content + "/scenes/live.json", scene("third", "1"));
    ASSERT_TRUE(tail.waitFor([](const Json& v) { return v[kSign] == "third"; }, bound)) << tail.last.dump();
    EXPECT_EQ(tail.last["values"][kPanel], kNull);
    EXPECT_EQ(tail.last["values"][kMarker], Json::parse("[4.0, 5.0, 6.0]"));

    EXPECT_EQ(game.close(10.0), 0) << read(err);
}

}  // namespace
