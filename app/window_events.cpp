#include "app/window_events.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/input/input_state.h"
#include "engine/input/sdl_input.h"
#include "engine/render/gl/game_window.h"

namespace app {
namespace {

// A stick resting near its middle still reports small changes; those are not the player.
constexpr int kStickDeadZone = 8000;

// Keyboard and mouse, game controllers (not raw joysticks), touch fingers.
bool IsInputEvent(Uint32 type) {
    return (type >= SDL_KEYDOWN && type < SDL_JOYAXISMOTION) ||
           (type >= SDL_CONTROLLERAXISMOTION && type < SDL_DOLLARGESTURE);
}

// Which hand an event says is on the controls.
PointerHint HintOf(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_CONTROLLERBUTTONDOWN: return PointerHint::KeyOrPad;
        case SDL_CONTROLLERAXISMOTION:
            return std::abs(event.caxis.value) > kStickDeadZone ? PointerHint::KeyOrPad : PointerHint::None;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEWHEEL: return PointerHint::Mouse;
        default: return PointerHint::None;
    }
}

bool ChangesPlacement(Uint8 windowEvent) {
    return windowEvent == SDL_WINDOWEVENT_MOVED || windowEvent == SDL_WINDOWEVENT_SIZE_CHANGED ||
           windowEvent == SDL_WINDOWEVENT_MAXIMIZED || windowEvent == SDL_WINDOWEVENT_RESTORED;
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
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A player who switched away comes back to a paused bus.
                if (LoseFocus(input)) frame.pausedOnFocusLoss = true;
            }
            if (ChangesPlacement(event.window.event)) frame.placementChanged = true;
            continue;
        }
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            if (event.key.keysym.sym == SDLK_F11) {
                window.ToggleFullscreen();
                frame.placementChanged = true;
            }
            if (event.key.keysym.sym == SDLK_F3) frame.toggleFps = true;
        }
        if (const PointerHint hint = HintOf(event); hint != PointerHint::None) frame.lastPointerHint = hint;
        if (IsInputEvent(event.type)) {
            int w = 0, h = 0;
            window.SizeInPixels(w, h);
            engine::FeedSdlEvent(input, event, w, h);
        }
    }
    return frame;
}

}  // namespace app
