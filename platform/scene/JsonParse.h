// Parsing of the JSON files the game reads (scenes, templates, the build list,
// input scripts, remote config), for the .cpp files that hold JSON (only the forward
// declaration of the JSON type is seen here), with a bound on nesting depth so that no later
// recursive walk of the document can run out of stack.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Deepest nesting of lists and objects a file may hold (the game's own files stay under 20).
inline constexpr int kMaxJsonDepth = 100;

// Parses 'text'; nullopt with a one-line error when it is not JSON, nests deeper than
// kMaxJsonDepth, or holds a number beyond double range. The error does not name the file.
std::optional<nlohmann::json> parseJson(std::string_view text, std::string& error);

}  // namespace engine
