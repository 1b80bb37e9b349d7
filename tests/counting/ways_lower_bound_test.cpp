// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The lower bound of the ways that lets a run show progress figures before its count is done:
// it must never exceed the number of ways (a figure drawn from it is a point the run reaches),
// and it must reach a million early where the values are large but the ways many.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <string>

#include "subtree_counts.h"
#include "ways_lower_bound.h"

namespace {

using Values = std::array<int32_t, 12>;

kgh::WideCount exactWays(const Values &values, int32_t amount)
{
    kgh::WideCount ways;
    EXPECT_TRUE(kgh::SubtreeCounts::build(values, amount)->wholeCount(ways));
    return ways;
}

std::array<int64_t, 12> ascending(const Values &values)
{
    std::array<int64_t, 12> sorted{};
    std::copy(values.begin(), values.end(), sorted.begin());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

Values randomValues(std::mt19937 &random, int32_t low, int32_t high)
{
    std::uniform_int_distribution<int32_t> value(low, high);
    Values values{};
    for (auto &v : values)
        v = value(random);
    return values;
}

const kgh::WideCount kMillion(1000000);

// The ways of paying r with a, b and c, by trying every count of b and c.
int64_t waysWithThree(int64_t a, int64_t b, int64_t c, int64_t r)
{
    int64_t ways = 0;
    for (int64_t z = 0; z * c <= r; ++z)
        for (int64_t y = 0; y * b + z * c <= r; ++y)
            ways += (r - y * b - z * c) % a == 0 ? 1 : 0;
    return ways;
}

// Each threshold t_k is the least from which every remainder up to the amount is paid in at
// least k ways, for small values with and without a shared factor.
TEST(WaysLowerBound, ThresholdsAreTheLeastFromWhichKWaysAlwaysExist)
{
    const struct {
        int64_t a, b, c, amount;
    } cases[] = {{3, 5, 7, 300}, {7, 11, 13, 2000},  {6, 10, 15, 3000}, {17, 17, 40, 4000},
                 {1, 1, 1, 50},  {12, 31, 58, 6000}, {4, 6, 9, 800},    {23, 29, 60, 200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.c));
        const std::vector<int64_t> thresholds = kgh::WaysLowerBound::thresholds(c.a, c.b, c.c, c.amount);
        std::vector<int64_t> ways(static_cast<size_t>(c.amount) + 1);
        for (int64_t r = 0; r <= c.amount; ++r)
            ways[static_cast<size_t>(r)] = waysWithThree(c.a, c.b, c.c, r);
        for (size_t k = 1; k <= thresholds.size(); ++k) {
            const int64_t t = thresholds[k - 1];
            ASSERT_LT(t, c.amount);
            for (int64_t r = t; r <= c.amount; ++r)
                ASSERT_GE(ways[static_cast<size_t>(r)], static_cast<int64_t>(k)) << "k " << k << " r " << r;
            if (t > 0) {
                EXPECT_LT(ways[static_cast<size_t>(t - 1)], static_cast<int64_t>(k)) << "k " << k;
            }
        }
        // The values with no shared factor reach the thresholds below these amounts; the others
        // do not: a class modulo a stays unpaid.
        EXPECT_EQ(thresholds.empty(), std::gcd(c.a, std::gcd(c.b, c.c)) != 1 || c.a == 23);
    }
}

// Random values of every size at amounts from below the smallest value to far above the
// thresholds: the bound by thresholds is at most the number of ways, and so is the bound grown
// in slices, which ends at it exactly once every part is added.
TEST(WaysLowerBound, NeverAboveTheWays)
{
    struct Range {
        int32_t low, high;
        int32_t amounts[3];
    } ranges[] = {
        {1, 20, {0, 97, 5000}},
        {1, 1000, {500, 50000, 2000000}},
        {50, 400, {1000, 30000, 400000}},
        {1000, 3000, {100000, 1000000, 20000000}},
        {1, 100000, {3000000, 100000000, 1000000000}},
        {30000, 60000, {5000000, 60000000, 300000000}},
    };
    std::mt19937 random(21);
    int thresholdsFound = 0;
    for (const Range &range : ranges) {
        for (int draw = 0; draw < 4; ++draw) {
            const Values values = randomValues(random, range.low, range.high);
            for (const int32_t amount : range.amounts) {
                SCOPED_TRACE(std::to_string(range.low) + ".." + std::to_string(range.high) + " at " +
                             std::to_string(amount) + ", draw " + std::to_string(draw));
                const kgh::WideCount ways = exactWays(values, amount);
                const kgh::WideCount byThresholds = kgh::WaysLowerBound::byThresholds(ascending(values), amount);
                EXPECT_LE(byThresholds, ways) << byThresholds.toDecimal() << " > " << ways.toDecimal();
                thresholdsFound += byThresholds.isZero() ? 0 : 1;

                kgh::WaysLowerBound bound(values, amount);
                ASSERT_TRUE(bound.usable());
                kgh::WideCount wanted = ways;
                wanted.increment(); // never reached: it grows to the end or the slices run out
                for (int slice = 0; slice < 200 && !bound.exact(); ++slice) {
                    bound.grow(wanted, 128);
                    ASSERT_LE(bound.bound(), ways) << bound.bound().toDecimal() << " > " << ways.toDecimal();
                }
                if (bound.exact()) {
                    EXPECT_EQ(bound.bound(), ways);
                }
            }
        }
    }
    // The table reaches the thresholds, not only the amounts too small for them.
    EXPECT_GT(thresholdsFound, 20);
}

// Values of 10^4 to 10^6 with many ways: each part of the slices adds a way or none, the
// thresholds a million in one step.
TEST(WaysLowerBound, ThresholdsReachAMillionWhereThePartsAreSmall)
{
    const struct {
        Values values;
        int32_t amount;
    } cases[] = {
        {{140892, 596854, 888599, 841236, 800876, 66173, 267460, 123647, 519502, 797927, 471326, 495186}, 100000000},
        {{339564, 993909, 158177, 414003, 682555, 50632, 75955, 861169, 561914, 98703, 383453, 611098}, 100000000},
    };
    for (const auto &c : cases) {
        kgh::WaysLowerBound bound(c.values, c.amount);
        ASSERT_TRUE(bound.usable());
        for (int slice = 0; slice < 4 && bound.bound() < kMillion; ++slice)
            bound.grow(kMillion, 16);
        EXPECT_GE(bound.bound(), kMillion) << c.values[0];
        EXPECT_LE(bound.bound(), exactWays(c.values, c.amount));
    }
}

// Where the sums of the second and third smallest values cannot reach every class modulo the
// smallest (a shared factor, or a smallest value above what the sums may take), there is no
// bound by thresholds.
TEST(WaysLowerBound, NoThresholdsWhereAClassIsMissed)
{
    const Values shared{6, 10, 14, 22, 26, 34, 38, 46, 58, 62, 74, 82}; // all even
    EXPECT_TRUE(kgh::WaysLowerBound::byThresholds(ascending(shared), 1000001).isZero());
    EXPECT_LE(kgh::WaysLowerBound::byThresholds(ascending(shared), 1000000), exactWays(shared, 1000000));
    Values large{};
    large.fill(static_cast<int32_t>(kgh::WaysLowerBound::kMostClasses) + 1);
    EXPECT_TRUE(kgh::WaysLowerBound::byThresholds(ascending(large), 2147483647).isZero());
}

} // namespace
