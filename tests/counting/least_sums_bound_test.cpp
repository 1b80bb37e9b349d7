// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The bound by least sums lets a run of large values show its first figures long before its
// count is done: it must never exceed the number of ways, and once done it must be exactly the
// number of combinations of the walked values whose rest the summed values pay.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "least_sums_bound.h"
#include "least_sums_by_class.h"
#include "subtree_counts.h"

namespace {

using Values = std::array<int32_t, 12>;

std::string named(const Values &values, int32_t amount)
{
    std::string name;
    for (const int32_t v : values)
        name += std::to_string(v) + " ";
    return name + "at " + std::to_string(amount);
}

uint64_t smallest(const Values &values)
{
    return static_cast<uint64_t>(*std::min_element(values.begin(), values.end()));
}

kgh::WideCount exactWays(const Values &values, int32_t amount)
{
    kgh::WideCount ways;
    EXPECT_TRUE(kgh::SubtreeCounts::build(values, amount)->wholeCount(ways));
    return ways;
}

// Grows the bound to its end in slices of `slice` steps (wanted never reached), checking it
// against the ways and the slice's length after each (plus `once`, the look at every class that
// ends the passes over them).
kgh::WideCount grownToTheEnd(kgh::LeastSumsBound &bound, const kgh::WideCount &ways, uint64_t slice, uint64_t once)
{
    kgh::WideCount wanted = ways;
    wanted.increment();
    for (bool first = true; !bound.done(); first = false) {
        const uint64_t worked = bound.grow(wanted, slice);
        if (!first) { // the first one fills the classes as well
            EXPECT_LE(worked, slice + 1 + once);
        }
        EXPECT_LE(bound.bound(), ways) << bound.bound().toDecimal() << " > " << ways.toDecimal();
        if (worked == 0)
            break;
    }
    return bound.bound();
}

// The combinations of counts of the values from `summed` on whose rest the values before it
// pay, by a table of which remainders those pay and a walk of every combination.
uint64_t combinationsPaid(const Values &values, int32_t amount, int summed)
{
    std::vector<int64_t> ascending(values.begin(), values.end());
    std::sort(ascending.begin(), ascending.end());
    std::vector<bool> paid(static_cast<size_t>(amount) + 1, false);
    paid[0] = true;
    for (int i = 0; i < summed; ++i)
        for (int64_t r = ascending[static_cast<size_t>(i)]; r <= amount; ++r)
            if (paid[static_cast<size_t>(r - ascending[static_cast<size_t>(i)])])
                paid[static_cast<size_t>(r)] = true;
    uint64_t found = 0;
    std::function<void(size_t, int64_t)> walk = [&](size_t i, int64_t rest) {
        if (i == ascending.size()) {
            found += paid[static_cast<size_t>(rest)] ? 1 : 0;
            return;
        }
        for (int64_t r = rest; r >= 0; r -= ascending[i])
            walk(i + 1, r);
    };
    walk(static_cast<size_t>(summed), amount);
    return found;
}

// Small values where the walk is short: the bound, with as many values summed as chosen and
// with 2 to 11, grown in slices of every size (a slice may end in the middle of a cycle of
// classes, of the second time round or of a walk), ends at the combinations paid. Shared factors leave classes unpaid; a value that is a multiple of the
// smallest adds no class.
TEST(LeastSumsBound, EndsAtTheCombinationsWhoseRestIsPaid)
{
    const struct {
        Values values;
        int32_t amount;
    } cases[] = {
        {{7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47}, 300},
        {{6, 10, 15, 20, 25, 30, 41, 43, 47, 53, 59, 61}, 350},
        {{12, 18, 27, 36, 40, 45, 50, 55, 60, 65, 70, 75}, 420},  // 12 | 36, 60; all but some share 3
        {{4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26}, 201},     // all even, the amount odd: nothing
        {{97, 89, 83, 79, 73, 71, 67, 61, 59, 53, 47, 43}, 1000}, // as typed, not by size
        {{50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61}, 49},   // below every value but 0
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 12},
        {{5, 7, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69}, 7}, // a least sum that is the amount itself
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(named(c.values, c.amount));
        const kgh::WideCount ways = exactWays(c.values, c.amount);
        for (const int summed : {0, 2, 3, 5, 8, 11}) {
            for (const uint64_t slice : {uint64_t{1}, uint64_t{7}, uint64_t{1000}, uint64_t{1} << 30}) {
                kgh::LeastSumsBound bound(c.values, c.amount, summed);
                ASSERT_TRUE(bound.usable());
                const kgh::WideCount grown = grownToTheEnd(bound, ways, slice, smallest(c.values) / 8);
                EXPECT_TRUE(bound.done());
                EXPECT_EQ(grown, kgh::WideCount(combinationsPaid(c.values, c.amount, bound.summed())))
                    << bound.summed() << " summed, slice " << slice;
            }
        }
    }
}

// Values of 10^4 to 10^7 at amounts where the ways are many: never above them while it grows,
// and for the values of a million and more it reaches the first point within a small part of
// its steps.
TEST(LeastSumsBound, NeverAboveTheWaysAndEarlyAtTheFirstPoint)
{
    std::mt19937 random(27);
    const struct {
        int32_t low, high, amount;
        bool firstPointEarly;
    } ranges[] = {
        {10000, 30000, 2000000, false},
        {100000, 900000, 60000000, false},
        {1000000, 1900000, 100000000, true},
        {2000000, 10000000, 500000000, true},
    };
    const kgh::WideCount million(1000000);
    for (const auto &range : ranges) {
        for (int draw = 0; draw < 2; ++draw) {
            std::uniform_int_distribution<int32_t> value(range.low, range.high);
            Values values{};
            for (auto &v : values)
                v = value(random);
            SCOPED_TRACE(named(values, range.amount));
            const kgh::WideCount ways = exactWays(values, range.amount);
            kgh::LeastSumsBound bound(values, range.amount);
            ASSERT_TRUE(bound.usable());
            if (range.firstPointEarly) {
                ASSERT_GE(ways, million);
                bound.grow(million, kgh::LeastSumsBound::kMostSteps / 4);
                EXPECT_GE(bound.bound(), million);
            }
            grownToTheEnd(bound, ways, uint64_t{1} << 20, smallest(values) / 8);
        }
    }
}

// Where the least sums would not fit or the walk would be too long, there is no bound.
TEST(LeastSumsBound, NotUsableWhereItCannotFit)
{
    Values large{};
    large.fill(static_cast<int32_t>(kgh::LeastSumsByClass::kMostClasses) + 1);
    EXPECT_FALSE(kgh::LeastSumsBound(large, 2147483647).usable());
    Values withZero{};
    withZero.fill(5);
    withZero[3] = 0;
    EXPECT_FALSE(kgh::LeastSumsBound(withZero, 100).usable());
    Values ones{};
    ones.fill(1);
    EXPECT_FALSE(kgh::LeastSumsBound(ones, -1).usable());
}

} // namespace
