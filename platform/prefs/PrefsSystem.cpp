#include "platform/prefs/PrefsSystem.h"

namespace engine {

bool PrefsSystem::openForRun(const std::string& file, std::string& error) {
    if (file.empty()) {
        open(defaultPath());
        return true;
    }
    if (open(file) || readOnly()) return true;  // read-only: progress loaded, with a warning
    error = "cannot use the store file '" + file + "' (see the log)";
    return false;
}

}  // namespace engine
