/*
 * Synthesises the bus clips. Each function creates a buffer of the clip's length in seconds,
 * layers tones and noise into it, and then gives the buffer up to ToClip with that sound's peak
 * level. The levels inside one clip therefore set the balance between its layers. The two clips
 * meant to repeat, the reversing beep and the engine note, create their buffer with true as the
 * second argument.
 */
#include "game/sound/bus_sounds.h"

#include "game/sound/synth_voices.h"

namespace game {

namespace {

// Peak levels, linear.
constexpr float kDoorPeak = 0.8f;
constexpr float kBeepPeak = 0.5f;
constexpr float kHornPeak = 0.9f;
constexpr float kEnginePeak = 0.7f;
constexpr float kHissPeak = 0.7f;
constexpr double kBendFrom = 0.96;  // horns start slightly flat and rise into pitch

// A horn note: brass overtones rising quickly into pitch, with a slight wobble.
void AddHornNote(SynthBuffer& buffer, double hz, double length, float level) {
    // The bend is a ratio, so every note of a chord starts equally flat and the interval holds
    // during the rise: 370 Hz starts at 355.2 Hz and 466.2 Hz at about 447.6 Hz.
    AddTone(buffer, {.length = length, .hz = hz * kBendFrom, .endHz = hz, .glide = 0.05, .level = level,
                     .timbre = Timbre::Brass, .envelope = {.attack = 0.02, .decay = 0.0, .release = 0.06},
                     .vibratoHz = 7.0, .vibratoDepth = 0.002});
}

}  // namespace

engine::ClipPtr MakeDoor() {
    SynthBuffer buffer(0.9, false);
    // The hiss runs to 0.62 s and the thud starts at 0.55 s, so they overlap and leave no gap. The
    // thud ends at 0.87 s, inside the 0.9 s buffer.
    AddNoise(buffer, {.length = 0.62, .level = 1.0f, .lowpassHz = 9000.0, .highpassHz = 2500.0,
                      .envelope = {.attack = 0.015, .decay = 0.3, .release = 0.2}, .seed = 21});
    // The doors meet: a low thud with a dull knock.
    AddTone(buffer, {.start = 0.55, .length = 0.32, .hz = 95.0, .endHz = 45.0, .level = 1.2f,
                     .envelope = {.attack = 0.002, .decay = 0.07, .release = 0.05}});
    AddNoise(buffer, {.start = 0.55, .length = 0.12, .level = 1.5f, .lowpassHz = 700.0,
                      .envelope = {.attack = 0.001, .decay = 0.025, .release = 0.03}, .seed = 22});
    return std::move(buffer).ToClip(kDoorPeak);
}

engine::ClipPtr MakeReverseBeep() {
    SynthBuffer buffer(1.0, true);
    // The tone fills 0.45 s of the 1 s buffer; the remaining 0.55 s of silence is the pause
    // between beeps when the clip loops.
    AddTone(buffer, {.length = 0.45, .hz = 1050.0, .level = 1.0f, .timbre = Timbre::Square,
                     .envelope = {.attack = 0.006, .decay = 0.0, .release = 0.012}});
    return std::move(buffer).ToClip(kBeepPeak);
}

engine::ClipPtr MakeTwoToneHorn() {
    SynthBuffer buffer(0.8, false);
    AddHornNote(buffer, 370.0, 0.8, 0.6f);  // F#4
    AddHornNote(buffer, 466.2, 0.8, 0.5f);  // A#4
    return std::move(buffer).ToClip(kHornPeak);
}

engine::ClipPtr MakeDeepHorn() {
    SynthBuffer buffer(1.2, false);
    // The upper note is about 1.5 times the lower one, which makes the fifth, and is quieter so
    // that the low note dominates.
    AddHornNote(buffer, 138.6, 1.2, 0.7f);  // C#3
    AddHornNote(buffer, 207.7, 1.2, 0.4f);  // G#3
    return std::move(buffer).ToClip(kHornPeak);
}

engine::ClipPtr MakeShortToot() {
    SynthBuffer buffer(0.25, false);
    AddHornNote(buffer, 587.3, 0.25, 0.7f);  // D5
    return std::move(buffer).ToClip(kHornPeak);
}

engine::ClipPtr MakeEngineNote() {
    // Whole cycles in the 1 s loop and a release that wraps onto an equal attack: no seam.
    constexpr double kLoop = 1.0, kJoin = 0.02;
    SynthBuffer buffer(kLoop, true);
    const Envelope join{.attack = kJoin, .decay = 0.0, .release = kJoin};
    // Each frequency is a whole number of hertz, so it completes whole cycles in 1 s; 45.5 Hz
    // would arrive at the seam half a cycle out. The tones last 1.02 s, and the extra 0.02 s is
    // the release that overlaps the attack. 45 and 47 Hz together beat twice a second.
    AddTone(buffer, {.length = kLoop + kJoin, .hz = 45.0, .level = 0.5f, .timbre = Timbre::Saw, .envelope = join});
    AddTone(buffer, {.length = kLoop + kJoin, .hz = 47.0, .level = 0.25f, .timbre = Timbre::Bass, .envelope = join});
    AddTone(buffer, {.length = kLoop + kJoin, .hz = 90.0, .level = 0.3f, .timbre = Timbre::Square, .envelope = join});
    AddTone(buffer, {.length = kLoop + kJoin, .hz = 135.0, .level = 0.1f, .timbre = Timbre::Triangle, .envelope = join});
    return std::move(buffer).ToClip(kEnginePeak);
}

engine::ClipPtr MakeBrakeHiss() {
    SynthBuffer buffer(0.8, false);
    AddNoise(buffer, {.length = 0.8, .level = 1.0f, .lowpassHz = 11000.0, .highpassHz = 3200.0,
                      .envelope = {.attack = 0.004, .decay = 0.22, .release = 0.25}, .seed = 31});
    // The valve's first puff, lower and shorter.
    AddNoise(buffer, {.length = 0.12, .level = 0.6f, .lowpassHz = 2500.0, .highpassHz = 600.0,
                      .envelope = {.attack = 0.002, .decay = 0.04, .release = 0.05}, .seed = 32});
    return std::move(buffer).ToClip(kHissPeak);
}

}  // namespace game
