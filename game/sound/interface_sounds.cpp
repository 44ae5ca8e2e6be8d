/*
 * Each function layers tones and noise in a one-shot SynthBuffer, then ToClip scales the sum to a
 * peak. The levels of the layers therefore set only their balance within a clip, while the peak
 * constants set how loud the clip is. A layer that ends after the buffer's stated seconds makes
 * the clip longer, so starts and lengths are chosen to fit.
 */
#include "game/sound/interface_sounds.h"

#include "game/sound/synth_voices.h"

namespace game {

namespace {

// Peak levels, linear: the interface stays under the bus and the music.
constexpr float kClickPeak = 0.5f;
constexpr float kChimePeak = 0.7f;
constexpr float kCoinsPeak = 0.6f;
constexpr float kJinglePeak = 0.8f;

}  // namespace

engine::ClipPtr MakeButtonClick() {
    SynthBuffer buffer(0.05, false);
    // The pitch drops from 1900 to 1100 Hz within 45 ms, which leaves 5 ms of silence at the end.
    AddTone(buffer, {.length = 0.045, .hz = 1900.0, .endHz = 1100.0, .level = 1.0f, .timbre = Timbre::Triangle,
                     .envelope = {.attack = 0.001, .decay = 0.008, .release = 0.01}});
    // A 12 ms burst of high noise gives the click its hard edge; the fixed seed keeps the samples
    // the same on every run.
    AddNoise(buffer, {.length = 0.012, .level = 0.4f, .highpassHz = 3000.0,
                      .envelope = {.attack = 0.0005, .decay = 0.003, .release = 0.004}, .seed = 11});
    return std::move(buffer).ToClip(kClickPeak);
}

engine::ClipPtr MakeCheckpointChime() {
    SynthBuffer buffer(1.0, false);
    const Envelope ring{.attack = 0.002, .decay = 0.25, .release = 0.1};
    AddTone(buffer, {.length = 0.7, .hz = NoteHz(88), .level = 1.0f, .timbre = Timbre::Bell, .envelope = ring});
    // Seven semitones, a fifth, above the first strike, which still rings when this one enters. It
    // ends at 0.14 + 0.86 = 1.0 s, exactly the buffer's length.
    AddTone(buffer, {.start = 0.14, .length = 0.86, .hz = NoteHz(95), .level = 0.9f, .timbre = Timbre::Bell,
                     .envelope = ring});
    return std::move(buffer).ToClip(kChimePeak);
}

engine::ClipPtr MakeCoins() {
    SynthBuffer buffer(0.6, false);
    const int notes[] = {84, 88, 91, 96, 100};  // C6 E6 G6 C7 E7
    const Envelope plink{.attack = 0.002, .decay = 0.07, .release = 0.04};
    for (int i = 0; i < 5; ++i) {
        const double start = 0.055 * i;
        // Later notes are shorter so that all end together at 0.6 s: the fifth starts at 0.22 s
        // and lasts 0.38 s.
        AddTone(buffer, {.start = start, .length = 0.6 - start, .hz = NoteHz(notes[i]), .level = 0.8f,
                         .timbre = Timbre::Square, .envelope = plink});
        // A sine an octave up makes it glitter.
        AddTone(buffer, {.start = start, .length = 0.3, .hz = NoteHz(notes[i] + 12), .level = 0.25f,
                         .envelope = plink});
    }
    return std::move(buffer).ToClip(kCoinsPeak);
}

engine::ClipPtr MakeSuccessJingle() {
    SynthBuffer buffer(2.0, false);
    const Envelope note{.attack = 0.006, .decay = 0.25, .release = 0.05};
    const int run[] = {72, 76, 79};  // C5 E5 G5
    // Notes start every 0.13 s but last 0.3 s, so they overlap. The chord below enters at 0.39 s,
    // where a fourth note would fall.
    for (int i = 0; i < 3; ++i)
        AddTone(buffer, {.start = 0.13 * i, .length = 0.3, .hz = NoteHz(run[i]), .level = 0.7f,
                         .timbre = Timbre::Square, .envelope = note});
    const Envelope held{.attack = 0.01, .decay = 0.9, .release = 0.4};
    for (const int n : {72, 76, 79, 84})  // C major, C6 on top
        AddTone(buffer, {.start = 0.39, .length = 1.6, .hz = NoteHz(n), .level = 0.45f, .timbre = Timbre::Triangle,
                         .envelope = held});
    // Doubles the chord's top note in a brighter timbre, so the melody's last note stands out.
    AddTone(buffer, {.start = 0.39, .length = 1.6, .hz = NoteHz(84), .level = 0.35f, .timbre = Timbre::Square,
                     .envelope = held});
    // C again, three octaves below the top note, as the chord's root.
    AddTone(buffer, {.start = 0.39, .length = 1.5, .hz = NoteHz(48), .level = 0.6f, .timbre = Timbre::Bass,
                     .envelope = held});
    return std::move(buffer).ToClip(kJinglePeak);
}

engine::ClipPtr MakeFailureJingle() {
    SynthBuffer buffer(2.0, false);
    const Envelope step{.attack = 0.02, .decay = 0.6, .release = 0.06};
    const int line[] = {67, 66, 65};  // G4 F#4 F4, falling by semitones
    // Each note outlasts the 0.3 s spacing by 20 ms, the length of the next one's attack, so the
    // line has no gaps.
    for (int i = 0; i < 3; ++i)
        AddTone(buffer, {.start = 0.3 * i, .length = 0.32, .hz = NoteHz(line[i]), .level = 0.7f,
                         .timbre = Timbre::Saw, .envelope = step});
    // The last note sags a semitone while it wobbles.
    AddTone(buffer, {.start = 0.9, .length = 1.1, .hz = NoteHz(64), .endHz = NoteHz(63), .level = 0.7f,
                     .timbre = Timbre::Saw, .envelope = {.attack = 0.02, .decay = 0.8, .release = 0.3},
                     .vibratoHz = 5.5, .vibratoDepth = 0.012});
    // Two octaves below the last note's starting pitch; it holds steady while the note above sags.
    AddTone(buffer, {.start = 0.9, .length = 1.1, .hz = NoteHz(40), .level = 0.5f, .timbre = Timbre::Bass,
                     .envelope = {.attack = 0.02, .decay = 0.8, .release = 0.3}});
    return std::move(buffer).ToClip(kJinglePeak);
}

}  // namespace game
