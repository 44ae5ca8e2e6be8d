#include "app/window_events.h"

#include <SDL.h>

#include "engine/input/input_state.h"
#include "engine/input/sdl_input.h"
#include "engine/render/gl/game_window.h"

namespace app {
namespace {

// Keyboard and mouse, game controllers (not raw joysticks), touch fingers.
bool IsInputEvent(Uint32 type) {
    return (type >= SDL_KEYDOWN && type < SDL_JOYAXISMOTION) ||
           (type >= SDL_CONTROLLERAXISMOTION && type < SDL_DOLLARGESTURE);
}

}  // namespace

WindowFrameEvents PumpWindowEvents(engine::GameWindow& window, engine::InputState& input) {
    WindowFrameEvents frame;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            frame.quit = true;
            continue;
        }
        if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.ReleaseAll();
            continue;
        }
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            if (event.key.keysym.sym == SDLK_F11) window.ToggleFullscreen();
            if (event.key.keysym.sym == SDLK_F3) frame.toggleFps = true;
        }
        if (IsInputEvent(event.type)) {
            int w = 0, h = 0;
            window.SizeInPixels(w, h);
            engine::FeedSdlEvent(input, event, w, h);
        }
    }
    return frame;
}

}  // namespace app
