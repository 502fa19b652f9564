#include "platform/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <tuple>

namespace engine::log {
namespace {

// Orders fault keys by their three texts, so a lookup by views needs no copies. (Compared
// as views: clang cannot order a tuple of strings against a tuple of views.)
struct FaultKeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        using Views = std::tuple<std::string_view, std::string_view, std::string_view>;
        // Compares path, then component, then fault text; stored strings and lookup views both
        // convert to views here.
        return Views(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
               Views(std::get<0>(b), std::get<1>(b), std::get<2>(b));
    }
};

struct State {
    LogLevel consoleLevel = LogLevel::Info;
    std::ofstream file;
    std::vector<Entry> recent;
    // Transparent, so a repeated fault is found from its views without building strings.
    std::set<std::tuple<std::string, std::string, std::string>, FaultKeyLess> faults;
};

State& state() {
    static State s;
    return s;
}

const char* prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "[debug] ";
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}

constexpr size_t kRecentMax = 4096;

}  // namespace

std::string escapeControl(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7f) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += ch;
        }
    }
    return out;
}

void write(LogLevel level, std::string_view text) {
    State& s = state();
    std::string line = escapeControl(text);
    if (level >= s.consoleLevel) {
        std::cerr << prefix(level) << line << '\n';
    }
    if (s.file.is_open()) {
        s.file << prefix(level) << line << '\n';
        s.file.flush();
    }
    if (s.recent.size() >= kRecentMax) s.recent.erase(s.recent.begin(), s.recent.begin() + kRecentMax / 2);
    s.recent.push_back({level, std::move(line)});
}

void errorPerLine(std::string_view head, std::string_view lines) {
    while (true) {
        const size_t nl = lines.find('\n');
        write(LogLevel::Error, concat(head, lines.substr(0, nl)));
        if (nl == std::string_view::npos) return;
        lines.remove_prefix(nl + 1);
    }
}

void configFault(std::string_view objectPath, std::string_view component, std::string_view what) {
    State& s = state();
    if (s.faults.find(std::make_tuple(objectPath, component, what)) != s.faults.end()) return;
    s.faults.emplace(std::string(objectPath), std::string(component), std::string(what));
    write(LogLevel::Warning, concat("config: [", objectPath, "] ", component, ": ", what));
}

void setConsoleLevel(LogLevel level) {
    state().consoleLevel = level;
}

bool setFile(const std::string& path) {
    State& s = state();
    // Opening a stream that is already open fails, so the old file is closed first; if the new
    // path then cannot be opened, no file is logged to.
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return true;
    s.file.open(path, std::ios::out | std::ios::trunc);
    return s.file.is_open();
}

const std::vector<Entry>& recent() {
    return state().recent;
}
void clearRecent() {
    state().recent.clear();
}
int countRecent(std::string_view text) {
    int n = 0;
    for (const auto& e : state().recent)
        if (e.text == text) ++n;
    return n;
}
void resetFaults() {
    state().faults.clear();
}

}  // namespace engine::log
