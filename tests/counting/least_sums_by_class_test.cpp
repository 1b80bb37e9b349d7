// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The least sums by class modulo a value tell which remainders some values pay: the listing
// passes over the nodes they say hold no way, and the lower bound counts the rests they say are
// paid, so each must be exactly what a table of the remainders the values pay says.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "least_sums_by_class.h"

namespace {

// Which remainders up to cap the modulus and the values pay, one value after another.
std::vector<bool> paidUpTo(int64_t modulus, const std::vector<int64_t> &values, int64_t cap)
{
    std::vector<bool> paid(static_cast<size_t>(cap) + 1, false);
    paid[0] = true;
    std::vector<int64_t> all = values;
    all.push_back(modulus);
    for (const int64_t v : all)
        for (int64_t r = v; r <= cap; ++r)
            if (paid[static_cast<size_t>(r - v)])
                paid[static_cast<size_t>(r)] = true;
    return paid;
}

// Value sets with and without shared factors, a value that is a multiple of the modulus, one
// equal to it and caps that cut sums off; the passes in slices of every size (a slice may end in
// the middle of a cycle and of its second time round).
TEST(LeastSumsByClass, PayExactlyWhatTheValuesPay)
{
    const struct {
        const char *name;
        int64_t modulus;
        std::vector<int64_t> values;
        int64_t cap;
    } cases[] = {
        {"7: 11 13", 7, {11, 13}, 400},
        {"12: 18 27 (shared factors)", 12, {18, 27}, 500},
        {"10: 20 35 (a multiple of the modulus)", 10, {20, 35}, 300},
        {"6: 6 9", 6, {6, 9}, 100},
        {"97: 89 83 79", 97, {89, 83, 79}, 3000},
        {"50: 51 (cut at 120)", 50, {51}, 120},
        {"1000: 1313 1717 2929", 1000, {1313, 1717, 2929}, 20000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<bool> paid = paidUpTo(c.modulus, c.values, c.cap);
        for (const uint64_t slice : {uint64_t{1}, uint64_t{7}, uint64_t{1} << 40}) {
            kgh::LeastSumsByClass sums(c.modulus, c.values, c.cap);
            for (int calls = 0; !sums.done(); ++calls) {
                ASSERT_LE(sums.pass(slice), slice);
                ASSERT_LT(calls, 1000000);
            }
            for (int64_t r = 0; r <= c.cap; ++r)
                ASSERT_EQ(sums.pays(r), paid[static_cast<size_t>(r)]) << "r " << r << ", slice " << slice;
        }
    }
}

} // namespace
