// The executable's command line (see README, "Headless runner").
#pragma once

#include <optional>
#include <string>
#include <utility>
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
    bool listComponents = false;  // print every registered component type and exit
    bool verbose = false;         // console shows every log line (default: warnings and errors)
    bool autoplay = false;        // the built-in driver plays through the player's input
    bool grindOnly = false;       // autoplay that only grinds the wrecks in reach (and refuels)
    bool startScreen = false;     // open on the start screen in a headless run too (window runs always do)
    bool watchContent = false;    // window runs: reload the running scene when the content changes
};

// The arguments still to read, with the option being parsed.
class Arguments {
  public:
    Arguments(int argc, char** argv) : argc_(argc), argv_(argv) {}
    bool done() const { return next_ >= argc_; }
    std::string take() { return argv_[next_++]; }
    // The option's value; false with "<option> needs a value" when none is left.
    bool value(std::string& out, std::string& error);
    // The next argument, when there is one and it is no option (a list of values goes on).
    bool takePlain(std::string& out);
    const std::string& option() const { return option_; }
    void setOption(std::string name) { option_ = std::move(name); }

  private:
    int argc_;
    char** argv_;
    int next_ = 1;
    std::string option_;
};

// Reads one option (and its value) into the options; false with a one-line 'error'.
using OptionParser = bool (*)(Arguments& args, Options& o, std::string& error);

// One command-line option as --help lists it, with the parser that reads it.
struct OptionInfo {
    const char* name;
    const char* value;  // "" for a flag
    const char* help;
    OptionParser parse;
};
// Every option, in the order --help lists them.
const std::vector<OptionInfo>& optionTable();

// Parses argv; on a bad argument returns nullopt with a one-line 'error'.
std::optional<Options> parseCommandLine(int argc, char** argv, std::string& error);
// One line per option.
std::string usageText();

}  // namespace app
