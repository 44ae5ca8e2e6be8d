#pragma once
// Frame times of a run, split into simulation (the world's step without drawing), rendering
// and presenting (handing the picture to the display, which waits for vsync), for --stats.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct TimingSummary {
    double median = 0.0, p95 = 0.0, p99 = 0.0;  // seconds
};

class FrameTimings {
public:
    // Records one frame, seconds each. Cost O(1) amortised, 24 bytes.
    void Add(double simulationSeconds, double renderSeconds, double presentSeconds);
    size_t Count() const { return simulation_.size(); }

    TimingSummary Frame() const;       // the three together
    TimingSummary Simulation() const;
    TimingSummary Rendering() const;
    TimingSummary Presenting() const;

    // `p` 0..100 of `values` with linear interpolation between ranks; 0 when empty. O(n log n).
    static double Percentile(std::vector<double> values, double p);
    // Lines for the end of a run: frames drawn, then median / 95th / 99th percentiles in ms.
    std::string Report(uint64_t framesDrawn) const;

private:
    static TimingSummary Summarise(const std::vector<double>& values);
    std::vector<double> simulation_, render_, present_;
};

}  // namespace engine
