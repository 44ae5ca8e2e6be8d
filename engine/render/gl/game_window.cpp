/*
 * Opens an SDL window with an OpenGL 3.3 core context and reports on it and on the displays. Open
 * starts video, sets the context attributes, creates the window and then the context, and checks
 * the version last. A failure on the way fills the error text and returns null, and the destructor
 * releases whatever had been created by then. The remaining instance methods pass window_ to SDL
 * and rely on Open having set it.
 */
#include "engine/render/gl/game_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

#include "engine/core/log.h"

namespace engine {

namespace {

// SDL's video and the OpenGL driver are started once and kept until the process ends: closing
// the last window would otherwise unload the driver, leaving its allocations unreachable
// (and reported by the leak checker of the test build) for no gain.
bool StartVideoOnce(std::string& error) {
    // Set only after both steps succeed, so a failed start is tried again on the next call.
    static bool started = false;
    if (started) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video device (") + SDL_GetError() + ")";
        return false;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        error = std::string("no OpenGL library (") + SDL_GetError() + ")";
        // Undoes the initialisation above, so that a later attempt starts from the same state. The
        // error text is copied before this call.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    started = true;
    return true;
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(const WindowSettings& settings, std::string& error) {
    if (!StartVideoOnce(error)) return nullptr;
    std::unique_ptr<GameWindow> w(new GameWindow());
    // SDL chooses the window's pixel format from these attributes, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= settings.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    // A position counts only when both coordinates are given; with just one the window is centred.
    const bool placed = settings.xPx && settings.yPx;
    w->window_ = SDL_CreateWindow(settings.title.c_str(), placed ? *settings.xPx : SDL_WINDOWPOS_CENTERED,
                                  placed ? *settings.yPx : SDL_WINDOWPOS_CENTERED, settings.widthPx, settings.heightPx, flags);
    if (!w->window_) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Needs the current context, which SDL_GL_CreateContext has just provided. The version is
    // major × 10 + minor, so 3.3 is 33 and 21 is reported as "2.1".
    if (epoxy_gl_version() < 33) {
        error = "OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10) +
                " is too old (3.3 is needed)";
        return nullptr;
    }
    const bool offscreen = std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0;
    // The interval is requested only when vsync is wanted, and a refusal leaves the window usable
    // with vsyncOn false.
    const bool vsyncOn = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    w->vsyncAccepted_ = vsyncOn;
    // The offscreen driver may accept the interval without ever waiting, so acceptance and waiting
    // are recorded separately.
    w->waitsForDisplay_ = vsyncOn && !offscreen;
    w->description_ = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", OpenGL " +
                      reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " (SDL video driver " +
                      SDL_GetCurrentVideoDriver() + ")";
    return w;
}

std::vector<DisplayArea> GameWindow::UsableDisplays(std::string& error) {
    std::vector<DisplayArea> areas;
    if (!StartVideoOnce(error)) return areas;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        // Falls back to the display's full bounds when the usable ones are unavailable. A display
        // that reports neither is skipped, so an index into the result can differ from SDL's
        // display index.
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
        areas.push_back(DisplayArea{r.x, r.y, r.w, r.h});
    }
    if (areas.empty()) error = std::string("no display reports its size (") + SDL_GetError() + ")";
    return areas;
}

void GameWindow::Position(int& xPx, int& yPx) const { SDL_GetWindowPosition(window_, &xPx, &yPx); }

void GameWindow::Size(int& widthPx, int& heightPx) const { SDL_GetWindowSize(window_, &widthPx, &heightPx); }

bool GameWindow::IsMaximized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0; }

// The context goes before the window it was created for. Either may be null when Open gave up
// early.
GameWindow::~GameWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

uint32_t GameWindow::Id() const { return SDL_GetWindowID(window_); }

void GameWindow::SizeInPixels(int& widthPx, int& heightPx) const { SDL_GL_GetDrawableSize(window_, &widthPx, &heightPx); }

void GameWindow::ToggleFullscreen() {
    // The new mode is derived from SDL's current flags, not from a stored copy, so it stays right
    // if full screen was changed elsewhere.
    const bool full = IsFullscreen();
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log(std::string("window: cannot change full screen (") + SDL_GetError() + ")");
}

// SDL's desktop full-screen flag includes this bit, so the test holds for borderless full screen
// too.
bool GameWindow::IsFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

int GameWindow::RefreshRateHz() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // SDL gives a negative index on failure and a refresh rate of 0 when it is unspecified; both
    // end at the fallback of 60.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

void GameWindow::Present() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
