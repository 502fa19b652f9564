// Fuzz target: the store's open on a file of arbitrary bytes (a damaged or foreign
// database, or no database at all), then a read and a write.
#include "platform/prefs/PrefsStore.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir = [] {
        fuzzing::quietLogs();
        fs::path d = fs::temp_directory_path() / ("sd-fuzz-store-" + std::to_string(::getpid()));
        return d;
    }();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "prefs.db").string();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        engine::PrefsStore store;
        store.open(file);
        (void)store.getInt("playerMoney");
        (void)store.getFloat("playerMoney");
        (void)store.getString("indexArena");
        store.setInt("fuzz", 1);
    }
    fs::remove_all(dir);
    return 0;
}
