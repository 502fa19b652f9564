// Per-frame figures of a run, summarised when it ends: the frame's time and heap
// allocations (--profile) and the renderer's counts (--stats), against the frame
// budget of a phone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct RenderBudget {
    int drawCalls = 150;
    int triangles = 150000;  // scene and shadow passes together
};

struct FrameSample {
    double ms = 0.0;  // the frame's wall time
    uint64_t allocations = 0;
    double cpuMs = 0.0;  // the CPU time the frame's thread used (no waiting for a core)
    bool rendered = false;
    int drawCalls = 0, triangles = 0, shadowTriangles = 0, stateChanges = 0;
};

// The most frames a run records (about 4.6 hours at 60 fps, some 50 MB of samples).
constexpr long kMaxProfiledFrames = 1000000;

class FrameProfile {
  public:
    // Frames before 'warmup' are left out of the steady-state figures (loading, first uploads).
    // Frames after the first 'limit' are counted but not recorded, so memory stays bounded.
    explicit FrameProfile(long warmup = 60, long limit = kMaxProfiledFrames)
        : warmup_(warmup), limit_(static_cast<size_t>(limit < 0 ? 0 : limit)) {}
    // Room for the frames a run will record (at most the limit).
    void reserve(long frames);
    void add(const FrameSample& s);
    const std::vector<FrameSample>& samples() const { return samples_; }
    // Frames added after the limit was reached.
    long unrecorded() const { return unrecorded_; }

    // "frame time: median 0.120 ms, p99 0.410 ms, max 0.950 ms over N frames", the same for
    // the CPU time, the allocation line and the slowest frames, and how many frames came after
    // the limit; empty without samples.
    std::string timingReport() const;
    // Draw calls, triangles (scene + shadow), shadow triangles and state changes per frame,
    // median and max, and whether every frame kept within the budget.
    std::string renderReport(const RenderBudget& budget = {}) const;

  private:
    long warmup_;
    size_t limit_;
    long unrecorded_ = 0;
    std::vector<FrameSample> samples_;
};

// The value at quantile q (0..1) of the values, nearest rank; 0 when empty.
double quantile(std::vector<double> values, double q);

}  // namespace app
