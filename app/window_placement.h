#pragma once
// The game window as the player left it: size, position and full screen, kept in the store
// between runs, fitted to the displays there are now, and overridden for one run by the
// command line. Pure: no window is needed to use any of it.
#include <optional>
#include <vector>

#include "app/command_line.h"

namespace engine {
class KeyValueStore;
}

namespace app {

// The store's keys for the window.
inline constexpr const char* kWindowWidthKey = "Window.Width";
inline constexpr const char* kWindowHeightKey = "Window.Height";
inline constexpr const char* kWindowXKey = "Window.X";
inline constexpr const char* kWindowYKey = "Window.Y";
inline constexpr const char* kWindowFullscreenKey = "Window.Fullscreen";

// A rectangle of the desktop, pixels (a display's usable area).
struct DesktopRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct WindowPlacement {
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    int width = kDefaultWidth;   // of the window when not in full screen, pixels
    int height = kDefaultHeight;
    std::optional<int> x, y;     // its top-left on the desktop; none: centred
    bool fullscreen = false;

    bool operator==(const WindowPlacement&) const = default;
};

// The remembered window; the defaults (1280x720, centred, windowed) for what is missing, and a
// size below --size's smallest taken for missing. Cost: five look-ups.
WindowPlacement LoadWindowPlacement(const engine::KeyValueStore& store);
// Remembers `placement` (held until the store's next save). Cost: five writes.
void SaveWindowPlacement(engine::KeyValueStore& store, const WindowPlacement& placement);

// `placement` made to fit the displays: its size clamped to the usable area of the display that
// holds its centre (the first display when none does, which also centres it there). With no
// display known it is returned as it is. Cost: O(displays).
WindowPlacement FitToDisplays(WindowPlacement placement, const std::vector<DesktopRect>& displays);

// `placement` with this run's --fullscreen, --windowed and --size (a --size is centred).
WindowPlacement WithRunFlags(WindowPlacement placement, const Options& options);
// True when the command line chose the window for this run: the remembered one is then left as
// it was at the end of the run.
bool RunChoosesWindow(const Options& options);

}  // namespace app
