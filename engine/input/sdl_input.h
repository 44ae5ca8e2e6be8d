#pragma once
// Turns the window's SDL events into the frame's InputState: keyboard, the mouse as touch
// pointer kMousePointer, touch fingers, and game controllers as they are plugged in and out.
union SDL_Event;

namespace engine {

class InputState;

// Feeds one event; the window size turns normalised finger positions into pixels.
// Returns true when the event was input (and so consumed).
bool FeedSdlEvent(InputState& input, const SDL_Event& event, int windowWidthPx, int windowHeightPx);

// Opens the controllers already plugged in at start-up (later ones arrive as events).
void OpenConnectedControllers(InputState& input);

// Closes every controller opened by FeedSdlEvent or OpenConnectedControllers.
void CloseControllers(InputState& input);

}  // namespace engine
