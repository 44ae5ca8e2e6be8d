#pragma once
// Whether a windowed run has a display to show its window on.
#include <string>

namespace app {

// Starts SDL's video (kept for the window that follows) and returns "" when it found a display.
// Without one SDL would quietly fall back on a driver that shows nothing (offscreen or dummy):
// that is refused with the reason, unless SDL_VIDEODRIVER asked for such a driver (how tests and
// screenshots run without a display). Cost: SDL's video start-up, once.
std::string CheckDisplay();

}  // namespace app
