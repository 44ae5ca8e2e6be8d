#pragma once
// The game's window with its OpenGL 3.3 core context (SDL2). Sizes are in pixels (the window
// does not ask for high-DPI back buffers, so window and drawable pixels agree).
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

struct WindowSettings {
    std::string title = "Busline";
    int widthPx = 1280;
    int heightPx = 720;
    bool resizable = true;
    bool vsync = true;
    bool visible = true;  // false for tests and benchmarks
    std::optional<int> xPx, yPx;  // top-left on the desktop; centred when absent
    bool fullscreen = false;      // borderless full screen on the window's display
};

// A display's area that windows may use (without panels and docks), desktop pixels.
struct DisplayArea {
    int xPx = 0;
    int yPx = 0;
    int widthPx = 0;
    int heightPx = 0;
};

class GameWindow {
public:
    // Opens the window and makes its context current; nullptr with the reason in `error` when
    // there is no display, no OpenGL 3.3 or SDL fails.
    static std::unique_ptr<GameWindow> Open(const WindowSettings& settings, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // The usable area of every display, in SDL's display order; empty (with `error`) when there
    // is no video device. Starts SDL's video if needed. Cost: a few SDL calls a display.
    static std::vector<DisplayArea> UsableDisplays(std::string& error);

    SDL_Window* Handle() const { return window_; }
    // The window's top-left on the desktop and its size there (as a window, not its back
    // buffer), pixels. Cost: one SDL call each.
    void Position(int& xPx, int& yPx) const;
    void Size(int& widthPx, int& heightPx) const;
    bool IsMaximized() const;
    uint32_t Id() const;
    // The back buffer's size, pixels. Cost: one SDL call.
    void SizeInPixels(int& widthPx, int& heightPx) const;
    // Between a window and borderless full screen on its display.
    void ToggleFullscreen();
    bool IsFullscreen() const;
    // True when presenting waits for the display's refresh (false without vsync, or on SDL's
    // offscreen driver, whose presents return at once).
    bool WaitsForDisplay() const { return waitsForDisplay_; }
    // True when the driver accepted a swap interval of 1 (asked for and not refused: Xvfb's GLX,
    // for one, refuses it).
    bool VsyncAccepted() const { return vsyncAccepted_; }
    // The display's refresh rate, Hz (60 when unknown).
    int RefreshRateHz() const;
    // Shows the back buffer. Cost: the driver's (may wait for vsync).
    void Present();
    // "llvmpipe (LLVM ...), OpenGL 4.5 (Core Profile) Mesa ..." for the log.
    const std::string& Description() const { return description_; }

private:
    GameWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsyncAccepted_ = false;
    bool waitsForDisplay_ = false;
    std::string description_;
};

}  // namespace engine
