// Where the game's content lives (scenes, templates, build list) and safe
// resolution of content-relative paths: a scene may only name files inside the
// content folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::content {

// The content folder: set by the command line, else $SCRAPDASH_CONTENT, else the build's default.
const std::string& root();
void setRoot(std::string dir);
// Absolute file path for a content-relative path; nullopt when the path is absolute,
// climbs out with "..", or is empty.
std::optional<std::string> resolve(std::string_view relative);
// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> readFile(const std::string& path);

}  // namespace engine::content
