/*
 * Collects durations in fixed buckets and reads percentiles back from the counts.
 * FrameTimings::Add feeds four histograms per frame, one for the sum and one for each part. A
 * summary then goes through DurationHistogram::Percentile, which turns the percentage into a
 * fractional rank, finds the two neighbouring ranks by walking the buckets and blends their
 * values. Report prints those summaries in milliseconds.
 */
#include "engine/render/frame_timings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

// Buckets 0 .. kFine-1 are fine, then kCoarse coarse ones, then the overflow bucket.
constexpr size_t kFine = static_cast<size_t>(DurationHistogram::kFineLimit / DurationHistogram::kFineWidth + 0.5);
// Adding 0.5 before the cast rounds, since a quotient of decimal fractions can land just under the
// whole number. That gives 10000 fine and 9900 coarse buckets, so the overflow bucket has index
// 19900.
constexpr size_t kCoarse = static_cast<size_t>(
    (DurationHistogram::kCoarseLimit - DurationHistogram::kFineLimit) / DurationHistogram::kCoarseWidth + 0.5);
constexpr size_t kOverflow = kFine + kCoarse;

// The bucket of a duration (finite, >= 0): the nearest bucket middle.
size_t BucketOf(double seconds) {
    const double fine = std::round(seconds / DurationHistogram::kFineWidth);
    if (fine < static_cast<double>(kFine)) return static_cast<size_t>(fine);
    // A duration just under the fine limit can round up past the last fine bucket and arrive here:
    // 0.099996 s gives fine = 10000, and max holds the slightly negative coarse value at 0, so it
    // is read back as 0.1 s.
    const double coarse =
        std::max(0.0, std::round((seconds - DurationHistogram::kFineLimit) / DurationHistogram::kCoarseWidth));
    if (coarse < static_cast<double>(kCoarse)) return kFine + static_cast<size_t>(coarse);
    return kOverflow;
}

}  // namespace

DurationHistogram::DurationHistogram() : counts_(kOverflow + 1, 0u) {}

void DurationHistogram::Add(double seconds) {
    // A bad value still counts, as 0, so the frame isn't lost; an infinite one would otherwise
    // stay in longest_.
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) seconds = 0.0;
    uint32_t& bucket = counts_[BucketOf(seconds)];
    // Returning before count_ grows keeps count_ equal to the sum of the buckets, which
    // ValueOfRank needs to find each rank.
    if (bucket == UINT32_MAX) return;  // full: the count would wrap
    ++bucket;
    ++count_;
    longest_ = std::max(longest_, seconds);
}

double DurationHistogram::BucketValue(size_t bucket) {
    if (bucket < kFine) return static_cast<double>(bucket) * kFineWidth;
    return kFineLimit + static_cast<double>(bucket - kFine) * kCoarseWidth;
}

// Ranks start at 0 and must be below count_. With counts 2, 0, 3 the running sum is 2, 2, 5, so
// rank 2 falls in the third bucket.
double DurationHistogram::ValueOfRank(uint64_t rank) const {
    uint64_t seen = 0;
    for (size_t bucket = 0; bucket < kOverflow; ++bucket) {
        seen += counts_[bucket];
        if (rank < seen) return BucketValue(bucket);
    }
    return longest_;  // the overflow bucket
}

double DurationHistogram::Percentile(double p) const {
    // Without this, count_ - 1 would wrap round to a huge rank.
    if (count_ == 0) return 0.0;
    // With four values 10, 20, 30 and 40 ms, p = 95 gives rank 2.85, so the result is 30 + 10 ×
    // 0.85 = 38.5 ms.
    const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(count_ - 1);
    const auto lo = static_cast<uint64_t>(std::floor(rank));
    const uint64_t hi = std::min(lo + 1, count_ - 1);
    const double low = ValueOfRank(lo), high = ValueOfRank(hi);
    return low + (high - low) * (rank - static_cast<double>(lo));
}

void FrameTimings::Add(double simulationSeconds, double renderSeconds, double presentSeconds) {
    // The sum gets its own histogram because percentiles of the parts don't add up to the
    // percentile of the whole.
    frame_.Add(simulationSeconds + renderSeconds + presentSeconds);
    simulation_.Add(simulationSeconds);
    render_.Add(renderSeconds);
    present_.Add(presentSeconds);
}

double FrameTimings::Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    // Sorts the by-value parameter, so the caller's order is untouched.
    std::sort(values.begin(), values.end());
    const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(values.size() - 1);
    const auto lo = static_cast<size_t>(std::floor(rank));
    const size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (values[hi] - values[lo]) * (rank - static_cast<double>(lo));
}

TimingSummary FrameTimings::Summarise(const DurationHistogram& histogram) {
    return {histogram.Percentile(50.0), histogram.Percentile(95.0), histogram.Percentile(99.0)};
}

TimingSummary FrameTimings::Frame() const { return Summarise(frame_); }
TimingSummary FrameTimings::Simulation() const { return Summarise(simulation_); }
TimingSummary FrameTimings::Rendering() const { return Summarise(render_); }
TimingSummary FrameTimings::Presenting() const { return Summarise(present_); }

std::string FrameTimings::Report(uint64_t framesDrawn) const {
    char buffer[512];
    auto line = [](const char* name, TimingSummary s, char* out, size_t size) {
        std::snprintf(out, size, "  %-22s median %7.2f   p95 %7.2f   p99 %7.2f\n", name, s.median * 1e3, s.p95 * 1e3,
                      s.p99 * 1e3);
    };
    std::string text = "frames drawn: " + std::to_string(framesDrawn) + "\nframe time (ms):\n";
    line("whole frame", Frame(), buffer, sizeof buffer);
    text += buffer;
    line("simulation", Simulation(), buffer, sizeof buffer);
    text += buffer;
    line("rendering", Rendering(), buffer, sizeof buffer);
    text += buffer;
    line("presenting (vsync)", Presenting(), buffer, sizeof buffer);
    text += buffer;
    return text;
}

}  // namespace engine
