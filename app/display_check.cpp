#include "app/display_check.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace app {
namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] != '\0';
}

// Drivers that draw into memory only; fine when asked for, never as a fallback.
bool ShowsNothing(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

std::string WhyNoDisplay() {
    if (IsSet("DISPLAY")) return std::string("cannot reach the X display ") + std::getenv("DISPLAY");
    if (IsSet("WAYLAND_DISPLAY")) return std::string("cannot reach the Wayland display ") + std::getenv("WAYLAND_DISPLAY");
    return "no display found: DISPLAY and WAYLAND_DISPLAY are not set";
}

}  // namespace

std::string CheckDisplay() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no video device (") + SDL_GetError() + ")";
    // SDL reads the SDL_VIDEODRIVER environment variable as this hint.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((asked && asked[0] != '\0') || !ShowsNothing(SDL_GetCurrentVideoDriver())) return "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return WhyNoDisplay();
}

}  // namespace app
