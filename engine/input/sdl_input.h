#pragma once
// Turns the window's SDL events into the frame's InputState: keyboard, the mouse as touch
// pointer kMousePointer, touch fingers, and game controllers as they are plugged in and out.
#include <cstdint>
#include <string>

union SDL_Event;

namespace engine {

class InputState;
enum class Key : uint8_t;

// Feeds one event; the window size turns normalised finger positions into pixels.
// Returns true when the event was input (and so consumed).
bool FeedSdlEvent(InputState& input, const SDL_Event& event, int windowWidthPx, int windowHeightPx);

// Opens the controllers already plugged in at start-up (later ones arrive as events).
void OpenConnectedControllers(InputState& input);

// The scancode FeedSdlEvent reads as `key` (the first of several); SDL_SCANCODE_UNKNOWN (0) for
// Key::Count. As an int, to keep SDL out of this header.
int ScancodeOfKey(Key key);
// What the current keyboard layout prints on the key at `key`'s place, when that is one
// character ("Z" for Key::W on AZERTY, "&" for Key::Num1 there); "" otherwise. For
// InputState::SetKeyLabeller once the window is open.
std::string LayoutKeyLabel(Key key);

// Closes every controller opened by FeedSdlEvent or OpenConnectedControllers.
void CloseControllers(InputState& input);

}  // namespace engine
