#include "app/CommandLine.h"

#include "app/FrameProfile.h"
#include "platform/core/Log.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace app {

const std::vector<OptionInfo>& optionTable() {
    static const std::vector<OptionInfo> table = {
        {"--headless", "", "run without a window for --frames frames (tests, benchmarks, bug reports)"},
        {"--scene", "NAME|INDEX|FILE", "start on this build-list scene or scene file (default: the first)"},
        {"--frames", "N", "stop after N frames (required with --headless)"},
        {"--dt", "S", "fixed frame length in seconds for headless runs (default 1/60)"},
        {"--seed", "N", "seed the random generator, so a run repeats exactly"},
        {"--input", "FILE", "play a JSON script of timed pointer, key, stick and click events"},
        {"--prefs", "FILE", "keep progress and settings in this store file instead of the player's own"},
        {"--trace", "FILE", "write the watched values as one JSON line per frame"},
        {"--trace-every", "K", "write the trace every K frames only"},
        {"--watch", "OBJECT/Component.field ...",
         "values to trace (a field, or .position .rotation .active)"},
        {"--screenshot", "FRAME:FILE", "save the frame as a PNG (repeatable)"},
        {"--log", "FILE", "write every log line, debug included, to this file"},
        {"--audio-out", "FILE", "headless: render the game's sound, frame by frame, into this WAV file"},
        {"--verbose", "", "show every log line on the console (default: warnings and errors only)"},
        {"--content", "DIR", "read scenes and templates from DIR instead of the built-in content"},
        {"--size", "WxH", "window or screenshot size in pixels (default 540x960)"},
        {"--offscreen", "", "render headless runs without a window (for screenshots)"},
        {"--autoplay", "", "the built-in driver plays through the player's input, then prints a summary"},
        {"--start-screen", "", "open on the start screen in a headless run too, as a window run does"},
        {"--stats", "", "draw every frame and print draw calls, triangles and state changes per frame"},
        {"--profile", "", "print the frame times (median, p99, max) and heap allocations per frame"},
        {"--classic-shadows", "", "draw the earlier, costlier shadows (to compare frame rates)"},
        {"--help", "", "print this list and exit"},
    };
    return table;
}

std::string usageText() {
    std::string text = "usage: scrapdash [OPTION ...]   (no options: play in a window)\n";
    for (const auto& o : optionTable()) {
        std::string left = std::string("  ") + o.name;
        if (*o.value) left += std::string(" ") + o.value;
        if (left.size() < 36)
            left.resize(36, ' ');
        else
            left += "  ";
        text += left + o.help + "\n";
    }
    return text;
}

namespace {
bool parseLong(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || !end || *end) return false;
    out = v;
    return true;
}
// long is 32 bits in the browser build: values are read as long long, then range-checked.
bool parseLong(const std::string& s, long& out) {
    long long v = 0;
    if (!parseLong(s, v) || v < std::numeric_limits<long>::min() || v > std::numeric_limits<long>::max())
        return false;
    out = static_cast<long>(v);
    return true;
}
bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    if (errno || !end || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}
std::optional<Options> parseArguments(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-h") a = "--help";
        if (a == "-v") a = "--verbose";
        bool known = false;
        for (const auto& opt : optionTable()) known = known || a == opt.name;
        if (!known) {
            error = "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--offscreen") {
            o.offscreen = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--profile") {
            o.profile = true;
        } else if (a == "--classic-shadows") {
            o.classicShadows = true;
        } else if (a == "--help") {
            o.help = true;
        } else if (a == "--start-screen") {
            o.startScreen = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!parseLong(v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number of frames, got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--dt") {
            if (!value(v)) return std::nullopt;
            if (!parseFloat(v, o.dt) || o.dt <= 0.0f || o.dt > 1.0f) {
                error = "--dt needs a frame length in seconds (0 < dt <= 1), got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            long long s = 0;
            if (!parseLong(v, s) || s < 0 || s > 4294967295LL) {
                error = "--seed needs a whole number 0..4294967295, got \"" + v + "\"";
                return std::nullopt;
            }
            o.seed = static_cast<unsigned>(s);
        } else if (a == "--input") {
            if (!value(o.input)) return std::nullopt;
        } else if (a == "--prefs") {
            if (!value(o.prefs)) return std::nullopt;
        } else if (a == "--trace") {
            if (!value(o.trace)) return std::nullopt;
        } else if (a == "--trace-every") {
            if (!value(v)) return std::nullopt;
            long k = 0;
            if (!parseLong(v, k) || k < 1 || k > 1000000) {
                error = "--trace-every needs a whole number >= 1, got \"" + v + "\"";
                return std::nullopt;
            }
            o.traceEvery = static_cast<int>(k);
        } else if (a == "--watch") {
            if (!value(v)) return std::nullopt;
            o.watches.push_back(v);
            // Several watches may follow one --watch.
            while (i + 1 < argc && argv[i + 1][0] != '-') o.watches.push_back(argv[++i]);
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            size_t colon = v.find(':');
            Screenshot s;
            if (colon == std::string::npos || !parseLong(v.substr(0, colon), s.frame) || s.frame < 0 ||
                colon + 1 >= v.size()) {
                error = "--screenshot needs FRAME:FILE, got \"" + v + "\"";
                return std::nullopt;
            }
            s.file = v.substr(colon + 1);
            o.screenshots.push_back(s);
        } else if (a == "--log") {
            if (!value(o.log)) return std::nullopt;
        } else if (a == "--audio-out") {
            if (!value(o.audioOut)) return std::nullopt;
            if (o.audioOut.empty()) {
                error = "--audio-out needs a file name";
                return std::nullopt;
            }
        } else if (a == "--content") {
            if (!value(o.content)) return std::nullopt;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            size_t x = v.find('x');
            long w = 0, h = 0;
            if (x == std::string::npos || !parseLong(v.substr(0, x), w) || !parseLong(v.substr(x + 1), h) ||
                w < 16 || h < 16 || w > 8192 || h > 8192) {
                error = "--size needs WIDTHxHEIGHT in pixels, got \"" + v + "\"";
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else {
            error = "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
    }
    if (o.headless && o.frames < 0) {
        error = "--headless needs --frames N";
        return std::nullopt;
    }
    // Each frame of these is kept for the summary: a run records a bounded number of them.
    if ((o.profile || o.stats) && o.frames > kMaxProfiledFrames) {
        error = std::string(o.profile ? "--profile" : "--stats") + " records at most " +
                std::to_string(kMaxProfiledFrames) + " frames, got --frames " + std::to_string(o.frames);
        return std::nullopt;
    }
    return o;
}

}  // namespace

std::optional<Options> parseCommandLine(int argc, char** argv, std::string& error) {
    auto o = parseArguments(argc, argv, error);
    if (!o) error = engine::log::escapeControl(error);  // an argument's newline stays in the one line
    return o;
}

}  // namespace app
