// Frame-time statistics for --stats.
#include <gtest/gtest.h>

#include "engine/render/frame_timings.h"

namespace {

TEST(RenderFrameTimingsTest, PercentilesInterpolateBetweenRanks) {
    std::vector<double> hundred;
    for (int i = 1; i <= 100; ++i) hundred.push_back(i);
    const struct {
        std::vector<double> values;
        double p, expected;
    } cases[] = {
        {{}, 50, 0.0},          {{7}, 99, 7.0},         {{3, 1, 2}, 50, 2.0},  {{1, 2, 3, 4}, 50, 2.5},
        {hundred, 50, 50.5},    {hundred, 95, 95.05},   {hundred, 99, 99.01},  {hundred, 0, 1.0},
        {hundred, 100, 100.0},  {{5, 1}, 150, 5.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(engine::FrameTimings::Percentile(c.values, c.p), c.expected, 1e-9) << c.p;
}

TEST(RenderFrameTimingsTest, SplitsTheFrameIntoItsParts) {
    engine::FrameTimings timings;
    for (int i = 1; i <= 100; ++i) timings.Add(0.001 * i, 0.002, i == 100 ? 0.5 : 0.0);
    EXPECT_EQ(timings.Count(), 100u);
    EXPECT_NEAR(timings.Simulation().median, 0.0505, 1e-12);
    EXPECT_NEAR(timings.Rendering().p99, 0.002, 1e-12);
    EXPECT_NEAR(timings.Frame().median, 0.0525, 1e-12);
    EXPECT_GT(timings.Frame().p99, 0.1);  // the one long present
    const std::string report = timings.Report(100);
    for (const char* text : {"frames drawn: 100", "median", "p95", "p99", "simulation", "rendering", "52.50"})
        EXPECT_NE(report.find(text), std::string::npos) << text;
}

}  // namespace
