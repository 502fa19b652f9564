// The command line: --help lists every option the parser knows, one line each,
// and every listed option parses.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Holds the option table, the usage text and the parser to one another. The tests walk
// app::optionTable(), look for each entry in the help text, then hand each entry to the parser
// with a sample value; a last test covers the short flags. The help is cut at newlines first, so
// that a match stays within one line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(CommandLine, HelpHasOneLineForEachOptionWithItsValueAndText) {
    const auto help = lines(app::usageText());
    for (const auto& o : app::optionTable()) {
        SCOPED_TRACE(o.name);
        int found = 0;
        for (const auto& l : help) {
            // The space after the name makes this a whole-name match, so an option is not counted
            // for another whose name merely begins the same way.
            const std::string head = std::string("  ") + o.name + " ";
            if (l.rfind(head, 0) != 0) continue;
            ++found;
            EXPECT_NE(l.find(o.value), std::string::npos) << l;
            EXPECT_NE(l.find(o.help), std::string::npos) << l;
        }
        // Zero means the option is missing from the help, two or more that it is listed twice.
        EXPECT_EQ(found, 1);
    }
}

TEST(CommandLine, EveryListedOptionParsesAndOthersAreRefused) {
    // A plausible value for each kind of placeholder the table uses.
    const std::map<std::string, std::string> samples = {
        {"NAME|INDEX|FILE", "0"},
        {"N", "5"},
        {"S", "0.02"},
        {"FILE", "x.json"},
        {"K", "2"},
        {"OBJECT/Component.field ...", "/Car/Status_Player.Gas"},
        {"FRAME:FILE", "3:x.png"},
        {"DIR", "content"},
        {"WxH", "540x1200"}};
    for (const auto& o : app::optionTable()) {
        SCOPED_TRACE(o.name);
        // --headless is refused without --frames, so a frame count goes in front of whichever
        // option is being tried.
        std::vector<std::string> args = {"scrapdash", "--frames", "1", o.name};
        if (*o.value) {
            auto it = samples.find(o.value);
            // A placeholder new to the table stops the test here until samples has a value for it.
            ASSERT_NE(it, samples.end()) << "no sample for " << o.value;
            args.push_back(it->second);
        }
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not grow or change once this loop has
        // run.
        for (auto& a : args) argv.push_back(a.data());
        std::string error;
        EXPECT_TRUE(app::parseCommandLine(static_cast<int>(argv.size()), argv.data(), error)) << error;
    }
    std::string a0 = "scrapdash", a1 = "--fly", error;
    char* argv[] = {a0.data(), a1.data()};
    EXPECT_FALSE(app::parseCommandLine(2, argv, error));
    EXPECT_EQ(error, "unknown argument \"--fly\"");
}

TEST(CommandLine, ShortFormsOfHelpAndVerbose) {
    std::string a0 = "scrapdash", a1 = "-h", a2 = "-v", error;
    char* argv[] = {a0.data(), a1.data(), a2.data()};
    auto o = app::parseCommandLine(3, argv, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->help);
    EXPECT_TRUE(o->verbose);
}

}  // namespace
