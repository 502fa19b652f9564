#include "platform/scene/ContentWatcher.h"

#include <chrono>
#include <filesystem>

namespace engine {

namespace fs = std::filesystem;

ContentWatcher::ContentWatcher(std::string root) : root_(std::move(root)) {
    reported_ = latest_ = list();
}

ContentWatcher::Listing ContentWatcher::list() const {
    Listing out;
    std::error_code ec;
    // Links to folders are not followed: a link back up cannot make the walk endless.
    fs::recursive_directory_iterator it(root_, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (out.size() >= kMaxFiles) break;
        const fs::path& p = it->path();
        if (p.extension() != ".json" || !it->is_regular_file(ec)) continue;
        const auto size = it->file_size(ec);
        const auto time = it->last_write_time(ec);
        if (ec) {
            ec.clear();  // removed between the listing and the look: the next listing tells
            continue;
        }
        const long long ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
        out[p.lexically_relative(root_).generic_string()] = {ns, static_cast<unsigned long long>(size)};
    }
    return out;
}

std::vector<std::string> ContentWatcher::poll(double now) {
    if (now < nextPoll_) return {};
    nextPoll_ = now + kPollSeconds;
    Listing current = list();
    const bool settled = current == latest_;
    latest_ = std::move(current);
    if (!settled || latest_ == reported_) return {};
    std::vector<std::string> changed;
    auto a = reported_.begin();
    auto b = latest_.begin();
    while (a != reported_.end() || b != latest_.end()) {
        if (b == latest_.end() || (a != reported_.end() && a->first < b->first)) {
            changed.push_back((a++)->first);  // removed
        } else if (a == reported_.end() || b->first < a->first) {
            changed.push_back((b++)->first);  // added
        } else {
            if (a->second != b->second) changed.push_back(b->first);
            ++a;
            ++b;
        }
    }
    reported_ = latest_;
    return changed;
}

}  // namespace engine
