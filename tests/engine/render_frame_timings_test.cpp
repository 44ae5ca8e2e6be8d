// Frame-time statistics for --stats.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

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
    const double halfBucket = engine::DurationHistogram::kFineWidth / 2;
    EXPECT_NEAR(timings.Simulation().median, 0.0505, halfBucket);
    EXPECT_NEAR(timings.Rendering().p99, 0.002, halfBucket);
    EXPECT_NEAR(timings.Frame().median, 0.0525, halfBucket);
    EXPECT_GT(timings.Frame().p99, 0.1);  // the one long present
    const std::string report = timings.Report(100);
    for (const char* text : {"frames drawn: 100", "median", "p95", "p99", "simulation", "rendering", "52.50"})
        EXPECT_NE(report.find(text), std::string::npos) << text;
}

// Durations spread over every range of the histogram: its percentiles are those of the exact
// values to within half a bucket of where they fall.
TEST(RenderFrameTimingsTest, HistogramPercentilesStayWithinHalfABucketOfTheExactOnes) {
    const struct {
        const char* what;
        double low, high;  // seconds, spread evenly
        double tolerance;
    } cases[] = {
        {"fine", 0.0, 0.1, engine::DurationHistogram::kFineWidth / 2},
        {"16 ms frames", 0.015, 0.018, engine::DurationHistogram::kFineWidth / 2},
        {"coarse", 0.1, 10.0, engine::DurationHistogram::kCoarseWidth / 2},
        {"across the fine limit", 0.0995, 0.1005, engine::DurationHistogram::kCoarseWidth / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::DurationHistogram histogram;
        std::vector<double> exact;
        uint32_t state = 12345;  // a fixed, uneven spread
        for (int i = 0; i < 5000; ++i) {
            state = state * 1664525u + 1013904223u;
            const double value = c.low + (c.high - c.low) * (static_cast<double>(state >> 8) / static_cast<double>(1u << 24));
            exact.push_back(value);
            histogram.Add(value);
        }
        EXPECT_EQ(histogram.Count(), exact.size());
        for (double p : {0.0, 1.0, 50.0, 95.0, 99.0, 99.9, 100.0})
            EXPECT_NEAR(histogram.Percentile(p), engine::FrameTimings::Percentile(exact, p), c.tolerance) << p;
    }
}

TEST(RenderFrameTimingsTest, HistogramReadsOddDurationsSafely) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::vector<double> values;
        double p, expected;
    } cases[] = {
        {{}, 50, 0.0},
        {{-1.0}, 50, 0.0},               // negative, NaN and infinite durations count as none long
        {{nan, inf}, 100, 0.0},
        {{0.004, 42.5}, 100, 42.5},      // beyond the last bucket: the longest seen
        {{0.004, 42.5, 12.0}, 50, 42.5},  // every one beyond it reads as the longest
        {{9.99949}, 50, 9.999},          // the last coarse bucket
        {{0.0999996}, 50, 0.1},          // rounds up into the first coarse bucket
    };
    for (const auto& c : cases) {
        engine::DurationHistogram histogram;
        for (double v : c.values) histogram.Add(v);
        EXPECT_EQ(histogram.Count(), c.values.size());
        EXPECT_NEAR(histogram.Percentile(c.p), c.expected, 1e-9) << c.p << " of " << c.values.size();
    }
}

}  // namespace
