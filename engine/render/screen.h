#pragma once
// The size of what the game draws into (the window, or the null backend's virtual screen).
namespace engine {

struct Screen {
    int widthPx = 1280;
    int heightPx = 720;
};

}  // namespace engine
