#pragma once
// The window's events for one frame: quitting, focus, the window's own keys (F11 full screen,
// F3 the frame-rate counter) and every key, mouse, finger and controller event for the input.
namespace engine {
class GameWindow;
class InputState;
}  // namespace engine

namespace app {

struct WindowFrameEvents {
    bool quit = false;       // the window was closed (or the system asked the game to quit)
    bool toggleFps = false;  // F3 went down
};

// Handles every pending event. Call InputState::BeginFrame() before it. Cost O(events).
WindowFrameEvents PumpWindowEvents(engine::GameWindow& window, engine::InputState& input);

}  // namespace app
