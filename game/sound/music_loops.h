#pragma once
// The two music loops, synthesised. Each is a whole number of bars whose last notes ring on into
// its first, so it repeats without a seam.
#include "engine/audio/audio_clip.h"

namespace game {

// The menu's loop: easy major chords, a bell arpeggio, a round bass and soft drums; 96 beats per
// minute, 4 bars of 4 beats (10 s).
engine::ClipPtr MakeMenuMusic();
// The driving loop: minor-key chords, an eighth-note bass, a simple lead and a steady beat;
// 120 beats per minute, 4 bars of 4 beats (8 s).
engine::ClipPtr MakeDrivingMusic();

}  // namespace game
