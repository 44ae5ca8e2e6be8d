#include "game/sound/music_loops.h"

#include <array>
#include <cstdint>

#include "game/sound/drum_kit.h"
#include "game/sound/synth_voices.h"

namespace game {

namespace {

constexpr int kBars = 4;
constexpr int kBeatsPerBar = 4;
constexpr float kMusicPeak = 0.6f;  // linear; leaves room for the game's sounds on top

// One bar's harmony: three chord notes and the bass root, MIDI numbers.
struct Bar {
    std::array<int, 3> chord;
    int root;
};

// Turns beats into seconds at a tempo.
struct Tempo {
    double bpm;
    double Seconds(double beats) const { return beats * 60.0 / bpm; }
    double LoopSeconds() const { return Seconds(kBars * kBeatsPerBar); }
};

void AddChord(SynthBuffer& buffer, const Bar& bar, double start, double length, float level, Timbre timbre,
              const Envelope& envelope) {
    for (const int note : bar.chord)
        AddTone(buffer, {.start = start, .length = length, .hz = NoteHz(note), .level = level, .timbre = timbre,
                         .envelope = envelope});
}

}  // namespace

engine::ClipPtr MakeMenuMusic() {
    const Tempo tempo{96.0};
    const Bar bars[kBars] = {
        {{60, 64, 67}, 36},  // C
        {{57, 60, 64}, 45},  // Am
        {{57, 60, 65}, 41},  // F
        {{55, 59, 62}, 43},  // G
    };
    SynthBuffer buffer(tempo.LoopSeconds(), true);
    uint32_t seed = 100;
    for (int b = 0; b < kBars; ++b) {
        const Bar& bar = bars[b];
        const double barStart = tempo.Seconds(b * kBeatsPerBar);
        // A pad that swells in and rings a little into the next bar.
        AddChord(buffer, bar, barStart, tempo.Seconds(kBeatsPerBar) + 0.3, 0.16f, Timbre::Triangle,
                 {.attack = 0.15, .decay = 2.5, .release = 0.45});
        // Bells climbing the chord in eighths, an octave up.
        const int order[] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int e = 0; e < 8; ++e)
            AddTone(buffer, {.start = barStart + tempo.Seconds(0.5 * e), .length = 0.5,
                             .hz = NoteHz(bar.chord[static_cast<size_t>(order[e])] + 12), .level = 0.09f,
                             .timbre = Timbre::Bell, .envelope = {.attack = 0.003, .decay = 0.18, .release = 0.1}});
        // Root on the first beat, fifth on the third.
        for (int half = 0; half < 2; ++half)
            AddTone(buffer, {.start = barStart + tempo.Seconds(2 * half), .length = tempo.Seconds(1.8),
                             .hz = NoteHz(bar.root + 7 * half), .level = 0.4f, .timbre = Timbre::Bass,
                             .envelope = {.attack = 0.01, .decay = 0.9, .release = 0.12}});
        for (int beat = 0; beat < kBeatsPerBar; ++beat) {
            const double at = barStart + tempo.Seconds(beat);
            if (beat % 2 == 0) AddKick(buffer, at, 0.45f);
            if (beat % 2 == 1) AddSnare(buffer, at, 0.12f, seed++);
            AddHat(buffer, at + tempo.Seconds(0.5), 0.07f, seed++);
        }
    }
    return std::move(buffer).ToClip(kMusicPeak);
}

engine::ClipPtr MakeDrivingMusic() {
    const Tempo tempo{120.0};
    const Bar bars[kBars] = {
        {{57, 60, 64}, 45},  // Am
        {{57, 60, 65}, 41},  // F
        {{55, 60, 64}, 48},  // C
        {{55, 59, 62}, 43},  // G
    };
    SynthBuffer buffer(tempo.LoopSeconds(), true);
    uint32_t seed = 500;
    for (int b = 0; b < kBars; ++b) {
        const Bar& bar = bars[b];
        const double barStart = tempo.Seconds(b * kBeatsPerBar);
        AddChord(buffer, bar, barStart, tempo.Seconds(kBeatsPerBar) + 0.15, 0.1f, Timbre::Square,
                 {.attack = 0.02, .decay = 1.2, .release = 0.2});
        // Eighth-note bass, every second one an octave up.
        for (int e = 0; e < 2 * kBeatsPerBar; ++e)
            AddTone(buffer, {.start = barStart + tempo.Seconds(0.5 * e), .length = tempo.Seconds(0.45),
                             .hz = NoteHz(bar.root + (e % 2 ? 12 : 0)), .level = 0.32f, .timbre = Timbre::Saw,
                             .envelope = {.attack = 0.004, .decay = 0.12, .release = 0.03}});
        // A lead walking down and back up the chord in quarters, an octave up.
        const int order[] = {2, 1, 0, 1};
        for (int beat = 0; beat < kBeatsPerBar; ++beat)
            AddTone(buffer, {.start = barStart + tempo.Seconds(beat), .length = tempo.Seconds(0.9),
                             .hz = NoteHz(bar.chord[static_cast<size_t>(order[beat])] + 12), .level = 0.14f,
                             .timbre = Timbre::Triangle, .envelope = {.attack = 0.01, .decay = 0.3, .release = 0.05},
                             .vibratoHz = 5.0, .vibratoDepth = 0.003});
        for (int beat = 0; beat < kBeatsPerBar; ++beat) {
            const double at = barStart + tempo.Seconds(beat);
            AddKick(buffer, at, 0.7f);
            if (beat % 2 == 1) AddSnare(buffer, at, 0.35f, seed++);
            AddHat(buffer, at, 0.07f, seed++);
            AddHat(buffer, at + tempo.Seconds(0.5), 0.11f, seed++);
        }
    }
    return std::move(buffer).ToClip(kMusicPeak);
}

}  // namespace game
