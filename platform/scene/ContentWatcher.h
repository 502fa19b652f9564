// Notices edits under the content folder while the game runs, for live reload: every
// kPollSeconds it lists the folder's .json files (scenes, templates, sounds, the build
// list) with their modification times and sizes, and reports the files that were written,
// added or removed once a listing finds them as the one before it did, so that a save
// still being written is not read half done. Polling costs one directory walk (the
// shipped content: about a hundred files) and needs nothing of the operating system
// beyond std::filesystem; it sees every way an editor saves (in place, or a new file
// renamed over the old).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class ContentWatcher {
  public:
    static constexpr double kPollSeconds = 0.25;
    // Files beyond this many are not watched (a content folder pointed at a whole disk).
    static constexpr size_t kMaxFiles = 20000;

    // Lists 'root' now: what is there at the start counts as seen.
    explicit ContentWatcher(std::string root);

    // Call once a frame with a steady time in seconds. The content-relative paths of the
    // files changed since the last report, sorted, once they have settled; empty otherwise.
    std::vector<std::string> poll(double now);

  private:
    using Listing = std::map<std::string, std::pair<long long, unsigned long long>>;  // mtime, size
    Listing list() const;

    std::string root_;
    Listing reported_;  // as of the last report
    Listing latest_;    // as of the last listing
    double nextPoll_ = 0.0;
};

}  // namespace engine
