/*
 * Checks that the generator repeats its sequence for a given seed and that its ranges keep their
 * bounds: integer ranges leave out the top, float ranges may include it.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

using engine::RandomGenerator;

TEST(Random, SameSeedSameSequence) {
    RandomGenerator a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.NextUInt();
        EXPECT_EQ(x, b.NextUInt());
        differs |= x != c.NextUInt();
    }
    EXPECT_TRUE(differs);
}

TEST(Random, IntRangeExcludesTopAndCoversAll) {
    RandomGenerator r(7);
    int seen[5] = {};
    for (int i = 0; i < 5000; ++i) {
        int v = r.Range(0, 5);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
        ++seen[v];
    }
    // 5000 draws over 5 values average 1000 each, so 800 leaves room for chance but still catches
    // a skewed spread.
    for (int s : seen) EXPECT_GT(s, 800);
    EXPECT_EQ(r.Range(3, 3), 3);   // empty range answers min
    EXPECT_EQ(r.Range(3, 1), 3);
    EXPECT_EQ(r.Range(-2, -1), -2);
}

TEST(Random, FloatRangeInclusive) {
    RandomGenerator r(9);
    // Starting at the opposite ends lets the first draw replace both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float f = r.Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_FLOAT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}
