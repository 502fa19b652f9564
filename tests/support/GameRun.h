// Runs the game executable headless, as CI or a person would, and reads back what
// it wrote: the trace of watched values, the log file and standard error.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace testing_support {

struct GameRun {
    std::vector<nlohmann::json> frames;  // trace lines, frame 1 first
    std::string log;
    std::string err;
    std::string prefs;  // the store file the caller chose, if any
    int status = -1;

    const nlohmann::json& at(size_t frame) const { return frames.at(frame - 1)["values"]; }
    double num(size_t frame, const char* key) const { return at(frame)[key].get<double>(); }
    double time(size_t frame) const { return frames.at(frame - 1)["time"].get<double>(); }
    // First frame at or after t seconds (the last frame when none is).
    size_t frameAt(double t) const;
    // Occurrences of text in the log.
    int countLog(const std::string& text) const;
};

// Runs SD_GAME_BIN-style 'binary' with 'args' (scene, frames, input, prefs...) and a trace of
// 'watches'; trace, log and standard error go to files named after 'tag' in the test's temp dir.
GameRun runGame(const std::string& binary, const std::string& tag, const std::string& args,
                const std::vector<std::string>& watches);

// The options of one headless run; what is left empty is not passed.
struct RunOptions {
    std::string scene;  // --scene: a name of the build list or a scene file
    int frames = 0;     // --frames
    std::string input;  // --input: an input script's path
    std::string prefs;  // --prefs: the store file, also named in the result's prefs
    int seed = -1;      // --seed, when not negative
    std::string extra;  // further options, as typed on a command line
};
// runGame with --headless and these options.
GameRun runGame(const std::string& binary, const std::string& tag, const RunOptions& options,
                const std::vector<std::string>& watches);

// Runs 'binary' with 'args' and returns what it wrote to standard output (standard error
// is dropped); 'status' gets its exit code, or -1 when it did not exit normally.
std::string runAndCapture(const std::string& binary, const std::string& args, int& status);

// A path in the test's temp dir named after 'tag', the running test and 'name': ctest runs
// the cases of one binary side by side, so each case writes files of its own.
std::string tmpPath(const std::string& tag, const std::string& name);
// tmpPath with whatever is there removed first (a store file a run starts from empty).
std::string freshTmpPath(const std::string& tag, const std::string& name);

// Lines of text that end with 'ending' (log lines carry a level prefix).
int countLinesEndingWith(const std::string& text, const std::string& ending);

}  // namespace testing_support
