#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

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

std::string runAndCapture(const std::string& binary, const std::string& args, int& status) {
    const std::string cmd = "\"" + binary + "\" " + args + " 2>/dev/null";
    std::string out;
    status = -1;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int rc = pclose(p);
    status = rc != -1 && WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

GameRun runGame(const std::string& binary, const std::string& tag, const std::string& args,
                const std::vector<std::string>& watches) {
    GameRun r;
    const std::string trace = tmpPath(tag, "trace.jsonl"), logFile = tmpPath(tag, "log.txt"),
                      errFile = tmpPath(tag, "stderr.txt");
    std::string cmd = binary + " " + args + " --trace " + trace + " --log " + logFile;
    if (!watches.empty()) {
        cmd += " --watch";
        for (const auto& w : watches) cmd += " " + w;
    }
    cmd += " 2>" + errFile + " >/dev/null";
    const int rc = std::system(cmd.c_str());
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

GameRun runGame(const std::string& binary, const std::string& tag, const RunOptions& o,
                const std::vector<std::string>& watches) {
    std::string args = "--headless";
    if (!o.scene.empty()) args += " --scene " + o.scene;
    if (o.frames > 0) args += " --frames " + std::to_string(o.frames);
    if (o.seed >= 0) args += " --seed " + std::to_string(o.seed);
    if (!o.input.empty()) args += " --input " + o.input;
    if (!o.prefs.empty()) args += " --prefs " + o.prefs;
    if (!o.extra.empty()) args += " " + o.extra;
    GameRun r = runGame(binary, tag, args, watches);
    r.prefs = o.prefs;
    return r;
}

std::string tmpPath(const std::string& tag, const std::string& name) {
    // A parameterised case is named "Case/Param": one file name, not a folder that may not exist.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');
    return std::string(::testing::TempDir()) + tag + "_" + test + "_" + name;
}

std::string freshTmpPath(const std::string& tag, const std::string& name) {
    const std::string path = tmpPath(tag, name);
    std::remove(path.c_str());
    return path;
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
