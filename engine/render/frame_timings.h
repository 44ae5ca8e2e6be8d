#pragma once
// Frame times of a run, split into simulation (the world's step without drawing), rendering
// and presenting (handing the picture to the display, which waits for vsync), for --stats.
// Kept as histograms of fixed size, so a run of any length takes the same memory.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct TimingSummary {
    double median = 0.0, p95 = 0.0, p99 = 0.0;  // seconds
};

// Counts of durations in buckets: 0.01 ms wide below 100 ms, 1 ms wide from there to 10 s, and
// one bucket for anything longer (read as the longest seen). A duration is read back as the
// middle of its bucket, so within half a bucket. About 80 KB, allocated once.
class DurationHistogram {
public:
    static constexpr double kFineWidth = 1e-5;    // seconds
    static constexpr double kFineLimit = 0.1;     // seconds; fine buckets below
    static constexpr double kCoarseWidth = 1e-3;  // seconds
    static constexpr double kCoarseLimit = 10.0;  // seconds; one overflow bucket from here

    DurationHistogram();
    // Counts one duration, seconds; negative, NaN and infinite ones count as 0. O(1), no
    // allocation. Each bucket holds up to 2^32 - 1 durations.
    void Add(double seconds);
    uint64_t Count() const { return count_; }
    // `p` 0..100 with linear interpolation between ranks, as FrameTimings::Percentile does on
    // the exact values, each rank read as its bucket's value; 0 when empty. O(buckets).
    double Percentile(double p) const;

private:
    double ValueOfRank(uint64_t rank) const;
    static double BucketValue(size_t bucket);

    std::vector<uint32_t> counts_;
    uint64_t count_ = 0;
    double longest_ = 0.0;
};

class FrameTimings {
public:
    // Records one frame, seconds each. O(1), no allocation.
    void Add(double simulationSeconds, double renderSeconds, double presentSeconds);
    uint64_t Count() const { return frame_.Count(); }

    TimingSummary Frame() const;       // the three together
    TimingSummary Simulation() const;
    TimingSummary Rendering() const;
    TimingSummary Presenting() const;

    // `p` 0..100 of `values` with linear interpolation between ranks; 0 when empty. O(n log n).
    static double Percentile(std::vector<double> values, double p);
    // Lines for the end of a run: frames drawn, then median / 95th / 99th percentiles in ms.
    std::string Report(uint64_t framesDrawn) const;

private:
    static TimingSummary Summarise(const DurationHistogram& histogram);
    DurationHistogram frame_, simulation_, render_, present_;
};

}  // namespace engine
