// The run summary of --profile and --stats: nearest-rank quantiles, the warm-up frames
// left out of the steady-state figures, and the render budget verdict.
#include "app/FrameProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FrameProfile, QuantileIsTheNearestRank) {
    struct Case {
        std::vector<double> values;
        double q, expect;
    };
    const Case cases[] = {
        {{}, 0.5, 0.0},         {{7}, 0.99, 7},         {{4, 1, 3, 2}, 0.5, 2},  // unsorted input
        {{4, 1, 3, 2}, 1.0, 4}, {{4, 1, 3, 2}, 0.0, 1}, {std::vector<double>(99, 1.0), 0.99, 1.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(app::quantile(c.values, c.q), c.expect);
    // 100 frames with one slow one: the 99th percentile is not the slow frame, the max is.
    std::vector<double> frames(100, 0.1);
    frames[40] = 5.0;
    EXPECT_DOUBLE_EQ(app::quantile(frames, 0.99), 0.1);
    EXPECT_DOUBLE_EQ(app::quantile(frames, 1.0), 5.0);
}

TEST(FrameProfile, WarmupFramesStayOutOfTheTimingsAndAllocationCounts) {
    app::FrameProfile p(2);
    p.add({9.0, 50});  // loading frames
    p.add({8.0, 40});
    p.add({0.2, 0, 0.2});
    p.add({0.4, 3, 0.1});  // waited for a core: more wall time than CPU time
    p.add({0.3, 0, 0.3});
    const std::string r = p.timingReport();
    EXPECT_NE(r.find("frames 3..5"), std::string::npos) << r;
    EXPECT_NE(r.find("median 0.300 ms"), std::string::npos) << r;
    EXPECT_NE(r.find("max 0.400 ms"), std::string::npos) << r;
    EXPECT_NE(r.find("max 3, 3 in all; 1 of 3 frames allocate"), std::string::npos) << r;
    // Frames by number (from 1), slowest first, warm-up frames left out.
    EXPECT_NE(r.find("cpu time   (frames 3..5): median 0.200 ms, p99 0.300 ms, max 0.300 ms"),
              std::string::npos)
        << r;
    EXPECT_NE(
        r.find("slowest frames: 4 (0.400 ms, cpu 0.100 ms, 3 allocations), 5 (0.300 ms, cpu 0.300 ms, 0 "
               "allocations), 3 (0.200 ms"),
        std::string::npos)
        << r;
    EXPECT_EQ(app::FrameProfile().timingReport(), "");
}

TEST(FrameProfile, FramesBeyondTheLimitAreCountedNotKept) {
    app::FrameProfile p(0, 3);
    p.reserve(1000000000L);  // a long run asks for room: it gets the limit's
    EXPECT_LE(p.samples().capacity(), 3u);
    for (double ms : {0.1, 0.2, 0.3, 9.0, 9.0}) p.add({ms, 0, ms});
    EXPECT_EQ(p.samples().size(), 3u);
    EXPECT_EQ(p.unrecorded(), 2);
    const std::string r = p.timingReport();
    EXPECT_NE(r.find("frames 1..3): median 0.200 ms, p99 0.300 ms, max 0.300 ms"), std::string::npos) << r;
    EXPECT_NE(r.find("(2 later frames not recorded: a run records its first 3 frames)"), std::string::npos)
        << r;
}

TEST(FrameProfile, RenderBudgetCountsShadowTrianglesAndNamesTheWorstFrame) {
    auto frame = [](int draws, int tris, int shadow) {
        app::FrameSample s;
        s.rendered = true;
        s.drawCalls = draws;
        s.triangles = tris;
        s.shadowTriangles = shadow;
        return s;
    };
    app::FrameProfile within;
    within.add(frame(100, 80000, 70000));
    EXPECT_NE(within.renderReport().find(": within"), std::string::npos) << within.renderReport();

    app::FrameProfile over;
    over.add(frame(100, 80000, 60000));
    over.add(frame(100, 80000, 70001));  // 150001 with the shadow pass
    const std::string r = over.renderReport();
    EXPECT_NE(r.find(": OVER"), std::string::npos) << r;
    EXPECT_NE(r.find("max at frame 2"), std::string::npos) << r;

    app::FrameProfile draws;
    draws.add(frame(151, 10, 0));
    EXPECT_NE(draws.renderReport().find(": OVER"), std::string::npos);
    EXPECT_NE(app::FrameProfile().renderReport().find("no frame was rendered"), std::string::npos);
}

}  // namespace
