#pragma once
// The clips of the levels' surroundings, synthesised: one bed of sound per mode, each a loop
// that repeats without a seam, and the note of a traffic car's engine.
#include "engine/audio/audio_clip.h"

namespace game {

// Birdsong over a soft breeze in the leaves, exactly kAmbienceLoopSeconds, meant to loop.
engine::ClipPtr MakeGreenAmbience();
// A cold wind rising and falling, with a thin whistle in the gusts, exactly kAmbienceLoopSeconds,
// meant to loop.
engine::ClipPtr MakeSnowAmbience();
// The low hum of a city with distant cars passing now and then, exactly kAmbienceLoopSeconds,
// meant to loop.
engine::ClipPtr MakeCityAmbience();
// A small petrol engine's note at idle (60 Hz and its overtones over a little tyre noise),
// exactly 1 s, meant to loop and to be played faster as the car speeds up.
engine::ClipPtr MakeCarEngineNote();

// Every ambience loop lasts this long, seconds: long enough that its birds and gusts do not
// come round often enough to be noticed.
inline constexpr double kAmbienceLoopSeconds = 12.0;

}  // namespace game
