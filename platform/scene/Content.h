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
// Largest file the game reads (scenes, templates, input scripts, build list), in bytes.
inline constexpr long long kMaxFileBytes = 32LL * 1024 * 1024;

// Absolute file path for a content-relative path; nullopt when the path is absolute,
// climbs out with "..", holds a NUL byte, is empty, or names a link whose target lies
// outside the content folder.
std::optional<std::string> resolve(std::string_view relative);
// Reads a whole regular file of at most kMaxFileBytes; nullopt otherwise (FIFOs and
// devices are never opened, so a read cannot block). 'why' (when given) says what failed.
std::optional<std::string> readFile(const std::string& path, std::string* why = nullptr);

}  // namespace engine::content
