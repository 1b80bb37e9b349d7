// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "way_tables.h"
#include "window_fixtures.h"

namespace {

using Values = std::array<int32_t, 12>;
using kgh::testing::kStartingValues;

// The textbook table, slot by slot, in wrapping 64-bit arithmetic: the low 64 bits of the
// ways of every remainder for the first `slots` values.
std::vector<uint64_t> textbookLow64(const Values &values, int slots, int amount)
{
    // Unsigned addition drops carries past 64 bits and never lets them reach lower bits, so each
    // entry stays correct modulo 2^64 however many ways there are. The values must be positive, or
    // the index in the inner loop leaves the table.
    std::vector<uint64_t> ways(static_cast<size_t>(amount) + 1, 0);
    ways[0] = 1;
    // Running r upwards means the entry at r minus the value may already use that same value, so
    // it can be taken any number of times. With values 1 and 2 and amount 4, the table is 1 1 1 1
    // 1 after the first slot and 1 1 2 2 3 after the second.
    for (int s = 0; s < slots; ++s)
        for (int r = values[static_cast<size_t>(s)]; r <= amount; ++r)
            ways[static_cast<size_t>(r)] += ways[static_cast<size_t>(r - values[static_cast<size_t>(s)])];
    return ways;
}

std::string describe(const Values &values, int amount)
{
    std::ostringstream text;
    text << "values";
    for (int32_t v : values)
        text << ' ' << v;
    text << ", amount " << amount;
    return text.str();
}

TEST(WayTables, AgreeWithTheTextbookTableAtEveryLevel)
{
    // Equal values still count as separate slots: with twelve ones, a remainder of 1 has 12 ways.
    const std::pair<Values, int> table[] = {
        {kStartingValues, 120001},  // just past the interpolated range
        {kStartingValues, 3000000}, // beyond 128 bits
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 400000},
        {{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}, 300001},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 5000},
        {{7, 13, 101, 211, 307, 401, 503, 601, 701, 809, 907, 997}, 60000}, // no small lcm
        {{3, 3, 6, 6, 9, 9, 12, 12, 15, 15, 18, 18}, 100000},
    };
    // The fixed seed repeats the same generator sequence in each run, so a failing remainder can
    // be met again.
    std::mt19937 random(7);
    for (const auto &[values, amount] : table) {
        SCOPED_TRACE(describe(values, amount));
        // A budget that lets every level have its table: the level that answers is the subject.
        const auto tables = kgh::WayTables::build(values, amount, size_t{1} << 30);
        ASSERT_EQ(tables->levels(), 12);
        for (int slot = 1; slot <= 12; ++slot) {
            const auto expected = textbookLow64(values, slot, amount);
            // The remainders a level can meet: those the values above it leave of the amount.
            int64_t step = 0;
            // gcd(0, x) is x, so the first value above sets the step. In the row 1 to 12, slot 11
            // has only 12 above it and gets step 12; slot 12 has nothing above it, keeps step 0
            // and is asked for the whole amount alone.
            for (int above = slot + 1; above <= 12; ++above)
                step = std::gcd(step, int64_t{values[static_cast<size_t>(above - 1)]});
            std::vector<int32_t> remainders{amount};
            // The test for zero keeps amount / step from dividing by zero. The factor ends at
            // amount / step, so no remainder is negative: for 400000 and step 12 it is at most
            // 33333, which leaves 4.
            for (int i = 0; i < 40 && step != 0; ++i)
                remainders.push_back(amount - static_cast<int32_t>(step * std::uniform_int_distribution<int64_t>(
                                                                              0, amount / step)(random)));
            for (int32_t r : remainders) {
                kgh::WideCount ways;
                ASSERT_TRUE(tables->ways(slot, r, ways)) << "slot " << slot << ", remainder " << r;
                // Only the low 64 bits can be compared, because the textbook table wraps there.
                EXPECT_EQ(ways.low(), expected[static_cast<size_t>(r)]) << "slot " << slot << ", remainder " << r;
            }
        }
    }
}

TEST(WayTables, InterpolationMatchesTablesBuiltToTheAmount)
{
    const Values starting = kStartingValues;
    const auto interpolated = kgh::WayTables::build(starting, 2000000);
    const auto whole = kgh::WayTables::build(starting, 2000000, size_t{1} << 30, false);
    // The reference must hold all twelve levels itself, or the lookups below would have nothing
    // exact to compare with.
    ASSERT_EQ(whole->levels(), 12);
    // Remainders of the levels of slots 12, 9 and 4: multiples of 5000, 500 and 10.
    const std::pair<int, int32_t> table[] = {{12, 2000000}, {12, 1995000}, {12, 1235000}, {9, 1999500},
                                             {9, 1000500},  {4, 1999990},  {4, 777770},   {4, 120010}};
    for (const auto &[slot, remainder] : table) {
        SCOPED_TRACE("slot " + std::to_string(slot) + ", remainder " + std::to_string(remainder));
        kgh::WideCount exact;
        kgh::WideCount found;
        ASSERT_TRUE(whole->ways(slot, remainder, exact));
        ASSERT_TRUE(interpolated->ways(slot, remainder, found));
        // This compares the whole counts, not just their low 64 bits as the test above does.
        EXPECT_EQ(found, exact);
    }
    // A fixed figure catches an error that both builds share, which the comparison above would let
    // pass.
    kgh::WideCount known;
    ASSERT_TRUE(kgh::WayTables::build(starting, 1000000)->ways(12, 1000000, known));
    EXPECT_EQ(known.toDecimal(), "2630071243903688748777945330783969551");
}

TEST(WayTables, KnowNothingWithoutAPositiveFirstValue)
{
    // The last value is the smallest int32_t, written as a subtraction because 2147483648 does not
    // fit into an int.
    for (int32_t first : {0, -1, -2147483647 - 1}) {
        SCOPED_TRACE(first);
        const auto tables = kgh::WayTables::build({first, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000}, 100);
        kgh::WideCount ways;
        EXPECT_EQ(tables->levels(), 0);
        EXPECT_FALSE(tables->ways(1, 100, ways));
    }
}

} // namespace
