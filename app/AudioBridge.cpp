#include "app/AudioBridge.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/World.h"

#include <cmath>
#include <filesystem>
#include <sys/stat.h>

namespace app {

namespace {
constexpr int kRate = 48000;

namespace fs = std::filesystem;

// The same file: one inode when both exist (links and other spellings included), else the
// same absolute path once "." and ".." are resolved (a file the run has yet to create).
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    const bool ea = ::stat(a.c_str(), &sa) == 0, eb = ::stat(b.c_str(), &sb) == 0;
    if (ea && eb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (ea != eb) return false;
    std::error_code ec1, ec2;
    const fs::path ca = fs::weakly_canonical(fs::absolute(a), ec1);
    const fs::path cb = fs::weakly_canonical(fs::absolute(b), ec2);
    return !ec1 && !ec2 && ca == cb;
}

// True when 'file' would lie inside the folder 'dir'.
bool inside(const std::string& file, const std::string& dir) {
    std::error_code ec1, ec2;
    const fs::path f = fs::weakly_canonical(fs::absolute(file), ec1);
    const fs::path d = fs::weakly_canonical(fs::absolute(dir), ec2);
    if (ec1 || ec2 || d.empty()) return false;
    auto fi = f.begin();
    for (auto di = d.begin(); di != d.end(); ++di, ++fi) {
        if (di->empty()) continue;  // a trailing separator
        if (fi == f.end() || *fi != *di) return false;
    }
    return true;
}

}  // namespace

AudioBridge::AudioBridge(std::string wavFile, bool headless) : file_(std::move(wavFile)) {
    if (!file_.empty())
        engine::AudioDevice::instance().useLoopback(kRate);
    else if (headless)
        engine::AudioDevice::instance().stayClosed();
}

bool AudioBridge::open(const std::vector<RunFile>& runFiles, const std::string& contentRoot,
                       std::string& error) {
    if (file_.empty()) return true;
    for (const auto& [what, path] : runFiles) {
        if (path.empty() || !sameFile(file_, path)) continue;
        error = "--audio-out \"" + file_ + "\" is " + what + " of this run";
        return false;
    }
    if (!contentRoot.empty() && inside(file_, contentRoot)) {
        error = "--audio-out \"" + file_ + "\" lies in the content folder \"" + contentRoot + "\"";
        return false;
    }
    return wav_.open(file_, 2, engine::AudioDevice::instance().sampleRate(), error);
}

void AudioBridge::start(engine::World& world) {
    world.system<engine::AudioMixer>();
}

void AudioBridge::afterFrame(float dt) {
    if (file_.empty()) return;
    engine::AudioDevice& dev = engine::AudioDevice::instance();
    due_ += static_cast<double>(dt) * dev.sampleRate();
    // Whole frames of audio up to the simulated time; the fraction carries to the next frame.
    const size_t upTo = static_cast<size_t>(std::floor(due_ + 1e-6));
    if (upTo <= rendered_) return;
    const size_t n = upTo - rendered_;
    frame_.resize(2 * n);
    dev.render(frame_.data(), static_cast<int>(n));
    wav_.write(frame_.data(), frame_.size());
    rendered_ = upTo;
}

bool AudioBridge::finish(std::string& error) {
    if (file_.empty()) return true;
    return wav_.finish(error);
}

}  // namespace app
