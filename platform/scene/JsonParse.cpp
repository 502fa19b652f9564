#include "platform/scene/JsonParse.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// A parse error's message without the library's tag: "parse error at line 3, column 5: ...".
std::string jsonErrorText(const std::exception& e) {
    std::string w = e.what();
    size_t p = w.find("] ");
    return p == std::string::npos ? w : w.substr(p + 2);
}

}  // namespace

namespace {

// Where the nesting first passes the limit, as "line L, column C"; "" when it never does.
// A plain scan over the text (strings skipped) runs before the library's parser, so an
// over-deep file never becomes a document at all.
std::string tooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    size_t line = 1, column = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
        }
        if (inString) {
            if (c == '\\')
                ++i, ++column;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return "line " + std::to_string(line) + ", column " + std::to_string(column);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return "";
}

}  // namespace

std::optional<nlohmann::json> parseJson(std::string_view text, std::string& error) {
    const std::string deep = tooDeepAt(text);
    if (!deep.empty()) {
        error = "nesting deeper than the limit of " + std::to_string(kMaxJsonDepth) +
                " lists and objects at " + deep;
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Parse errors, and numbers beyond double range (out_of_range), among others.
        error = jsonErrorText(e);
        return std::nullopt;
    }
}

}  // namespace engine
