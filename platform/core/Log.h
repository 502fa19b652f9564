// The debug log: levelled lines to standard error and, when set, a log file.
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

// In-memory record of the last lines written (text only, without level prefix).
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
