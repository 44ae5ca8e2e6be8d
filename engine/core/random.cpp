/*
 * Expands a 64-bit seed into four 32-bit state words and turns each step of that state into one
 * 32-bit draw, which the Range overloads and Value map to an interval. A draw changes the shared
 * state, so results depend on the seed and on the order and number of calls.
 */
#include "engine/core/random.h"

namespace engine {
namespace {
uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
    uint64_t a = SplitMix64(seed), b = SplitMix64(seed);
    state_[0] = static_cast<uint32_t>(a);
    state_[1] = static_cast<uint32_t>(a >> 32);
    state_[2] = static_cast<uint32_t>(b);
    state_[3] = static_cast<uint32_t>(b >> 32);
}

uint32_t Random::Next() {
    uint32_t result = Rotl(state_[1] * 5, 7) * 9;
    uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 11);
    return result;
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first because the span can reach 2^32 - 1, from INT32_MIN to INT32_MAX, which
    // int32_t cannot hold.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t draw;
    do {
        // With a span of 10, 2^32 % 10 is 6, so the six highest draws are thrown away.
        draw = Next();
    } while (draw >= limit);
    return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(draw % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace engine
