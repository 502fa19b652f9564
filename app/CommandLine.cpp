#include "app/CommandLine.h"

#include "app/FrameProfile.h"
#include "platform/core/Log.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace app {

bool Arguments::value(std::string& out, std::string& error) {
    if (done()) {
        error = option_ + " needs a value";
        return false;
    }
    out = take();
    return true;
}

bool Arguments::takePlain(std::string& out) {
    if (done() || argv_[next_][0] == '-') return false;
    out = take();
    return true;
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

// A flag sets its member.
template <bool Options::*Member>
bool flag(Arguments&, Options& o, std::string&) {
    o.*Member = true;
    return true;
}
// A text option keeps its value as given.
template <std::string Options::*Member>
bool text(Arguments& args, Options& o, std::string& error) {
    return args.value(o.*Member, error);
}

bool frames(Arguments& args, Options& o, std::string& error) {
    std::string v;
    if (!args.value(v, error)) return false;
    if (!parseLong(v, o.frames) || o.frames < 0) {
        error = "--frames needs a whole number of frames, got \"" + v + "\"";
        return false;
    }
    return true;
}
bool frameLength(Arguments& args, Options& o, std::string& error) {
    std::string v;
    if (!args.value(v, error)) return false;
    if (!parseFloat(v, o.dt) || o.dt <= 0.0f || o.dt > 1.0f) {
        error = "--dt needs a frame length in seconds (0 < dt <= 1), got \"" + v + "\"";
        return false;
    }
    return true;
}
bool seed(Arguments& args, Options& o, std::string& error) {
    std::string v;
    if (!args.value(v, error)) return false;
    long long s = 0;
    if (!parseLong(v, s) || s < 0 || s > 4294967295LL) {
        error = "--seed needs a whole number 0..4294967295, got \"" + v + "\"";
        return false;
    }
    o.seed = static_cast<unsigned>(s);
    return true;
}
bool traceEvery(Arguments& args, Options& o, std::string& error) {
    std::string v;
    if (!args.value(v, error)) return false;
    long k = 0;
    if (!parseLong(v, k) || k < 1 || k > 1000000) {
        error = "--trace-every needs a whole number >= 1, got \"" + v + "\"";
        return false;
    }
    o.traceEvery = static_cast<int>(k);
    return true;
}
bool watches(Arguments& args, Options& o, std::string& error) {
    std::string v;
    if (!args.value(v, error)) return false;
    o.watches.push_back(v);
    // Several watches may follow one --watch.
    while (args.takePlain(v)) o.watches.push_back(v);
    return true;
}
bool screenshot(Arguments& args, Options& o, std::string& error) {
    std::string v;
    if (!args.value(v, error)) return false;
    size_t colon = v.find(':');
    Screenshot s;
    if (colon == std::string::npos || !parseLong(v.substr(0, colon), s.frame) || s.frame < 0 ||
        colon + 1 >= v.size()) {
        error = "--screenshot needs FRAME:FILE, got \"" + v + "\"";
        return false;
    }
    s.file = v.substr(colon + 1);
    o.screenshots.push_back(s);
    return true;
}
bool audioOut(Arguments& args, Options& o, std::string& error) {
    if (!args.value(o.audioOut, error)) return false;
    if (o.audioOut.empty()) {
        error = "--audio-out needs a file name";
        return false;
    }
    return true;
}
bool size(Arguments& args, Options& o, std::string& error) {
    std::string v;
    if (!args.value(v, error)) return false;
    size_t x = v.find('x');
    long w = 0, h = 0;
    if (x == std::string::npos || !parseLong(v.substr(0, x), w) || !parseLong(v.substr(x + 1), h) || w < 16 ||
        h < 16 || w > 8192 || h > 8192) {
        error = "--size needs WIDTHxHEIGHT in pixels, got \"" + v + "\"";
        return false;
    }
    o.width = static_cast<int>(w);
    o.height = static_cast<int>(h);
    return true;
}

}  // namespace

const std::vector<OptionInfo>& optionTable() {
    static const std::vector<OptionInfo> table = {
        {"--headless", "", "run without a window for --frames frames (tests, benchmarks, bug reports)",
         flag<&Options::headless>},
        {"--scene", "NAME|INDEX|FILE", "start on this build-list scene or scene file (default: the first)",
         text<&Options::scene>},
        {"--frames", "N", "stop after N frames (required with --headless)", frames},
        {"--dt", "S", "fixed frame length in seconds for headless runs (default 1/60)", frameLength},
        {"--seed", "N", "seed the random generator, so a run repeats exactly", seed},
        {"--input", "FILE", "play a JSON script of timed pointer, key, stick and click events",
         text<&Options::input>},
        {"--prefs", "FILE", "keep progress and settings in this store file instead of the player's own",
         text<&Options::prefs>},
        {"--trace", "FILE", "write the watched values as one JSON line per frame", text<&Options::trace>},
        {"--trace-every", "K", "write the trace every K frames only", traceEvery},
        {"--watch", "OBJECT/Component.field ...", "values to trace (a field, or .position .rotation .active)",
         watches},
        {"--screenshot", "FRAME:FILE", "save the frame as a PNG (repeatable)", screenshot},
        {"--log", "FILE", "write every log line, debug included, to this file", text<&Options::log>},
        {"--audio-out", "FILE", "headless: render the game's sound, frame by frame, into this WAV file",
         audioOut},
        {"--verbose", "", "show every log line on the console (default: warnings and errors only)",
         flag<&Options::verbose>},
        {"--content", "DIR", "read scenes and templates from DIR instead of the built-in content",
         text<&Options::content>},
        {"--watch-content", "",
         "window runs: reload the running scene when a content file changes; errors show over the game",
         flag<&Options::watchContent>},
        {"--size", "WxH", "window or screenshot size in pixels (default 540x960)", size},
        {"--offscreen", "", "render headless runs without a window (for screenshots)",
         flag<&Options::offscreen>},
        {"--autoplay", "", "the built-in driver plays through the player's input, then prints a summary",
         flag<&Options::autoplay>},
        {"--grind-only", "",
         "autoplay that only grinds the wrecks in reach, refuelling when low (the grinding bench)",
         flag<&Options::grindOnly>},
        {"--start-screen", "", "open on the start screen in a headless run too, as a window run does",
         flag<&Options::startScreen>},
        {"--stats", "", "draw every frame and print draw calls, triangles and state changes per frame",
         flag<&Options::stats>},
        {"--profile", "", "print the frame times (median, p99, max) and heap allocations per frame",
         flag<&Options::profile>},
        {"--classic-shadows", "", "draw the earlier, costlier shadows (to compare frame rates)",
         flag<&Options::classicShadows>},
        {"--list-components", "",
         "print every component type scenes can use, with its fields and methods, and exit",
         flag<&Options::listComponents>},
        {"--help", "", "print this list and exit", flag<&Options::help>},
    };
    return table;
}

std::string usageText() {
    std::string text = "usage: scrapdash [OPTION ...]   (no options: play in a window)\n";
    for (const auto& o : optionTable()) {
        std::string left = std::string("  ") + o.name;
        if (*o.value) left += std::string(" ") + o.value;
        // Help texts line up at column 36. An option that already fills the column gets two spaces
        // instead: "  --watch OBJECT/Component.field ..." is exactly 36 characters long, and
        // without the gap its help would run straight on.
        if (left.size() < 36)
            left.resize(36, ' ');
        else
            left += "  ";
        text += left + o.help + "\n";
    }
    return text;
}

namespace {

const OptionInfo* findOption(const std::string& name) {
    for (const auto& opt : optionTable())
        if (name == opt.name) return &opt;
    return nullptr;
}

// What no single option can check: the options that need or limit each other.
bool checkTogether(const Options& o, std::string& error) {
    if (o.headless && o.frames < 0) {
        error = "--headless needs --frames N";
        return false;
    }
#ifdef __EMSCRIPTEN__
    if (o.watchContent) {
        error = "--watch-content needs the native build: the page's content is packed into it";
        return false;
    }
#endif
    // A headless run repeats exactly; a reload at whatever frame a file was saved would not.
    if (o.watchContent && o.headless) {
        error = "--watch-content needs a window run (headless runs repeat exactly)";
        return false;
    }
    // Each frame of these is kept for the summary: a run records a bounded number of them.
    if ((o.profile || o.stats) && o.frames > kMaxProfiledFrames) {
        error = std::string(o.profile ? "--profile" : "--stats") + " records at most " +
                std::to_string(kMaxProfiledFrames) + " frames, got --frames " + std::to_string(o.frames);
        return false;
    }
    return true;
}

std::optional<Options> parseArguments(int argc, char** argv, std::string& error) {
    Options o;
    Arguments args(argc, argv);
    while (!args.done()) {
        std::string a = args.take();
        if (a == "-h") a = "--help";
        if (a == "-v") a = "--verbose";
        const OptionInfo* opt = findOption(a);
        if (!opt) {
            error = "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
        args.setOption(a);
        if (!opt->parse(args, o, error)) return std::nullopt;
    }
    if (o.grindOnly) o.autoplay = true;  // the same driver, grinding only
    if (!checkTogether(o, error)) return std::nullopt;
    return o;
}

}  // namespace

std::optional<Options> parseCommandLine(int argc, char** argv, std::string& error) {
    auto o = parseArguments(argc, argv, error);
    if (!o) error = engine::log::escapeControl(error);  // an argument's newline stays in the one line
    return o;
}

}  // namespace app
