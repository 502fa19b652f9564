/*
 * Gives each fuzzing process its own copy of the game content, writes inputs into it and silences
 * the console. The copy is made on first use and deleted at normal exit.
 */
#include "tests/fuzz/FuzzSupport.h"

#include "platform/core/Log.h"
#include "platform/scene/Content.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fuzzing {

namespace fs = std::filesystem;

namespace {
fs::path& scratchRoot() {
    static fs::path root;
    return root;
}
void removeScratch() {
    // The error_code overload reports failure without throwing, which matters in an exit handler.
    std::error_code ec;
    fs::remove_all(scratchRoot(), ec);
}
}  // namespace

const std::string& scratchContent() {
    static const std::string dir = [] {
        scratchRoot() = fs::temp_directory_path() / ("sd-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(scratchRoot());
        fs::create_directories(scratchRoot());
        fs::copy(SD_CONTENT_DIR, scratchRoot() / "content", fs::copy_options::recursive);
        // Registered after scratchRoot() has built its static path, so at exit it runs before that
        // path is destroyed.
        std::atexit(removeScratch);
        engine::content::setRoot((scratchRoot() / "content").string());
        return (scratchRoot() / "content").string();
    }();
    return dir;
}

std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratchContent() + "/" + name;
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// Above every level: nothing reaches the console.
void quietLogs() {
    engine::log::setConsoleLevel(
        static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
}

}  // namespace fuzzing
