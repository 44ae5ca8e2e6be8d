#pragma once
// The sound makers the game's clips are built from: pitched tones with a choice of timbres and
// filtered noise bursts, each shaped by an envelope and added into a SynthBuffer. Everything is
// computed from its parameters alone (the noise from its seed), so every run makes the same bytes.
#include <cstdint>

#include "game/sound/synth_buffer.h"

namespace game {

// Loudness over one note: a smooth rise over `attack`, an exponential fall with time constant
// `decay` (0: held), and a smooth fall to silence over the note's last `release`. Seconds.
struct Envelope {
    double attack = 0.005;
    double decay = 0.0;
    double release = 0.02;
};

// The envelope's gain 0..1 at `t` seconds into a note `length` seconds long (0 outside it).
float EnvelopeAt(const Envelope& envelope, double t, double length);

// Harmonic recipes (overtones near the Nyquist frequency fade out, so nothing aliases).
enum class Timbre : uint8_t {
    Sine,
    Triangle,  // soft, hollow
    Square,    // odd harmonics, reedy
    Saw,       // every harmonic, bright
    Brass,     // strong low harmonics, for horns
    Bass,      // a few harmonics, round
    Bell,      // inharmonic overtones, for chimes
};

// One pitched note.
struct Tone {
    double start = 0.0;         // seconds from the clip's start
    double length = 0.1;        // seconds, release included
    double hz = 440.0;          // pitch at the start
    double endHz = 0.0;         // pitch at the end, glided exponentially; 0 keeps `hz`
    double glide = 0.0;         // seconds the glide to `endHz` takes; 0: the whole note
    float level = 0.5f;         // peak amplitude of the fundamental, linear
    Timbre timbre = Timbre::Sine;
    Envelope envelope;
    double vibratoHz = 0.0;     // pitch wobble rate; 0 for none
    double vibratoDepth = 0.0;  // pitch wobble as a fraction of the pitch (0.01 = 1%)
};

// A burst of filtered white noise.
struct NoiseBurst {
    double start = 0.0;       // seconds from the clip's start
    double length = 0.1;      // seconds
    float level = 0.5f;       // peak amplitude before filtering, linear
    double lowpassHz = 0.0;   // removes what is above (two one-pole stages); 0 for none
    double highpassHz = 0.0;  // removes what is below (two one-pole stages); 0 for none
    Envelope envelope;
    uint32_t seed = 1;        // which noise; the same seed gives the same samples
};

// Adds one note into `buffer`.
void AddTone(SynthBuffer& buffer, const Tone& tone);
// Adds one noise burst into `buffer`.
void AddNoise(SynthBuffer& buffer, const NoiseBurst& burst);

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz), Hz.
double NoteHz(int midiNote);

}  // namespace game
