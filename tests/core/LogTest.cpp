// The log writes each message as one line: control characters in a message (a name or a
// path from a file) are escaped, so they cannot forge a line of their own.
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(Log, ControlCharactersAreEscapedAndOtherTextKept) {
    struct Case {
        std::string text, expect;
    };
    const Case cases[] = {
        {"Car\n[error] forged", "Car\\n[error] forged"},
        {"a\r\tb", "a\\x0d\\x09b"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
        {"pe\xc3\xa7o \\n ~", "pe\xc3\xa7o \\n ~"},  // UTF-8 and a written backslash stay
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::log::escapeControl(c.text), c.expect) << c.expect;
}

TEST(Log, EachMessageIsOneLineInTheFileAndInTheRecentLines) {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("sd-log-test-" + std::to_string(::getpid()) + ".log"))
            .string();
    ASSERT_TRUE(engine::log::setFile(file));
    engine::log::clearRecent();
    engine::log::warning("config: [/Car\nscrapdash: forged] Status_Player: no body");
    engine::log::errorPerLine("scene: cannot create X: ", "first problem\nsecond problem");
    engine::log::setFile("");
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::remove(file.c_str());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[warning] config: [/Car\\nscrapdash: forged] Status_Player: no body",
                         "[error] scene: cannot create X: first problem",
                         "[error] scene: cannot create X: second problem",
                     }));
    ASSERT_EQ(engine::log::recent().size(), 3u);
    EXPECT_EQ(engine::log::recent()[0].text, "config: [/Car\\nscrapdash: forged] Status_Player: no body");
}

}  // namespace
