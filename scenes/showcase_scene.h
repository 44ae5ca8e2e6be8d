#pragma once
// "showcase": a countryside road to show what the renderer draws. TEMPORARY: it stands in for
// the game's own scenes until they exist (the lead adds its UI: text, a button, a slider).
#include "engine/render/color.h"

namespace engine {
class World;
}

namespace scenes {

inline constexpr const char* kShowcaseScene = "showcase";

// The sky's gradient (the screenshot test checks the top of the picture against it).
inline constexpr engine::Color kShowcaseSkyTop{0.26f, 0.48f, 0.84f, 1.0f};
inline constexpr engine::Color kShowcaseSkyHorizon{0.74f, 0.85f, 0.95f, 1.0f};

void BuildShowcaseScene(engine::World& world);

}  // namespace scenes
