#include "game/sound/ambience_sounds.h"

#include <cstdint>

#include "game/sound/synth_voices.h"

namespace game {

namespace {

// Peak levels, linear. The beds are normalised like every clip; the sources that play them set
// how far under the bus they sit.
constexpr float kAmbiencePeak = 0.5f;
constexpr float kCarEnginePeak = 0.7f;
// A steady layer that lasts the whole loop overlaps its own start by this much, so it fades
// into itself at the loop point, seconds.
constexpr double kJoin = 0.05;

// A fixed sequence of numbers 0..1 for where things happen in a loop: the same every run.
class Scatter {
public:
    explicit Scatter(uint32_t seed) : state_(seed) {}
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
    }
    double Between(double low, double high) { return low + (high - low) * Next(); }

private:
    uint32_t state_;
};

// Noise through the whole loop, fading into itself at the join.
void AddBed(SynthBuffer& buffer, float level, double lowpassHz, double highpassHz, uint32_t seed) {
    AddNoise(buffer, {.length = kAmbienceLoopSeconds + kJoin, .level = level, .lowpassHz = lowpassHz,
                      .highpassHz = highpassHz, .envelope = {.attack = kJoin, .decay = 0.0, .release = kJoin},
                      .seed = seed});
}

// A swell of noise that rises and falls over `length` seconds (a gust, a car going by). One
// that runs past the loop's end goes on at its start.
void AddSwell(SynthBuffer& buffer, double start, double length, float level, double lowpassHz, double highpassHz,
              uint32_t seed) {
    AddNoise(buffer, {.start = start, .length = length, .level = level, .lowpassHz = lowpassHz,
                      .highpassHz = highpassHz,
                      .envelope = {.attack = length * 0.45, .decay = 0.0, .release = length * 0.45}, .seed = seed});
}

// A songbird's phrase: a run of quick rising chirps.
void AddChirps(SynthBuffer& buffer, Scatter& scatter, double start) {
    const int chirps = 3 + static_cast<int>(scatter.Next() * 4.0);
    const double hz = scatter.Between(2900.0, 4100.0);
    double at = start;
    for (int i = 0; i < chirps; ++i) {
        const double length = scatter.Between(0.05, 0.08);
        AddTone(buffer, {.start = at, .length = length, .hz = hz, .endHz = hz * 1.3, .level = 0.2f,
                         .envelope = {.attack = 0.006, .decay = 0.0, .release = 0.02}});
        at += length + scatter.Between(0.05, 0.12);
    }
}

// Another bird's call: two falling whistled notes with a fast trill.
void AddWhistle(SynthBuffer& buffer, Scatter& scatter, double start) {
    const double hz = scatter.Between(2200.0, 2800.0);
    AddTone(buffer, {.start = start, .length = 0.22, .hz = hz, .level = 0.17f,
                     .envelope = {.attack = 0.02, .decay = 0.0, .release = 0.05}, .vibratoHz = 28.0,
                     .vibratoDepth = 0.015});
    AddTone(buffer, {.start = start + 0.27, .length = 0.3, .hz = hz * 1.02, .endHz = hz * 0.78, .level = 0.15f,
                     .envelope = {.attack = 0.02, .decay = 0.0, .release = 0.08}, .vibratoHz = 28.0,
                     .vibratoDepth = 0.015});
}

}  // namespace

engine::ClipPtr MakeGreenAmbience() {
    SynthBuffer buffer(kAmbienceLoopSeconds, true);
    Scatter scatter(7);
    AddBed(buffer, 0.35f, 1200.0, 150.0, 41);
    // Leaves stirring in the breeze.
    for (uint32_t i = 0; i < 5; ++i)
        AddSwell(buffer, scatter.Between(0.0, kAmbienceLoopSeconds), scatter.Between(2.5, 4.0), 0.3f, 5000.0, 900.0,
                 42 + i);
    // Birds from here and there, one call in each stretch of the loop (at a loose place in it),
    // so there is no long silence and no crowd; every third is the whistler.
    constexpr int kCalls = 11;
    constexpr double kStretch = kAmbienceLoopSeconds / kCalls;
    for (int i = 0; i < kCalls; ++i) {
        const double at = (i + scatter.Between(0.0, 0.6)) * kStretch;
        if (i % 3 == 1) AddWhistle(buffer, scatter, at);
        else AddChirps(buffer, scatter, at);
    }
    return std::move(buffer).ToClip(kAmbiencePeak);
}

engine::ClipPtr MakeSnowAmbience() {
    SynthBuffer buffer(kAmbienceLoopSeconds, true);
    Scatter scatter(11);
    AddBed(buffer, 0.6f, 450.0, 50.0, 51);
    for (uint32_t i = 0; i < 6; ++i) {
        const double start = scatter.Between(0.0, kAmbienceLoopSeconds);
        const double length = scatter.Between(3.0, 5.0);
        AddSwell(buffer, start, length, 0.7f, 1400.0, 220.0, 52 + i);
        // Every other gust whistles thinly round the edges, at its height.
        if (i % 2 != 0) continue;
        const double hz = scatter.Between(650.0, 900.0);
        AddTone(buffer, {.start = start + length * 0.25, .length = length * 0.5, .hz = hz, .level = 0.035f,
                         .envelope = {.attack = length * 0.2, .decay = 0.0, .release = length * 0.2},
                         .vibratoHz = 3.0, .vibratoDepth = 0.012});
    }
    return std::move(buffer).ToClip(kAmbiencePeak);
}

engine::ClipPtr MakeCityAmbience() {
    SynthBuffer buffer(kAmbienceLoopSeconds, true);
    Scatter scatter(23);
    // The hum: a deep rumble with a faint mains-like tone in it (whole cycles in the loop).
    AddBed(buffer, 1.0f, 160.0, 0.0, 61);
    AddTone(buffer, {.length = kAmbienceLoopSeconds + kJoin, .hz = 50.0, .level = 0.03f,
                     .envelope = {.attack = kJoin, .decay = 0.0, .release = kJoin}});
    // Cars passing a few streets away: tyres and a dull engine note, coming and going. (Steady
    // notes: a glide costs a sine per overtone and sample, many times a steady note's price.)
    for (uint32_t i = 0; i < 6; ++i) {
        const double start = scatter.Between(0.0, kAmbienceLoopSeconds);
        const double length = scatter.Between(3.0, 6.0);
        AddSwell(buffer, start, length, 0.45f, 900.0, 120.0, 62 + i);
        AddTone(buffer, {.start = start, .length = length, .hz = scatter.Between(75.0, 110.0), .level = 0.05f,
                         .timbre = Timbre::Triangle,
                         .envelope = {.attack = length * 0.45, .decay = 0.0, .release = length * 0.45}});
    }
    // Somebody far off sounds a horn.
    AddTone(buffer, {.start = scatter.Between(2.0, 9.0), .length = 0.35, .hz = 415.0, .level = 0.02f,
                     .timbre = Timbre::Brass, .envelope = {.attack = 0.03, .decay = 0.0, .release = 0.08}});
    return std::move(buffer).ToClip(kAmbiencePeak);
}

engine::ClipPtr MakeCarEngineNote() {
    // Whole cycles in the 1 s loop and a release that wraps onto an equal attack: no seam.
    constexpr double kLoop = 1.0, kNoteJoin = 0.02;
    SynthBuffer buffer(kLoop, true);
    const Envelope join{.attack = kNoteJoin, .decay = 0.0, .release = kNoteJoin};
    AddTone(buffer, {.length = kLoop + kNoteJoin, .hz = 60.0, .level = 0.4f, .timbre = Timbre::Saw, .envelope = join});
    AddTone(buffer, {.length = kLoop + kNoteJoin, .hz = 62.0, .level = 0.2f, .timbre = Timbre::Bass, .envelope = join});
    AddTone(buffer, {.length = kLoop + kNoteJoin, .hz = 120.0, .level = 0.2f, .timbre = Timbre::Square, .envelope = join});
    AddTone(buffer, {.length = kLoop + kNoteJoin, .hz = 180.0, .level = 0.08f, .timbre = Timbre::Triangle, .envelope = join});
    AddNoise(buffer, {.length = kLoop + kNoteJoin, .level = 0.15f, .lowpassHz = 1500.0, .highpassHz = 300.0,
                      .envelope = join, .seed = 71});
    return std::move(buffer).ToClip(kCarEnginePeak);
}

}  // namespace game
