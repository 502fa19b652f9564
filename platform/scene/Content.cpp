#include "platform/scene/Content.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef SD_CONTENT_DIR
#define SD_CONTENT_DIR "content"
#endif

namespace engine::content {
namespace {
std::string& rootRef() {
    static std::string r = [] {
        const char* env = std::getenv("SCRAPDASH_CONTENT");
        return std::string(env && *env ? env : SD_CONTENT_DIR);
    }();
    return r;
}
}  // namespace

const std::string& root() { return rootRef(); }
void setRoot(std::string dir) { rootRef() = std::move(dir); }

std::optional<std::string> resolve(std::string_view relative) {
    if (relative.empty()) return std::nullopt;
    std::filesystem::path p{std::string(relative)};
    if (p.is_absolute()) return std::nullopt;
    for (const auto& part : p)
        if (part == "..") return std::nullopt;
    return (std::filesystem::path(root()) / p).lexically_normal().string();
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace engine::content
