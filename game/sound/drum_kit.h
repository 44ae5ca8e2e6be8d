#pragma once
// Synthesised drums for the music loops. Each hit starts with a short smooth attack, so a hit on
// the first beat of a loop makes no click at the loop point.
#include <cstdint>

#include "game/sound/synth_buffer.h"

namespace game {

// A bass drum at `seconds`: a sine falling from 110 to 45 Hz. Level linear.
void AddKick(SynthBuffer& buffer, double seconds, float level);
// A snare at `seconds`: a short tone under a band of noise picked by `seed`. Level linear.
void AddSnare(SynthBuffer& buffer, double seconds, float level, uint32_t seed);
// A closed hi-hat at `seconds`: a very short burst of high noise picked by `seed`. Level linear.
void AddHat(SynthBuffer& buffer, double seconds, float level, uint32_t seed);

}  // namespace game
