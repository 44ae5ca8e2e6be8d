/*
 * Adds tones and noise bursts to a SynthBuffer, one sample at a time. AddTone looks up the
 * timbre's overtones and takes one of two paths: rotating phasors when the pitch is fixed, or a
 * sine per overtone and sample when it glides or wobbles. Both paths and AddNoise shape their
 * samples with EnvelopeAt and add them to what the buffer holds, so voices mix. No state is kept
 * between calls, so equal arguments add equal samples.
 */
#include "game/sound/synth_voices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

namespace game {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRate = kSynthRateHz;
// Overtones fade out between these fractions of the sample rate, so none reaches Nyquist.
constexpr double kOvertoneFadeStart = 0.40;
// At 48000 Hz the fade runs from 19200 to 21600 Hz, and Nyquist is 24000 Hz.
constexpr double kOvertoneFadeEnd = 0.45;

// One sine component of a timbre; each recipe lists the fundamental itself first (ratio 1).
struct Overtone {
    double ratio;     // frequency over the fundamental's
    float amplitude;  // relative to the fundamental
};

constexpr Overtone kSine[] = {{1, 1.0f}};
// Odd harmonics at one over the square of their number; the alternating signs are what make the
// sum a triangle.
constexpr Overtone kTriangle[] = {{1, 1.0f}, {3, -1.0f / 9}, {5, 1.0f / 25}, {7, -1.0f / 49}};
// Odd harmonics at one over their number; the saw below has the even ones as well.
constexpr Overtone kSquare[] = {{1, 1.0f}, {3, 1.0f / 3}, {5, 1.0f / 5}, {7, 1.0f / 7}, {9, 1.0f / 9}, {11, 1.0f / 11}};
constexpr Overtone kSaw[] = {{1, 1.0f},     {2, 1.0f / 2}, {3, 1.0f / 3}, {4, 1.0f / 4},
                            {5, 1.0f / 5}, {6, 1.0f / 6}, {7, 1.0f / 7}, {8, 1.0f / 8}};
constexpr Overtone kBrass[] = {{1, 1.0f},  {2, 0.85f}, {3, 0.65f}, {4, 0.5f},  {5, 0.35f},
                              {6, 0.25f}, {7, 0.16f}, {8, 0.1f},  {9, 0.06f}, {10, 0.04f}};
constexpr Overtone kBass[] = {{1, 1.0f}, {2, 0.4f}, {3, 0.15f}};
// Ratios that are not whole numbers give the metallic ring of a bell.
constexpr Overtone kBell[] = {{1, 1.0f}, {2.76, 0.5f}, {5.40, 0.25f}, {8.93, 0.12f}};

std::span<const Overtone> OvertonesOf(Timbre timbre) {
    switch (timbre) {
        case Timbre::Sine: return kSine;
        case Timbre::Triangle: return kTriangle;
        case Timbre::Square: return kSquare;
        case Timbre::Saw: return kSaw;
        case Timbre::Brass: return kBrass;
        case Timbre::Bass: return kBass;
        case Timbre::Bell: return kBell;
    }
    // Reached only by a value outside the enumerators.
    return kSine;
}

// 0 → 0, 1 → 1 with zero slope at both ends.
double SmoothStep(double x) { return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0)); }

// 1 well below Nyquist, falling smoothly to 0 by kOvertoneFadeEnd of the rate.
double AliasGuard(double hz) {
    const double fraction = hz / kRate;
    if (fraction <= kOvertoneFadeStart) return 1.0;
    // At 20400 Hz the fraction is 0.425, halfway through the fade, so the result is 0.5.
    // SmoothStep clamps, so higher frequencies give 0.
    return 1.0 - SmoothStep((fraction - kOvertoneFadeStart) / (kOvertoneFadeEnd - kOvertoneFadeStart));
}

// White noise from a 32-bit xorshift generator: fixed, portable sequence per seed.
class NoiseSource {
public:
    // A state of 0 would stay 0 through every shift and xor, so seed 0 is replaced.
    explicit NoiseSource(uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state linearly onto -1..1.
        return static_cast<float>(static_cast<double>(state_) / 4294967295.0 * 2.0 - 1.0);
    }

private:
    uint32_t state_;
};

// A one-pole low-pass; its complement gives the high-pass.
class OnePole {
public:
    // The share of the gap to the input closed in each sample: about 0.123 for a 1000 Hz cutoff.
    explicit OnePole(double cutoffHz) : a_(1.0 - std::exp(-kTwoPi * cutoffHz / kRate)) {}
    // Each call moves the state on, and HighPass calls this too, so one filter object serves one
    // signal and one kind of pass.
    double LowPass(double x) { return state_ += a_ * (x - state_); }
    double HighPass(double x) { return x - LowPass(x); }

private:
    double a_;
    double state_ = 0.0;
};

}  // namespace

// The stages multiply, so attack and release may overlap in a short sound. A stage of zero length
// is left out, and times outside the sound give 0.
float EnvelopeAt(const Envelope& envelope, double t, double length) {
    if (t < 0.0 || t >= length) return 0.0f;
    double gain = 1.0;
    if (envelope.attack > 0.0 && t < envelope.attack) gain *= SmoothStep(t / envelope.attack);
    // Decay starts when the attack ends and is a time constant: with 0.07 s, the gain is down to
    // about 0.37 after 0.07 s.
    if (envelope.decay > 0.0) gain *= std::exp(-std::max(0.0, t - envelope.attack) / envelope.decay);
    const double remaining = length - t;
    // Brings the gain smoothly to 0 at the end, so cutting the sound there makes no click.
    if (envelope.release > 0.0 && remaining < envelope.release) gain *= SmoothStep(remaining / envelope.release);
    return static_cast<float>(gain);
}

namespace {

// A tone at one fixed pitch: each overtone is a rotating phasor, far cheaper than a sine per sample.
void AddSteadyTone(SynthBuffer& buffer, const Tone& tone, std::span<const Overtone> overtones) {
    constexpr size_t kMaxOvertones = 12;
    constexpr size_t kRenormaliseEvery = 4096;  // samples; keeps rounding from changing the level
    std::array<double, kMaxOvertones> re{}, im{}, stepRe{}, stepIm{}, amplitude{};
    // Overtones past the arrays' size are dropped; the longest recipe has ten.
    const size_t n = std::min(overtones.size(), kMaxOvertones);
    for (size_t k = 0; k < n; ++k) {
        // The angle this overtone turns per sample. Its phasor starts at angle 0, so its sine
        // starts from 0.
        const double step = kTwoPi * overtones[k].ratio * tone.hz / kRate;
        re[k] = 1.0;
        stepRe[k] = std::cos(step);
        stepIm[k] = std::sin(step);
        // Worked out once, which is enough because the pitch does not change.
        amplitude[k] = overtones[k].amplitude * AliasGuard(overtones[k].ratio * tone.hz);
    }
    const size_t begin = SynthBuffer::IndexAt(tone.start);
    const size_t count = SynthBuffer::IndexAt(tone.length);
    for (size_t i = 0; i < count; ++i) {
        const double gain = tone.level * EnvelopeAt(tone.envelope, static_cast<double>(i) / kRate, tone.length);
        double value = 0.0;
        for (size_t k = 0; k < n; ++k) {
            value += amplitude[k] * im[k];
            // Turns the phasor by one step, a complex multiplication. The new real part waits in r
            // because the imaginary part still needs the old one.
            const double r = re[k] * stepRe[k] - im[k] * stepIm[k];
            im[k] = re[k] * stepIm[k] + im[k] * stepRe[k];
            re[k] = r;
        }
        // The phasors above turn even when the gain is 0, so the phase stays in step with time.
        if (gain != 0.0) buffer.Add(begin + i, static_cast<float>(gain * value));
        if ((i + 1) % kRenormaliseEvery == 0) {
            for (size_t k = 0; k < n; ++k) {
                const double length = std::hypot(re[k], im[k]);
                re[k] /= length;
                im[k] /= length;
            }
        }
    }
}

}  // namespace

void AddTone(SynthBuffer& buffer, const Tone& tone) {
    // An end pitch of 0 or less means no glide.
    const double endHz = tone.endHz > 0.0 ? tone.endHz : tone.hz;
    const std::span<const Overtone> overtones = OvertonesOf(tone.timbre);
    // Exact comparison works because endHz is a plain copy of hz when no end pitch is given.
    if (endHz == tone.hz && tone.vibratoHz <= 0.0) {
        AddSteadyTone(buffer, tone, overtones);
        return;
    }
    const size_t begin = SynthBuffer::IndexAt(tone.start);
    const size_t count = SynthBuffer::IndexAt(tone.length);
    const double glide = tone.glide > 0.0 ? tone.glide : tone.length;
    double phase = 0.0;  // of the fundamental, radians; never wrapped, as bell overtones are not whole multiples
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Interpolates by ratio, so the pitch moves evenly to the ear: from 1900 to 1100 Hz the
        // midpoint is about 1446 Hz, not 1500. Once the glide time is over, min holds the end
        // pitch.
        double hz = tone.hz * std::pow(endHz / tone.hz, std::min(t / glide, 1.0));
        if (tone.vibratoHz > 0.0) hz *= 1.0 + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
        const double gain = tone.level * EnvelopeAt(tone.envelope, t, tone.length);
        if (gain != 0.0) {
            double value = 0.0;
            // The guard is worked out for each sample because a rising pitch can carry an overtone
            // into the fade.
            for (const Overtone& p : overtones) value += p.amplitude * AliasGuard(p.ratio * hz) * std::sin(p.ratio * phase);
            buffer.Add(begin + i, static_cast<float>(gain * value));
        }
        // Summing the steps keeps the wave continuous; a sine of the current pitch times t would
        // jump in phase as the pitch moves.
        phase += kTwoPi * hz / kRate;
    }
}

void AddNoise(SynthBuffer& buffer, const NoiseBurst& burst) {
    const size_t begin = SynthBuffer::IndexAt(burst.start);
    const size_t count = SynthBuffer::IndexAt(burst.length);
    NoiseSource noise(burst.seed);
    const bool lowPassed = burst.lowpassHz > 0.0;
    const bool highPassed = burst.highpassHz > 0.0;
    // Two filters in series cut twice as steeply as one. The 1.0 is only a filler for an unused
    // filter, which the loop skips.
    OnePole low1(lowPassed ? burst.lowpassHz : 1.0), low2(lowPassed ? burst.lowpassHz : 1.0);
    OnePole high1(highPassed ? burst.highpassHz : 1.0), high2(highPassed ? burst.highpassHz : 1.0);
    for (size_t i = 0; i < count; ++i) {
        double x = noise.Next();
        // With both cutoffs set, the burst keeps mainly the band between them.
        if (lowPassed) x = low2.LowPass(low1.LowPass(x));
        if (highPassed) x = high2.HighPass(high1.HighPass(x));
        const double t = static_cast<double>(i) / kRate;
        buffer.Add(begin + i, static_cast<float>(x * burst.level * EnvelopeAt(burst.envelope, t, burst.length)));
    }
}

// Note 69 is 440 Hz and 12 notes double the frequency, so 81 gives 880 Hz and 60 about 261.6 Hz.
double NoteHz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

}  // namespace game
