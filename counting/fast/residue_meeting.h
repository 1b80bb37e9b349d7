// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "wide_count.h"

namespace kgh {

// The ways of paying an amount with positive values in any order, met in the middle modulo one
// of them: for values so large that the ways are few and the series does not fit.
//
// One value v is taken out; the rest are split into two groups. A way is a sum a of the first
// group and a sum b of the second with a + b <= amount and a + b = amount modulo v (v's count
// makes up the rest). So both groups' sums up to the amount are listed with their numbers of
// ways (one merge a value), the second's as t = amount - b, both are sorted by their residue
// modulo v (a stable radix sort keeps each residue's sums ascending), and one merge of the two
// lists adds, for every t, the ways of the sums a <= t of its residue. Taking v out divides the
// pairs by about amount / v over an equal-sum join of all twelve values, so both lists stay
// near the square root of what is left: some millions for twelve values of 10^7 and more at
// 2^31, with about 10^4 ways.
//
// Plan and count take the memory they are given; both report their work to KeepAlive, so a
// cancel may throw out of them.
struct ResiduePlan {
    int64_t modulus = 0;
    // The group listed first (the larger list) and the other.
    std::vector<int64_t> first;
    std::vector<int64_t> second;
    // At most as many sums up to the amount as each group lists (tuples of counts).
    uint64_t firstTuples = 0;
    uint64_t secondTuples = 0;

    // Entries of both lists: the count's work is a few passes over them.
    uint64_t entries() const { return firstTuples + secondTuples; }
};

// The split whose lists are shortest in all and fit into budgetBytes; none where no split fits
// (or there is no value up to the amount), or none is estimated to have at most twice
// mostEntries entries (then no tuples are walked to tell their exact numbers).
std::optional<ResiduePlan> planResidueMeeting(std::span<const int64_t> values, int64_t amount, size_t budgetBytes,
                                              double mostEntries = std::numeric_limits<double>::infinity());

// The ways of paying amount (0 <= amount < 2^32) with the plan's values. False where the lists
// turned out not to fit after all (or a sum has more than 2^31 ways in a group).
bool countByResidueMeeting(const ResiduePlan &plan, int64_t amount, size_t budgetBytes, WideCount &out);

} // namespace kgh
