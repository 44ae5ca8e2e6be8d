/*
 * Checks that Random repeats its sequence for a given seed and keeps integers and floats within
 * the requested range, using fixed seeds.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/random.h"

namespace {

TEST(RandomTest, SameSeedSameSequence) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        // The |= operator does not short-circuit, so c draws on each pass and stays in step.
        differs |= x != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(RandomTest, IntegerRangeIsHalfOpenAndCoversEveryValue) {
    engine::Random r(7);
    std::array<int, 5> seen{};
    for (int i = 0; i < 5000; ++i) {
        int v = r.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        ++seen[static_cast<size_t>(v + 2)];
    }
    // An even spread gives about 1000 per value.
    for (int count : seen) EXPECT_GT(count, 800);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(r.Range(4, 4), 4);
    EXPECT_EQ(r.Range(5, 1), 5);
}

TEST(RandomTest, FloatRangeStaysInsideItsBounds) {
    engine::Random r(9);
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 5000; ++i) {
        float v = r.Range(0.25f, 0.75f);
        ASSERT_GE(v, 0.25f);
        ASSERT_LE(v, 0.75f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.26f);
    EXPECT_GT(hi, 0.74f);
}

}  // namespace
