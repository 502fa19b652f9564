#include "app/FrameProfile.h"

#include "platform/math/IntCast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size()));
    const size_t i = rank < 1.0 ? 0 : engine::mathf::clampCast<size_t>(rank) - 1;
    return values[std::min(i, values.size() - 1)];
}

namespace {
// Text beyond 255 characters is cut off. The arguments go to snprintf unchanged, so their types
// must match the format exactly.
std::string format(const char* fmt, auto... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}
}  // namespace

void FrameProfile::reserve(long frames) {
    samples_.reserve(std::min(limit_, static_cast<size_t>(std::max(0L, frames))));
}

void FrameProfile::add(const FrameSample& s) {
    if (samples_.size() < limit_)
        samples_.push_back(s);
    else
        ++unrecorded_;
}

std::string FrameProfile::timingReport() const {
    if (samples_.empty()) return {};
    const size_t first = std::min(samples_.size() - 1, static_cast<size_t>(std::max(0L, warmup_)));
    std::vector<double> ms, cpu, allocs;
    uint64_t allocating = 0, total = 0;
    for (size_t i = first; i < samples_.size(); ++i) {
        ms.push_back(samples_[i].ms);
        cpu.push_back(samples_[i].cpuMs);
        allocs.push_back(static_cast<double>(samples_[i].allocations));
        total += samples_[i].allocations;
        if (samples_[i].allocations > 0) ++allocating;
    }
    const size_t n = ms.size();
    std::string out =
        format("frame time (frames %zu..%zu): median %.3f ms, p99 %.3f ms, max %.3f ms\n", first + 1,
               samples_.size(), quantile(ms, 0.5), quantile(ms, 0.99), quantile(ms, 1.0));
    out += format("cpu time   (frames %zu..%zu): median %.3f ms, p99 %.3f ms, max %.3f ms\n", first + 1,
                  samples_.size(), quantile(cpu, 0.5), quantile(cpu, 0.99), quantile(cpu, 1.0));
    out += format(
        "heap allocations per frame (frames %zu..%zu): median %.0f, max %.0f, %llu in all; "
        "%llu of %zu frames allocate\n",
        first + 1, samples_.size(), quantile(allocs, 0.5), quantile(allocs, 1.0),
        static_cast<unsigned long long>(total), static_cast<unsigned long long>(allocating), n);
    // The slowest steady frames by number, to find what a spike was.
    std::vector<size_t> slow;
    for (size_t i = first; i < samples_.size(); ++i) slow.push_back(i);
    const size_t shown = std::min<size_t>(5, slow.size());
    std::partial_sort(slow.begin(), slow.begin() + static_cast<long>(shown), slow.end(),
                      [&](size_t a, size_t b) { return samples_[a].ms > samples_[b].ms; });
    out += "slowest frames:";
    for (size_t k = 0; k < shown; ++k)
        out += format(" %zu (%.3f ms, cpu %.3f ms, %llu allocations)%s", slow[k] + 1, samples_[slow[k]].ms,
                      samples_[slow[k]].cpuMs, static_cast<unsigned long long>(samples_[slow[k]].allocations),
                      k + 1 < shown ? "," : "");
    out += "\n";
    if (unrecorded_ > 0)
        out += format("(%ld later frames not recorded: a run records its first %zu frames)\n", unrecorded_,
                      limit_);
    return out;
}

std::string FrameProfile::renderReport(const RenderBudget& budget) const {
    std::vector<double> draws, tris, shadow, states;
    long worstDraws = 0, worstTris = 0;
    size_t worstDrawFrame = 0, worstTriFrame = 0;
    for (size_t i = 0; i < samples_.size(); ++i) {
        const FrameSample& s = samples_[i];
        if (!s.rendered) continue;
        const long t = static_cast<long>(s.triangles) + s.shadowTriangles;
        draws.push_back(s.drawCalls);
        tris.push_back(static_cast<double>(t));
        shadow.push_back(s.shadowTriangles);
        states.push_back(s.stateChanges);
        // The strict comparison names the earliest frame among equal peaks, numbered from 1.
        if (s.drawCalls > worstDraws) worstDraws = s.drawCalls, worstDrawFrame = i + 1;
        if (t > worstTris) worstTris = t, worstTriFrame = i + 1;
    }
    if (draws.empty()) return "render stats: no frame was rendered\n";
    std::string out = format("render stats per frame over %zu frames (median / max):\n", draws.size());
    out += format("  draw calls       %8.0f / %-8.0f (max at frame %zu)\n", quantile(draws, 0.5),
                  quantile(draws, 1.0), worstDrawFrame);
    out += format("  triangles        %8.0f / %-8.0f (scene + shadow; max at frame %zu)\n",
                  quantile(tris, 0.5), quantile(tris, 1.0), worstTriFrame);
    out += format("  shadow triangles %8.0f / %-8.0f\n", quantile(shadow, 0.5), quantile(shadow, 1.0));
    out += format("  state changes    %8.0f / %-8.0f\n", quantile(states, 0.5), quantile(states, 1.0));
    // The budget is held against the worst frame, not the median, so a single frame above either
    // limit prints OVER.
    const bool within = worstDraws <= budget.drawCalls && worstTris <= budget.triangles;
    out += format("  budget %d draw calls, %d triangles: %s\n", budget.drawCalls, budget.triangles,
                  within ? "within" : "OVER");
    return out;
}

}  // namespace app
