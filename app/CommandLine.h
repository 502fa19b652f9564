// The executable's command line (see README, "Headless runner").
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Screenshot {
    long frame = 0;
    std::string file;
};

struct Options {
    bool headless = false;
    bool offscreen = false;  // render without a window (screenshots in headless runs)
    std::string scene;       // build-list name, index or file; empty: the first scene
    long frames = -1;        // headless: frames to run (required)
    float dt = 1.0f / 60.0f;
    std::optional<unsigned> seed;
    std::string input;
    std::string prefs;
    std::string trace;
    int traceEvery = 1;
    std::vector<std::string> watches;
    std::vector<Screenshot> screenshots;
    std::string log;
    std::string audioOut;  // headless: the whole mix written to this WAV file
    std::string content;
    int width = 540;
    int height = 960;
    bool stats = false;    // render statistics per frame, summarised at the end (renders headless runs)
    bool profile = false;  // frame times and heap allocations per frame, summarised at the end
    bool classicShadows = false;  // the renderer's earlier, costlier shadows (frame-rate comparisons)
    bool help = false;
    bool verbose = false;      // console shows every log line (default: warnings and errors)
    bool autoplay = false;     // the built-in driver plays through the player's input
    bool startScreen = false;  // open on the start screen in a headless run too (window runs always do)
};

// One command-line option as --help lists it. The parser knows exactly these.
struct OptionInfo {
    const char* name;
    const char* value;  // "" for a flag
    const char* help;
};
// Every option, in the order --help lists them.
const std::vector<OptionInfo>& optionTable();

// Parses argv; on a bad argument returns nullopt with a one-line 'error'.
std::optional<Options> parseCommandLine(int argc, char** argv, std::string& error);
// One line per option.
std::string usageText();

}  // namespace app
