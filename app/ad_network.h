#pragma once
// The simulated ad network of a run: the settings file's "AdNetwork", then --ads over it.
#include <optional>
#include <string>

#include "packages/mobileads/network_settings.h"

namespace engine {
class Settings;
}

namespace app {

struct Options;

// A bad "AdNetwork" setting is logged and left out; --ads was checked with the command line.
mobileads::NetworkSettings AdNetworkFor(const Options& options, const engine::Settings& settings);

}  // namespace app
