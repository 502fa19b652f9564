/*
 * Runs the game as a child process through the shell and turns the files it wrote into a GameRun
 * that tests can query by frame, time or log text. runGame waits for the process to end before it
 * reads them, so the trace and logs are complete.
 */
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testing_support {

size_t GameRun::frameAt(double t) const {
    for (size_t f = 1; f <= frames.size(); ++f)
        if (time(f) >= t - 1e-6) return f;
    return frames.size();
}

int GameRun::countLog(const std::string& text) const {
    int n = 0;
    for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1)) ++n;
    return n;
}

GameRun runGame(const std::string& binary, const std::string& tag, const std::string& args,
                const std::vector<std::string>& watches) {
    GameRun r;
    // Named after the running test too: ctest runs the cases of one binary side by side.
    const std::string base = std::string(::testing::TempDir()) + tag + "_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_";
    const std::string trace = base + "trace.jsonl", logFile = base + "log.txt", errFile = base + "stderr.txt";
    // Nothing is quoted, so the shell splits args into separate options.
    std::string cmd = binary + " " + args + " --trace " + trace + " --log " + logFile;
    if (!watches.empty()) {
        cmd += " --watch";
        for (const auto& w : watches) cmd += " " + w;
    }
    cmd += " 2>" + errFile + " >/dev/null";
    const int rc = std::system(cmd.c_str());
    // Any end other than a normal exit gives -1.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::ifstream tin(trace);
    for (std::string line; std::getline(tin, line);) r.frames.push_back(nlohmann::json::parse(line));
    std::stringstream ls, es;
    ls << std::ifstream(logFile).rdbuf();
    es << std::ifstream(errFile).rdbuf();
    r.log = ls.str();
    r.err = es.str();
    return r;
}

// The length is compared first because the unsigned subtraction would wrap on a line shorter than
// the ending.
int countLinesEndingWith(const std::string& text, const std::string& ending) {
    int n = 0;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.size() >= ending.size() && l.compare(l.size() - ending.size(), ending.size(), ending) == 0) ++n;
    return n;
}

}  // namespace testing_support
