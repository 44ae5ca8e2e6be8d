#pragma once
// The executable's command line.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool headless = false;       // null backends, fixed 1/60 s frames, as fast as possible
    bool printStore = false;     // print every stored key and exit
    std::optional<double> seconds;  // quit cleanly after this much frame time (unscaled, ads included)
    std::optional<std::string> dataDir;
    std::optional<std::string> assetsDir;
    std::vector<std::string> settingOverrides;  // "key=value"
    std::optional<unsigned long long> seed;
    std::optional<std::string> scene;       // load this registered scene first
    std::optional<std::string> screenshot;  // PNG of the window's last frame (needs --seconds and a window)
    bool stats = false;                     // print frame-time percentiles at exit
    std::optional<std::string> ads;         // the simulated ad network, over the settings file's
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace app
