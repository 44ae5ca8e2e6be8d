#pragma once
// Seedable random source with the same sequence on every platform (xoshiro128** core).
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed5eedULL) { Seed(seed); }
    void Seed(uint64_t seed);

    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    float Value();

private:
    uint32_t Next();
    uint32_t state_[4] = {};
};

}  // namespace engine
