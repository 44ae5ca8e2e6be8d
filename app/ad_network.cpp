/*
 * Layers the ad network's settings: the run's own options first, then the settings file's profile,
 * then --ads, which comes last so that it has the final word.
 */
#include "app/ad_network.h"

#include "app/command_line.h"
#include "engine/core/log.h"
#include "engine/platform/settings.h"

namespace app {

mobileads::NetworkSettings AdNetworkFor(const Options& options, const engine::Settings& settings) {
    mobileads::NetworkSettings network;
    network.simulatedViewer = options.headless;
    network.seed = options.seed.value_or(1);
    if (const std::string fromFile = settings.GetString("AdNetwork", ""); !fromFile.empty()) {
        if (std::string error = mobileads::ApplyNetworkProfile(fromFile, network); !error.empty())
            engine::Log("settings: AdNetwork: " + error + "; using the network's defaults");
    }
    // The returned error is dropped because ParseCommandLine tried the same text before storing it
    // in ads.
    if (options.ads) mobileads::ApplyNetworkProfile(*options.ads, network);
    return network;
}

}  // namespace app
