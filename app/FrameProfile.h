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

class FrameProfile {
  public:
    // Frames before 'warmup' are left out of the steady-state figures (loading, first uploads).
    explicit FrameProfile(long warmup = 60) : warmup_(warmup) {}
    void reserve(size_t frames) { samples_.reserve(frames); }
    void add(const FrameSample& s) { samples_.push_back(s); }
    const std::vector<FrameSample>& samples() const { return samples_; }

    // "frame time: median 0.120 ms, p99 0.410 ms, max 0.950 ms over N frames", the same for
    // the CPU time, the allocation line and the slowest frames; empty without samples.
    std::string timingReport() const;
    // Draw calls, triangles (scene + shadow), shadow triangles and state changes per frame,
    // median and max, and whether every frame kept within the budget.
    std::string renderReport(const RenderBudget& budget = {}) const;

  private:
    long warmup_;
    std::vector<FrameSample> samples_;
};

// The value at quantile q (0..1) of the values, nearest rank; 0 when empty.
double quantile(std::vector<double> values, double q);

}  // namespace app
