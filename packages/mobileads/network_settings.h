#pragma once
// How the simulated ad network behaves. Written as a profile string of comma-separated
// key=value pairs, e.g. "fill=0.7,latency=1.5", or "off" (no fill at all). Keys:
//   fill      chance that a request gets an ad, 0..1
//   latency   seconds from a request to its answer, 0..60
//   showfail  chance that showing a loaded full-screen ad fails, 0..1
//   length    seconds a full-screen ad runs, 1..120
//   watched   chance that the simulated viewer (headless runs) watches to the end, 0..1
#include <cstdint>
#include <string>
#include <string_view>

namespace mobileads {

struct NetworkSettings {
    double fillRate = 1.0;
    double latencySeconds = 0.5;
    double showFailureRate = 0.0;
    double adSeconds = 5.0;
    double watchedToEndRate = 1.0;
    // Headless runs: a simulated viewer closes each full-screen ad by itself; with a window the
    // player closes it or it closes itself when its countdown ends.
    bool simulatedViewer = false;
    uint64_t seed = 1;  // the network's random choices, for repeatable runs
};

// Applies `profile` on top of `settings` (keys not named keep their values). On a bad profile returns
// a message naming the bad part and leaves `settings` unchanged; "" when it was applied.
std::string ApplyNetworkProfile(std::string_view profile, NetworkSettings& settings);

}  // namespace mobileads
