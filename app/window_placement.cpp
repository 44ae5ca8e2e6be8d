/*
 * Reads and writes the window's size, position and full-screen state in the store, and adjusts
 * them to the run's options and the connected displays. The adjusting functions take a placement
 * by value and return the changed copy. x and y belong together: they are set, saved and dropped
 * as a pair, and an absent pair means no position is asked for.
 */
#include "app/window_placement.h"

#include <algorithm>

#include "engine/store/key_value_store.h"

namespace app {
WindowPlacement LoadWindowPlacement(const engine::KeyValueStore& store) {
    WindowPlacement placement;
    const int width = store.GetInt(kWindowWidthKey, 0);
    const int height = store.GetInt(kWindowHeightKey, 0);
    // The size is taken whole or not at all: one side out of range leaves both defaults in place.
    if (width >= kSmallestWindowWidth && height >= kSmallestWindowHeight && width <= kLargestWindowSide &&
        height <= kLargestWindowSide) {
        placement.width = width;
        placement.height = height;
    }
    // Asks for the keys themselves, since 0 is a valid coordinate and cannot stand for "not
    // stored".
    if (store.HasKey(kWindowXKey) && store.HasKey(kWindowYKey)) {
        placement.x = store.GetInt(kWindowXKey, 0);
        placement.y = store.GetInt(kWindowYKey, 0);
    }
    placement.fullscreen = store.GetInt(kWindowFullscreenKey, 0) != 0;
    return placement;
}

void SaveWindowPlacement(engine::KeyValueStore& store, const WindowPlacement& placement) {
    store.SetInt(kWindowWidthKey, placement.width);
    store.SetInt(kWindowHeightKey, placement.height);
    if (placement.x && placement.y) {
        store.SetInt(kWindowXKey, *placement.x);
        store.SetInt(kWindowYKey, *placement.y);
    } else {
        // Otherwise a position from an earlier save would come back with this size.
        store.DeleteKey(kWindowXKey);
        store.DeleteKey(kWindowYKey);
    }
    store.SetInt(kWindowFullscreenKey, placement.fullscreen ? 1 : 0);
}

WindowPlacement FitToDisplays(WindowPlacement placement, const std::vector<DesktopRect>& displays) {
    const auto usable = [](const DesktopRect& d) { return d.width > 0 && d.height > 0; };
    const auto first = std::find_if(displays.begin(), displays.end(), usable);
    // With no usable display there is nothing to fit to, so the placement stays as it is.
    if (first == displays.end()) return placement;
    const DesktopRect* home = nullptr;
    if (placement.x && placement.y) {
        // Centres in 64 bits: a stored corner may be anywhere an int reaches.
        const long long cx = static_cast<long long>(*placement.x) + placement.width / 2;
        const long long cy = static_cast<long long>(*placement.y) + placement.height / 2;
        // The centre picks the display: a window 800 wide at x 1900 has its centre at 2300, so it
        // belongs to a display starting at 1920.
        for (const DesktopRect& d : displays)
            if (usable(d) && cx >= d.x && cy >= d.y && cx < static_cast<long long>(d.x) + d.width &&
                cy < static_cast<long long>(d.y) + d.height) {
                home = &d;
                break;
            }
    }
    if (!home) {
        home = &*first;
        placement.x.reset();
        placement.y.reset();
    }
    // Shrunk before the move below, which relies on the window being no larger than its display.
    // On one from 0 to 1920, a window 800 wide at x 1500 moves to 1120.
    placement.width = std::min(placement.width, home->width);
    placement.height = std::min(placement.height, home->height);
    if (placement.x && placement.y) {
        // Whole on its display: moved in from the right and bottom edges, then the left and top.
        placement.x = std::max(home->x, std::min(*placement.x, home->x + home->width - placement.width));
        placement.y = std::max(home->y, std::min(*placement.y, home->y + home->height - placement.height));
    }
    return placement;
}

WindowPlacement WithRunFlags(WindowPlacement placement, const Options& options) {
    if (options.fullscreen) placement.fullscreen = *options.fullscreen;
    if (options.windowSize) {
        placement.width = options.windowSize->width;
        placement.height = options.windowSize->height;
        placement.x.reset();
        placement.y.reset();
    }
    return placement;
}

// Also true when full screen was explicitly turned off, as only the option's presence counts.
bool RunChoosesWindow(const Options& options) { return options.fullscreen.has_value() || options.windowSize.has_value(); }

}  // namespace app
