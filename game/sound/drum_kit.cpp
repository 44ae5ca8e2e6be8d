/*
 * Builds drum hits by adding short enveloped tones and filtered noise to the caller's buffer at a
 * given time in seconds.
 */
#include "game/sound/drum_kit.h"

#include "game/sound/synth_voices.h"

namespace game {

void AddKick(SynthBuffer& buffer, double seconds, float level) {
    AddTone(buffer, {.start = seconds, .length = 0.35, .hz = 110.0, .endHz = 45.0, .glide = 0.12, .level = level,
                     .envelope = {.attack = 0.002, .decay = 0.11, .release = 0.06}});
}

// The tone is half as loud as the noise: a level of 0.8 gives 0.4 for the tone and 0.8 for the
// noise.
void AddSnare(SynthBuffer& buffer, double seconds, float level, uint32_t seed) {
    AddTone(buffer, {.start = seconds, .length = 0.12, .hz = 190.0, .endHz = 160.0, .level = 0.5f * level,
                     .timbre = Timbre::Triangle, .envelope = {.attack = 0.001, .decay = 0.04, .release = 0.03}});
    AddNoise(buffer, {.start = seconds, .length = 0.2, .level = level, .lowpassHz = 8000.0, .highpassHz = 1200.0,
                      .envelope = {.attack = 0.001, .decay = 0.05, .release = 0.05}, .seed = seed});
}

// Callers can vary the seed from hit to hit so that repeated hats do not share the same noise.
void AddHat(SynthBuffer& buffer, double seconds, float level, uint32_t seed) {
    AddNoise(buffer, {.start = seconds, .length = 0.05, .level = level, .highpassHz = 7000.0,
                      .envelope = {.attack = 0.001, .decay = 0.012, .release = 0.015}, .seed = seed});
}

}  // namespace game
