#pragma once
// A small deterministic generator (xorshift32) for planning scenery: the same level always gets
// the same scenery.
#include <cstdint>

namespace scenes {

class SceneRng {
public:
    // `zeroSeed` stands in for a seed of 0, which xorshift cannot leave.
    explicit SceneRng(uint32_t seed, uint32_t zeroSeed = 0x9e3779b9u) : state_(seed ? seed : zeroSeed) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }  // 0..1
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

private:
    uint32_t state_;
};

}  // namespace scenes
