// The debug log: levelled lines to standard error and, when set, a log file.
// Every message is one line: its control characters are written escaped, so a name or
// a path read from a file cannot start a line of its own (a forged "[error] ...").
// Recent lines are kept in memory so tests can assert on them. Configuration
// faults (a missing reference or component a scene should provide) are
// reported once per object, component and fault.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

namespace log {

void write(LogLevel level, std::string_view text);

// The text with its control characters escaped: a newline as a backslash and an n, any other
// byte below 0x20 and 0x7f as a backslash, x and two hex digits (a tab: \x09). Everything
// else, UTF-8 included, is kept.
std::string escapeControl(std::string_view text);
// One error line per line of 'lines' (a list of problems, one a line), each after 'head'.
void errorPerLine(std::string_view head, std::string_view lines);

template <class... A>
std::string concat(const A&... parts) {
    std::ostringstream os;
    (os << ... << parts);
    return os.str();
}

template <class... A>
void debug(const A&... parts) {
    write(LogLevel::Debug, concat(parts...));
}
template <class... A>
void info(const A&... parts) {
    write(LogLevel::Info, concat(parts...));
}
template <class... A>
void warning(const A&... parts) {
    write(LogLevel::Warning, concat(parts...));
}
template <class... A>
void error(const A&... parts) {
    write(LogLevel::Error, concat(parts...));
}

// Reports "config: [objectPath] Component: what" once per distinct triple; the caller skips the call.
void configFault(std::string_view objectPath, std::string_view component, std::string_view what);

// Lowest level written to standard error (default Info; the file gets Debug and up).
void setConsoleLevel(LogLevel level);
// Opens (truncates) a log file; an empty path closes it. Returns false when it cannot be opened.
bool setFile(const std::string& path);

// In-memory record of the last lines written (text only, escaped, without level prefix).
struct Entry {
    LogLevel level;
    std::string text;
};
const std::vector<Entry>& recent();
void clearRecent();
// Number of recent lines whose text equals 'text' exactly.
int countRecent(std::string_view text);
// Forgets which configuration faults were already reported (for tests).
void resetFaults();

}  // namespace log
}  // namespace engine
