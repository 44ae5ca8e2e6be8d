#include "engine/render/frame_timings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

void FrameTimings::Add(double simulationSeconds, double renderSeconds, double presentSeconds) {
    simulation_.push_back(simulationSeconds);
    render_.push_back(renderSeconds);
    present_.push_back(presentSeconds);
}

double FrameTimings::Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(values.size() - 1);
    const auto lo = static_cast<size_t>(std::floor(rank));
    const size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (values[hi] - values[lo]) * (rank - static_cast<double>(lo));
}

TimingSummary FrameTimings::Summarise(const std::vector<double>& values) {
    return {Percentile(values, 50.0), Percentile(values, 95.0), Percentile(values, 99.0)};
}

TimingSummary FrameTimings::Frame() const {
    std::vector<double> total(simulation_.size());
    for (size_t i = 0; i < total.size(); ++i) total[i] = simulation_[i] + render_[i] + present_[i];
    return Summarise(total);
}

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
