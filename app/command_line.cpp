/*
 * Turns the words of the command line into an Options, or into one message saying why it cannot.
 * Single words are first held to their own rules by small parsers, then options that exclude or
 * need one another are compared once all of them are known, so their order on the command line
 * does not matter. The first problem ends the parse, and the caller must look at the error before
 * it uses the options. Checks that need the file system are kept apart in CheckOptionPaths, which
 * main calls only after a good parse. The help text draws its scene and setting lists from the
 * same tables the parser checks against.
 */
#include "app/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "app/known_settings.h"
#include "engine/render/quality.h"
#include "packages/mobileads/network_settings.h"
#include "scenes/game_scenes.h"

namespace app {
namespace {

// The whole text must be the number: "5s" stops at the "s", so ptr falls short of end and it is
// refused. std::from_chars also reads "inf" and "nan", which is why isfinite is asked before the
// sign. A refused "-1" has still been written to `out`, so callers use it only on true.
bool ParseSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out) && out > 0.0;
}

// Reading into an unsigned type makes from_chars refuse "-1" instead of wrapping it to a huge
// seed; a number too large for the type comes back as an error code. Zero is a valid seed.
bool ParseSeed(const std::string& text, unsigned long long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// "-1" and "3" both parse as whole numbers and are turned away by the range alone, whose limits
// are the renderer's own constants.
bool ParseQuality(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= engine::kLowestQuality && out <= engine::kHighestQuality;
}

// Accepts negative numbers and zero: the range is left to the caller, as --play asks for 1 to 15
// and --bus for 1 to 4. "03" reads as 3, while "+3" and "3x" are refused.
bool ParseWhole(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// One side of a window size, stricter than from_chars alone. Five characters are enough for the
// largest side, 16384, and keep the value far from overflowing an int. Refusing a leading '0'
// leaves one spelling for each size, so "0720" fails.
bool ParseSide(std::string_view text, int smallest, int& out) {
    if (text.empty() || text.size() > 5 || text.front() == '0') return false;
    // from_chars would take a minus sign for an int, so each character must be a digit before it
    // is called.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && out >= smallest && out <= kLargestWindowSide;
}

// Every option takes "--"; "-h" is the one short spelling.
bool LooksLikeAnOption(const std::string& text) { return text.rfind("--", 0) == 0 || text == "-h"; }

// Serves both the help and the message for an unknown --scene, so the two name the same scenes.
std::string SceneNamesList() {
    std::string list;
    for (std::string_view name : scenes::GameSceneNames()) {
        if (!list.empty()) list += ", ";
        list += name;
    }
    return list;
}

// One line for each setting, with its description starting in the same column as those of the
// options above it.
std::string KnownSettingsHelp() {
    std::string out;
    for (const KnownSetting& known : KnownSettings()) {
        std::string key = "  " + std::string(known.key);
        // Pads the key to column 23, but would also cut a longer one. With the two leading spaces,
        // a key of up to 20 characters is shown whole with a gap after it.
        key.resize(23, ' ');
        out += key + known.holds + "\n";
    }
    return out;
}

}  // namespace

// Splits at the first 'x': "1280x720" has it at index 4, giving "1280" and "720". In "1280x720x2"
// the second part is "720x2", which fails on its 'x'. An 'x' at the very end leaves an empty
// second part, which ParseSide refuses.
bool ParseWindowSize(const std::string& text, WindowSizeFlag& out) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    // Filled aside and copied only once both sides are good, so a refused text leaves the caller's
    // `out` as it was.
    WindowSizeFlag size;
    if (!ParseSide(std::string_view(text).substr(0, x), kSmallestWindowWidth, size.width)) return false;
    if (!ParseSide(std::string_view(text).substr(x + 1), kSmallestWindowHeight, size.height)) return false;
    out = size;
    return true;
}

// Only the scene and setting lists are generated. The options, their ranges and the script steps
// are written out by hand, so a change to the parser's limits has to be made here too.
std::string HelpText() {
    return "Usage: busline [options]\n"
           "\n"
           "  --help               show this text and exit\n"
           "  --version            print the game's version and exit\n"
           "  --headless           run without window or sound; frames of 1/60 s, as fast as possible\n"
           "  --seconds N          run N seconds of frames, then quit cleanly (saves)\n"
           "  --data-dir DIR       keep the saved game in DIR (default $XDG_DATA_HOME/busline)\n"
           "  --print-store        print every saved key as key=value, sorted, and exit\n"
           "  --set KEY=VALUE      override a setting of the game's config/settings.json (repeatable;\n"
           "                       the settings are listed below)\n"
           "  --assets DIR         read the game's data from DIR (it must hold config/settings.json)\n"
           "  --seed N             seed of the game's random source\n"
           "  --scene NAME         start in the scene NAME instead of the first one (listed below)\n"
           "  --quality N          render quality 0 (low), 1 (medium) or 2 (high); without it the\n"
           "                       saved \"Graphics\" setting, else 1\n"
           "  --screenshot FILE    with --seconds N: write the window's last frame to FILE (PNG);\n"
           "                       FILE's folder must exist\n"
           "  --stats              at exit, print frames drawn and the median, 95th and 99th\n"
           "                       percentile frame times (simulation and rendering), ms\n"
           "  --ads PROFILE        the simulated ad network: 'off' (no ads at all) or pairs like\n"
           "                       fill=0.7,latency=1.5 (also showfail, length, watched)\n"
           "  --play MODE LEVEL    open level LEVEL (1-15) of MODE (green, snow or city) directly;\n"
           "                       it stores the selection as the menus would, and opens locked levels\n"
           "  --autoplay MODE LEVEL  as --play, with the autopilot at the wheel; prints the level's\n"
           "                       events and its outcome, and exits 0 when completed, 1 otherwise\n"
           "  --bus N              with --play or --autoplay: drive bus N (1-4); default the stored one\n"
           "  --fullscreen         this run in full screen (the window's remembered state is kept)\n"
           "  --windowed           this run in a window\n"
           "  --size WxH           this run's window size in pixels, e.g. 1280x720 (320x200 or more)\n"
           "  --script FILE        run the steps of FILE (wait, tap, hold, expect-shown,\n"
           "                       expect-hidden, expect-text, expect-store, expect-clickable,\n"
           "                       expect-unclickable, set-store, autoplay, focus-lost,\n"
           "                       screenshot), then quit; exit 1 at the first failed step\n"
           "  --check-level FILE...  load each level file as the game does and check it: the limits,\n"
           "                       water that shows where it fails, stops on the road's lane, square\n"
           "                       bridges, a way to the drop point; prints each problem with the file\n"
           "                       and field, exits 0 when every file passes, 1 otherwise\n"
           "\n"
           "Scenes: " +
           SceneNamesList() + "\n"
           "\n"
           "Settings (--set KEY=VALUE):\n" +
           KnownSettingsHelp() +
           "\n"
           "Exit status: 0 after a clean quit (also on SIGINT, SIGTERM or SIGHUP, which save first),\n"
           "2 for a bad command line or a malformed script, 1 when the game cannot run (no display:\n"
           "use --headless), a step of the script failed or a checked level file has problems.\n"
           "\n"
           "In the window: F11 toggles full screen, F3 the frame-rate counter. The window's size,\n"
           "position and full screen are remembered between runs; vsync is on unless the setting\n"
           "VSync is false. The game pauses when its window loses focus during a level.\n";
}

// Walks the words once, with `i` moved on by any option that takes values. An option given twice
// mostly keeps its last value, but --set and --check-level collect theirs and a second level
// choice is refused. --help and --version do not end the walk, so a bad word after them is still
// an error. When `error` is set, `options` holds whatever was read up to then.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next word as the current option's value and steps `i` onto it, so the loop
        // does not read it again as an option. On nullptr the message is already in `result`, and
        // the branch only has to return. The pointer leads into `args`, which stays unchanged
        // throughout the parse.
        auto value = [&](const char* what, bool namesAPath = false) -> const std::string* {
            if (i + 1 >= args.size()) {
                result.error = arg + " needs " + what;
                return nullptr;
            }
            // "--data-dir --headless" forgot the folder; it did not name one "--headless".
            if (LooksLikeAnOption(args[i + 1])) {
                // A single dash is not caught here: "--seconds -5" hands "-5" to ParseSeconds, and
                // the user reads that option's own message.
                result.error = arg + " needs " + what + ", not the option '" + args[i + 1] + "'";
                if (namesAPath) result.error += " (write ./" + args[i + 1] + " for one of that name)";
                return nullptr;
            }
            return &args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--fullscreen" || arg == "--windowed") {
            const bool full = arg == "--fullscreen";
            // Repeating the same flag is harmless; only the opposite one is refused. The optional
            // tells "not given", which leaves the remembered window state in force, from an
            // explicit --windowed.
            if (o.fullscreen && *o.fullscreen != full) {
                result.error = "--fullscreen and --windowed cannot both be used";
                return result;
            }
            o.fullscreen = full;
        } else if (arg == "--size") {
            const std::string* v = value("a window size WIDTHxHEIGHT");
            if (!v) return result;
            WindowSizeFlag size;
            if (!ParseWindowSize(*v, size)) {
                result.error = "--size needs WIDTHxHEIGHT in pixels such as 1280x720 (at least " +
                               std::to_string(kSmallestWindowWidth) + "x" + std::to_string(kSmallestWindowHeight) +
                               ", at most " + std::to_string(kLargestWindowSide) + " a side), not '" + *v + "'";
                return result;
            }
            o.windowSize = size;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--print-store") {
            o.printStore = true;
        } else if (arg == "--seconds") {
            const std::string* v = value("a number of seconds");
            if (!v) return result;
            double s = 0;
            if (!ParseSeconds(*v, s)) {
                result.error = "--seconds needs a positive number of seconds, not '" + *v + "'";
                return result;
            }
            o.seconds = s;
        } else if (arg == "--data-dir") {
            const std::string* v = value("a folder", true);
            if (!v) return result;
            if (v->empty()) {
                result.error = "--data-dir needs a folder, not an empty text";
                return result;
            }
            o.dataDir = *v;
        } else if (arg == "--assets") {
            const std::string* v = value("a folder", true);
            if (!v) return result;
            if (v->empty()) {
                result.error = "--assets needs a folder, not an empty text";
                return result;
            }
            o.assetsDir = *v;
        } else if (arg == "--set") {
            const std::string* v = value("KEY=VALUE");
            if (!v) return result;
            // Key and value are checked now, but the text is stored as typed. LoadSettings applies
            // the overrides over the settings file, in the order they were given.
            if (std::string error = CheckSettingAssignment(*v); !error.empty()) {
                result.error = error;
                return result;
            }
            o.settingOverrides.push_back(*v);
        } else if (arg == "--seed") {
            const std::string* v = value("a whole number");
            if (!v) return result;
            unsigned long long seed = 0;
            if (!ParseSeed(*v, seed)) {
                result.error = "--seed needs a whole number, not '" + *v + "'";
                return result;
            }
            o.seed = seed;
        } else if (arg == "--scene") {
            const std::string* v = value("a scene name");
            if (!v) return result;
            if (v->empty()) {
                result.error = "--scene needs a scene name, not an empty text";
                return result;
            }
            const std::vector<std::string_view> names = scenes::GameSceneNames();
            // Checked against the names of the game's scenes here, so a misspelt one is answered
            // with the full list before anything starts.
            if (std::find(names.begin(), names.end(), *v) == names.end()) {
                result.error = "--scene: there is no scene named '" + *v + "'; the scenes are " + SceneNamesList();
                return result;
            }
            o.scene = *v;
        } else if (arg == "--quality") {
            const std::string* v = value("a quality 0, 1 or 2");
            if (!v) return result;
            int quality = 0;
            if (!ParseQuality(*v, quality)) {
                result.error = "--quality needs 0 (low), 1 (medium) or 2 (high), not '" + *v + "'";
                return result;
            }
            o.quality = quality;
        } else if (arg == "--screenshot") {
            const std::string* v = value("a file name", true);
            if (!v) return result;
            if (v->empty()) {
                result.error = "--screenshot needs a file name, not an empty text";
                return result;
            }
            o.screenshot = *v;
        } else if (arg == "--stats") {
            o.stats = true;
        } else if (arg == "--ads") {
            const std::string* v = value("a network profile such as 'off' or 'fill=0.7'");
            if (!v) return result;
            // A scratch target: the profile is applied to it only to find mistakes. The text
            // itself is kept, because at run time it has to go over the settings file's
            // "AdNetwork".
            mobileads::NetworkSettings check;
            if (std::string error = mobileads::ApplyNetworkProfile(*v, check); !error.empty()) {
                result.error = "--ads: " + error;
                return result;
            }
            o.ads = *v;
        } else if (arg == "--play" || arg == "--autoplay") {
            // playMode doubles as the mark that a level was chosen, so a second --play or
            // --autoplay is refused in any mix of the two.
            if (o.playMode) {
                result.error = arg + ": a level is already chosen (use one --play or --autoplay)";
                return result;
            }
            const std::string* mode = value("a mode (green, snow or city) and a level (1-15)");
            if (!mode) return result;
            // The mode later becomes a folder name in the level file's path, so only these exact
            // lower-case words pass.
            if (*mode != "green" && *mode != "snow" && *mode != "city") {
                result.error = arg + ": the mode is green, snow or city, not '" + *mode + "'";
                return result;
            }
            const std::string* level = value("a level (1-15) after the mode");
            if (!level) return result;
            int n = 0;
            if (!ParseWhole(*level, n) || n < 1 || n > 15) {
                result.error = arg + ": the level is a number from 1 to 15, not '" + *level + "'";
                return result;
            }
            // Set only after both words passed. playLevel and autoplay mean something only while
            // playMode has a value.
            o.playMode = *mode;
            o.playLevel = n;
            o.autoplay = arg == "--autoplay";
        } else if (arg == "--bus") {
            const std::string* v = value("a bus number (1-4)");
            if (!v) return result;
            int n = 0;
            if (!ParseWhole(*v, n) || n < 1 || n > 4) {
                result.error = "--bus: the bus is a number from 1 to 4, not '" + *v + "'";
                return result;
            }
            o.playBus = n;
        } else if (arg == "--check-level") {
            // Every word up to the next option is a level file.
            size_t files = 0;
            // Each pass looks one word ahead and consumes it only if it is a file: "--check-level
            // a.json b.json --stats" takes two files and leaves --stats to the outer loop.
            while (i + 1 < args.size() && !LooksLikeAnOption(args[i + 1])) {
                if (args[i + 1].empty()) {
                    result.error = "--check-level needs level files, not an empty text";
                    return result;
                }
                o.checkLevelFiles.push_back(args[++i]);
                ++files;
            }
            // Counts this occurrence's files and not the whole list, so a second --check-level
            // with nothing after it is still an error.
            if (files == 0) {
                result.error = "--check-level needs one or more level files (assets/levels/<mode>/levelNN.json)";
                return result;
            }
        } else if (arg == "--script") {
            const std::string* v = value("a file of steps", true);
            if (!v) return result;
            if (v->empty()) {
                result.error = "--script needs a file of steps, not an empty text";
                return result;
            }
            o.script = *v;
        } else {
            result.error = "unknown option '" + arg + "' (see busline --help)";
            return result;
        }
    }
    // From here on the options are compared with each other. When several clash with
    // --check-level, the message names just the first in this chain.
    if (!o.checkLevelFiles.empty()) {
        const char* other = o.playMode ? (o.autoplay ? "--autoplay" : "--play")
                            : o.script ? "--script"
                            : o.scene ? "--scene"
                            : o.printStore ? "--print-store"
                            : o.screenshot ? "--screenshot"
                            : o.seconds ? "--seconds"
                                        : nullptr;
        if (other) {
            result.error = std::string("--check-level only checks files: it cannot go with ") + other;
            return result;
        }
    }
    // Tested after the loop so that "--bus 2 --play green 3" is as good as the other order.
    if (o.playBus && !o.playMode) {
        result.error = "--bus goes with --play or --autoplay";
        return result;
    }
    // RunGame starts in its own direct-play scene for a chosen level, which would silently
    // override --scene, and --print-store returns before any level could open.
    if (o.playMode && (o.scene || o.printStore)) {
        result.error = std::string(o.autoplay ? "--autoplay" : "--play") + " opens its level: it cannot go with " +
                       (o.scene ? "--scene" : "--print-store");
        return result;
    }
    if (o.script && o.printStore) {
        result.error = "--script runs the game; --print-store only reads the store: use one of them";
        return result;
    }
    // Comes before the test for --seconds, so a headless screenshot is told about the missing
    // window first, not asked for a number that would not help.
    if (o.screenshot && o.headless) {
        result.error = "screenshots need a window: --screenshot cannot be used with --headless";
        return result;
    }
    if (o.headless && (o.fullscreen || o.windowSize)) {
        // *o.fullscreen is read only when no size was given; the condition above then guarantees
        // that it holds a value. --windowed counts as well, since the test is for presence, not
        // for true.
        result.error = std::string(o.windowSize ? "--size" : *o.fullscreen ? "--fullscreen" : "--windowed") +
                       " sets the window: it cannot be used with --headless";
        return result;
    }
    // The frame to capture is picked as the one that reaches the --seconds limit. Without a limit
    // no frame would be picked and there would be no picture to write.
    if (o.screenshot && !o.seconds) {
        result.error = "--screenshot needs --seconds N (the picture is the frame drawn N seconds in)";
        return result;
    }
    return result;
}

// Stops at the first problem. The data folder is not looked at here, as ClaimDataFolder creates
// and checks it later.
std::string CheckOptionPaths(const Options& options) {
    namespace fs = std::filesystem;
    // With an error code the file system calls report failure as false instead of throwing, so a
    // path that cannot be examined gets the same message as a missing one.
    std::error_code ec;
    if (options.assetsDir) {
        const fs::path dir = *options.assetsDir;
        if (!fs::exists(dir, ec)) return "--assets: there is no folder '" + dir.string() + "'";
        if (!fs::is_directory(dir, ec)) return "--assets: '" + dir.string() + "' is not a folder";
        if (!fs::exists(dir / "config" / "settings.json", ec))
            return "--assets: '" + dir.string() + "' does not hold the game's data (no config/settings.json)";
    }
    if (options.screenshot) {
        const fs::path file = *options.screenshot;
        // A bare "shot.png" has no parent path, and an empty path is not a folder, so "." stands
        // in for it. "out/shot.png" gives "out".
        const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
        if (fs::is_directory(file, ec)) return "--screenshot: '" + file.string() + "' is a folder, not a file name";
        if (!fs::is_directory(folder, ec))
            return "--screenshot: the folder '" + folder.string() + "' does not exist";
        // The picture is written only after the run has ended, so a folder without write
        // permission is reported now instead of after N seconds of play.
        if (::access(folder.c_str(), W_OK) != 0)
            return "--screenshot: cannot write in the folder '" + folder.string() + "'";
    }
    return "";
}

}  // namespace app
