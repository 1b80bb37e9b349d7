// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>

#include "row_format.h"
#include "window_fixtures.h"

namespace {

using kgh::WayCounts;
using kgh::testing::kStartingValues;

// Compares formatRow's whole text with literals: the number and a colon, then count, x and value
// for each slot whose count is not zero, negative ones included. A space follows each entry except
// slot 12's, so "1: 5x1 " ends in one and "12: 1x1" does not.
TEST(RowFormat, WritesUsedSlotsFromOneToTwelve)
{
    struct Row {
        std::string expected;
        // Printed as given, not tied to the entries: 3x1 and 1x2 make 5, yet that row's number is
        // 2.
        int32_t n;
        WayCounts counts;
        std::array<int32_t, 12> values;
    };
    const std::array<int32_t, 12> ones{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Slots left out of a short list are zero, so {3, 1} prints slots 1 and 2 only.
    const Row table[] = {
        {"1: 5x1 ", 1, {5}, kStartingValues},
        {"2: 3x1 1x2 ", 2, {3, 1}, kStartingValues},
        {"1: ", 1, {}, kStartingValues},
        {"1: -1x1 ", 1, {-1}, kStartingValues},
        {"12: 1x1", 12, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, ones},
        {"7: 2x5 1x5000", 7, {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1}, kStartingValues},
        {"100000: 1x100000000 -3x-7 ", 100000, {1, -3}, {100000000, -7}},
        {"-2147483648: 2147483647x-2147483648 ", -2147483648, {2147483647}, {-2147483648}},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(kgh::formatRow(row.n, row.counts, row.values), row.expected);
    }
}

} // namespace
