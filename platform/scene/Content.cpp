#include "platform/scene/Content.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#ifndef SD_CONTENT_DIR
#define SD_CONTENT_DIR "content"
#endif

namespace engine::content {
namespace {
// The static is filled on first use, and a variable that is set but empty falls back to the
// default. setRoot comes through here too, so its value replaces the one from the environment.
std::string& rootRef() {
    static std::string r = [] {
        const char* env = std::getenv("SCRAPDASH_CONTENT");
        return std::string(env && *env ? env : SD_CONTENT_DIR);
    }();
    return r;
}
}  // namespace

const std::string& root() {
    return rootRef();
}
void setRoot(std::string dir) {
    rootRef() = std::move(dir);
}

namespace fs = std::filesystem;

// True when 'inner' is 'outer' or lies below it (both canonical).
bool isWithin(const fs::path& inner, const fs::path& outer) {
    // Compares whole path components, so /data/content2 does not count as lying below
    // /data/content, as it would with a plain string prefix.
    auto o = outer.begin();
    for (auto i = inner.begin(); o != outer.end(); ++i, ++o)
        if (i == inner.end() || *i != *o) return false;
    return true;
}

std::optional<std::string> resolve(std::string_view relative) {
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
    fs::path p{std::string(relative)};
    if (p.is_absolute()) return std::nullopt;
    // Must run before lexically_normal, which would fold "a/../b" into "b" and hide the "..".
    for (const auto& part : p)
        if (part == "..") return std::nullopt;
    fs::path full = (fs::path(root()) / p).lexically_normal();
    // Links inside the folder may point anywhere; what they point at must be inside too.
    std::error_code ec, ecRoot;
    // The weak form accepts a path whose last parts do not exist, so a missing file still resolves
    // and readFile reports it.
    fs::path real = fs::weakly_canonical(full, ec);
    fs::path realRoot = fs::weakly_canonical(fs::path(root()), ecRoot);
    if (ec || ecRoot || !isWithin(real, realRoot)) return std::nullopt;
    return full.string();
}

std::optional<std::string> readFile(const std::string& path, std::string* why) {
    auto failed = [&](const char* what) -> std::optional<std::string> {
        if (why) *why = what;
        return std::nullopt;
    };
    if (path.empty() || path.find('\0') != std::string::npos) return failed("not a file name");
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) return failed("no such file");
    if (!fs::is_regular_file(st)) return failed("not a regular file");
    const auto size = fs::file_size(path, ec);
    if (ec) return failed("cannot read the file");
    if (size > static_cast<std::uintmax_t>(kMaxFileBytes)) return failed("larger than the 32 MiB limit");
    std::ifstream in(path, std::ios::binary);
    if (!in) return failed("cannot read the file");
    // Reads what the size promised and no more, should the file grow meanwhile.
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // Trims the padding when fewer bytes arrived than the size announced.
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

}  // namespace engine::content
