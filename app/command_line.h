#pragma once
// The executable's command line.
#include <optional>
#include <string>
#include <vector>

namespace app {

// A window size in pixels, as --size gives it.
struct WindowSizeFlag {
    int width = 0;
    int height = 0;
};

struct Options {
    bool help = false;
    bool version = false;        // print "busline X.Y.Z" and exit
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
    std::optional<int> quality;             // render quality 0..2, over the saved "Graphics" setting
    std::optional<std::string> script;      // steps of scripted play to run (see app/script_parser.h)
    // --play MODE LEVEL / --autoplay MODE LEVEL [--bus N]: open that level directly.
    std::optional<std::string> playMode;    // "green", "snow" or "city"
    int playLevel = 0;                      // 1..15
    std::optional<int> playBus;             // 1..4
    bool autoplay = false;                  // the autopilot drives; the exit status is the outcome
    // For this run only, over the remembered window: --fullscreen (true) or --windowed (false),
    // and --size WxH.
    std::optional<bool> fullscreen;
    std::optional<WindowSizeFlag> windowSize;
    // --check-level FILE...: check these level files and exit, running nothing else.
    std::vector<std::string> checkLevelFiles;
};

// The sizes --size accepts, pixels.
inline constexpr int kSmallestWindowWidth = 320;
inline constexpr int kSmallestWindowHeight = 200;
inline constexpr int kLargestWindowSide = 16384;

// "1280x720" into its two sides, each a plain decimal number within the limits above; false
// for anything else ("1280X720", "+1280x720", "1280x", " 1280x720"). Cost: O(length).
bool ParseWindowSize(const std::string& text, WindowSizeFlag& out);

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

// Checks the words of the command line only; touches no file.
ParseResult ParseCommandLine(const std::vector<std::string>& args);
// The folders the options name, before anything runs: --assets holds the game's data and the
// folder of --screenshot exists and is writable. "" when they do, else the message.
std::string CheckOptionPaths(const Options& options);
// --help, with the scenes and the settings --set knows.
std::string HelpText();

}  // namespace app
