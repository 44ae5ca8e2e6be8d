#pragma once
// The window's events for one frame: quitting, focus (losing it pauses a level being driven),
// the window's own keys (F11 full screen, F3 the frame-rate counter), its moves and resizes, and
// every key, mouse, finger and controller event for the input.
#include "app/driving_window.h"

namespace engine {
class GameWindow;
class InputState;
}  // namespace engine

namespace app {

struct WindowFrameEvents {
    bool quit = false;              // the window was closed (or the system asked the game to quit)
    bool toggleFps = false;         // F3 went down
    bool placementChanged = false;  // moved, resized, or in or out of full screen
    bool pausedOnFocusLoss = false; // focus went away during a level, which was paused
    PointerHint lastPointerHint = PointerHint::None;  // the frame's last key/pad or mouse input
};

// Handles every pending event. Call InputState::BeginFrame() before it. Cost O(events).
WindowFrameEvents PumpWindowEvents(engine::GameWindow& window, engine::InputState& input);

}  // namespace app
