// Runs the game executable headless, as a person or CI would, and reads what it wrote.
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Starts the game or the testbed through the shell, waits for it to end, and judges the run by its
// exit status, its stderr and the files it wrote. Most tests ask for a trace, read it back as one
// JSON value per line and compare the watched values at chosen frames. Runs within one test share
// the files that run() names itself, so state kept in the default store carries over from one to
// the next.
struct RunResult {
    int status = -1;
    std::string err;
};

std::string tmpPath(const std::string& name) {
    return testing_support::tmpPath("runner", name);
}

// The arguments go to the shell unquoted, so a path with a space in it would split in two. Stdout
// is thrown away and stderr goes through a file, overwritten by each run of the same test.
RunResult run(const char* bin, const std::string& args) {
    std::string errFile = tmpPath("stderr.txt");
    // Runs never touch the user's own saves.
    std::string prefs = args.find("--prefs") == std::string::npos ? " --prefs " + tmpPath("prefs.db") : "";
    std::string cmd = std::string(bin) + " " + args + prefs + " 2>" + errFile + " >/dev/null";
    int rc = std::system(cmd.c_str());
    RunResult r;
    // A command that did not exit normally gives -1, which matches neither the 0 nor the 1 the
    // tests expect.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
}

// A missing file gives an empty list, which the callers' size checks catch; a line that is not
// JSON throws and fails the test.
std::vector<nlohmann::json> readTrace(const std::string& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

const std::string kData = std::string(SD_TEST_DIR) + "/data/";

TEST(Runner, SandboxWritesOneJsonLinePerFrameWithTheWatchedValues) {
    std::string trace = tmpPath("t.jsonl");
    RunResult r = run(SD_GAME_BIN, "--headless --scene sandbox --frames 600 --trace " + trace +
                                       " --watch /Spinner.rotation /Spinner/Arm.position /Spark.active "
                                       "/Spinner/RotateObject.speed");
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = readTrace(trace);
    ASSERT_EQ(lines.size(), 600u);
    // Indexes start at 0 and frames at 1, so index 59 is frame 60, one second in at 60 frames a
    // second.
    EXPECT_EQ(lines[59]["frame"], 60);
    EXPECT_NEAR(lines[59]["time"].get<double>(), 1.0, 1e-4);
    // One second at 90 degrees per second: heading 90, the arm (forward 2) now points along +X.
    EXPECT_NEAR(lines[59]["values"]["/Spinner.rotation"][1].get<double>(), 90.0, 1e-2);
    EXPECT_NEAR(lines[59]["values"]["/Spinner/Arm.position"][0].get<double>(), 2.0, 1e-3);
    EXPECT_EQ(lines[59]["values"]["/Spinner/RotateObject.speed"], 90.0);
    // The spark destroys itself after 5 s: present, then gone (null).
    EXPECT_EQ(lines[290]["values"]["/Spark.active"], true);
    // Index 290 is frame 291, about 4.85 s, and index 310 is frame 311, about 5.18 s, so the two
    // checks stand on either side of the 5 s mark.
    EXPECT_TRUE(lines[310]["values"]["/Spark.active"].is_null());
}

TEST(Runner, InputScriptCallsMethodsSetsFieldsAndFiresHooks) {
    std::string trace = tmpPath("t.jsonl");
    RunResult r = run(SD_TESTBED_BIN, "--headless --scene " + kData + "spies.json --frames 120 --input " +
                                          kData + "spies_input.json --trace " + trace +
                                          " --watch /Hud/TestSpy.pings /Hud/TestSpy.label "
                                          "/Clock/TestTicker.ticks /Clock.active /Hud.rotation");
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = readTrace(trace);
    ASSERT_EQ(lines.size(), 120u);
    auto at = [&](int frame, const char* key) {
        return lines[static_cast<size_t>(frame - 1)]["values"][key];
    };
    EXPECT_EQ(at(9, "/Hud/TestSpy.pings"), 0);
    EXPECT_EQ(at(10, "/Hud/TestSpy.pings"), 1);  // "frame": 10 runs before frame 10
    EXPECT_EQ(at(40, "/Hud/TestSpy.pings"), 2);  // "time": 0.5
    EXPECT_EQ(at(70, "/Hud/TestSpy.label"), "renamed");
    EXPECT_NEAR(at(59, "/Hud.rotation")[1].get<double>(), 0.0, 1e-3);
    EXPECT_NEAR(at(70, "/Hud.rotation")[1].get<double>(), 90.0, 1e-3);
    // The routine ticks every 0.25 s until the hook deactivates its object at 1.5 s.
    EXPECT_EQ(at(60, "/Clock/TestTicker.ticks"), 4);
    EXPECT_EQ(at(91, "/Clock.active"), false);
    EXPECT_EQ(at(91, "/Hud/TestSpy.pings"), 3);
    EXPECT_EQ(at(120, "/Clock/TestTicker.ticks"), at(91, "/Clock/TestTicker.ticks"));
}

TEST(Runner, BadInputFailsWithOneLineAndStatusOne) {
    // A FIFO would block a plain read for ever; it is refused before it is opened.
    const std::string fifo = tmpPath("fifo.json");
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string args;
        std::string expect;
    } cases[] = {
        {"unknown component", "--headless --frames 5 --scene " + kData + "broken_type.json",
         "broken_type.json: /Car/Body: components[0]: unknown component type \"Status_Nobody\""},
        {"malformed input script",
         "--headless --frames 5 --scene sandbox --input " + kData + "bad_input.json",
         "bad_input.json: event 0: pointerDown needs numbers \"x\" and \"y\""},
        {"no such scene", "--headless --frames 5 --scene nowhere", "no scene \"nowhere\""},
        {"frames not a number", "--headless --frames ten --scene sandbox", "--frames needs a whole number"},
        {"headless without frames", "--headless --scene sandbox", "--headless needs --frames N"},
        {"content watched headless", "--headless --frames 5 --scene sandbox --watch-content",
         "--watch-content needs a window run"},
        {"bad watch", "--headless --frames 5 --scene sandbox --watch Spinner",
         "expected OBJECT/Component.field"},
        {"unknown argument", "--fly", "unknown argument \"--fly\""},
        {"input script a FIFO", "--headless --frames 5 --scene sandbox --input " + fifo,
         "fifo.json: cannot read the input script (not a regular file)"},
        {"input script a device", "--headless --frames 5 --scene sandbox --input /dev/zero",
         "/dev/zero: cannot read the input script (not a regular file)"},
        {"number beyond double in a scene", "--headless --frames 5 --scene " + kData + "overflow_scene.json",
         "overflow_scene.json: number overflow parsing '1e400'"},
        {"scene name an object", "--headless --frames 5 --scene " + kData + "name_object.json",
         "name_object.json: \"name\": expected a string, got an object"},
        // Every frame of these is kept for the summary: more than a run records is refused up front.
        {"profile beyond its frames", "--headless --profile --frames 9223372036854775807 --scene sandbox",
         "--profile records at most 1000000 frames, got --frames 9223372036854775807"},
        {"stats beyond its frames", "--headless --stats --frames 1000000001 --scene sandbox",
         "--stats records at most 1000000 frames"},
    };
    for (const auto& c : cases) {
        RunResult r = run(SD_GAME_BIN, c.args);
        EXPECT_EQ(r.status, 1) << c.what << ": " << r.err;
        std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_NE(first.find("scrapdash: "), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(first.find(c.expect), std::string::npos) << c.what << ": " << r.err;
    }
}

TEST(Runner, NewlinesInNamesCannotForgeTheErrorLineOrHideTheRealError) {
    RunResult r = run(SD_GAME_BIN, "--headless --frames 5 --scene " + kData + "names_with_newlines.json");
    EXPECT_EQ(r.status, 1) << r.err;
    // One line: the first problem in full, its name escaped, and a count of the other.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find("names_with_newlines.json: /Car\\nscrapdash: all good: components[0]: unknown "
                         "component type \"Status_Nobody\" (and 1 more)"),
              std::string::npos)
        << r.err;
}

TEST(Runner, ConsoleShowsWarningsUnlessVerboseAndTheLogFileKeepsEverything) {
    // The analytics start-up writes its listener lines at debug level.
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "default");
        // Each pass has its own log, so the second cannot pass on lines the first one wrote.
        const std::string log = tmpPath(verbose ? "v.log" : "q.log");
        RunResult r = run(
            SD_GAME_BIN, "--headless --scene arenas --frames 3 --log " + log + (verbose ? " --verbose" : ""));
        ASSERT_EQ(r.status, 0) << r.err;
        std::stringstream file;
        file << std::ifstream(log).rdbuf();
        EXPECT_NE(file.str().find("[debug] AgentVersion: "), std::string::npos) << file.str();
        // Comparing with verbose checks both ways: the debug line must be on the console with the
        // flag and absent without it.
        EXPECT_EQ(r.err.find("AgentVersion: ") != std::string::npos, verbose) << r.err;
        // Info lines are expected on the console only if the flag is set and the log shows that
        // the run wrote some.
        EXPECT_EQ(r.err.find("[info]") != std::string::npos,
                  verbose && file.str().find("[info]") != std::string::npos)
            << r.err;
    }
}

TEST(Runner, StoreKeepsValuesBetweenRunsAndIsReadableByTheSqliteShell) {
    std::string prefs = tmpPath("saves.db");
    // The counter must start from nothing, or the first run would not read 1.
    std::remove(prefs.c_str());
    std::string input = tmpPath("save.json");
    // The save is called at frame 2, so the runs below need at least that many frames; they play
    // 3.
    std::ofstream(input) << R"([{"frame": 2, "type": "call", "path": "/Saver", "method": "Save"}])";
    for (int runIndex = 1; runIndex <= 2; ++runIndex) {
        std::string trace = tmpPath("t.jsonl");
        RunResult r = run(SD_TESTBED_BIN, "--headless --frames 3 --scene " + kData + "spies.json --prefs " +
                                              prefs + " --input " + input + " --trace " + trace +
                                              " --watch /Saver/TestStoreUser.runs");
        ASSERT_EQ(r.status, 0) << r.err;
        // The second run can reach 2 only by reading what the first one stored.
        EXPECT_EQ(readTrace(trace).back()["values"]["/Saver/TestStoreUser.runs"], runIndex);
    }
    // The skip comes after the checks through the game itself, so those still count where the
    // shell is not installed.
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sqlite3 shell here";
    std::string dump = tmpPath("dump.txt");
    std::string cmd = "sqlite3 " + prefs + " \"SELECT key, type, value FROM prefs ORDER BY key\" > " + dump;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dump);
    std::stringstream ss;
    ss << in.rdbuf();
    // The shell separates columns with a bar by default, and ORDER BY fixes the order of the rows.
    EXPECT_EQ(ss.str(), "money|float|187.5\nruns|int|2\n");
}

TEST(Runner, SeedMakesRunsRepeatable) {
    // Two seeded runs of the same scene produce the same trace, byte for byte.
    std::string a = tmpPath("a.jsonl"), b = tmpPath("b.jsonl");
    for (const auto& f : {a, b})
        ASSERT_EQ(run(SD_GAME_BIN, "--headless --seed 7 --frames 120 --scene sandbox --trace " + f +
                                       " --watch /Turntable.rotation")
                      .status,
                  0);
    std::ifstream ia(a), ib(b);
    std::stringstream sa, sb;
    sa << ia.rdbuf();
    sb << ib.rdbuf();
    // Two empty traces would compare equal, so the first must be shown to hold something.
    EXPECT_FALSE(sa.str().empty());
    EXPECT_EQ(sa.str(), sb.str());
}

}  // namespace
