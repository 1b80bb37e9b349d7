// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "listing_search.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "keep_alive.h"

namespace kgh {
namespace {

bool inRange(int64_t r)
{
    return r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max();
}

} // namespace

const LinearCongruence &ListingSearch::congruence(int64_t step, int64_t divisor)
{
    // The values change only where a nested run changes them.
    if (!congruence_ || !congruence_->solves(step, divisor))
        congruence_.emplace(step, divisor);
    return *congruence_;
}

int64_t ListingSearch::nextAtSlot2(int32_t value1, int32_t value2, int32_t remainder, int64_t first, int32_t q)
{
    // The children whose remainder slot 1 cannot divide form all but one class modulo
    // |V1| / gcd(V1, V2).
    const int64_t divisor = std::abs(int64_t{value1});
    if (divisor <= 1 || value2 == 0 || q < first)
        return first; // every child has a way, or visiting it ends in an error
    if (!inRange(remainder - first * value2) || !inRange(remainder - int64_t{q} * value2))
        return first; // the remainders wrap around: leave them to the visit
    const std::optional<int64_t> next = congruence(value2, divisor).first(remainder, first);
    return next ? std::min<int64_t>(*next, int64_t{q} + 1) : int64_t{q} + 1;
}

int64_t ListingSearch::nextAtSlot3(int32_t value1, int32_t value2, int32_t value3, int32_t remainder, int64_t first,
                                   int32_t q)
{
    const int64_t divisor = std::abs(int64_t{value1});
    if (divisor <= 1 || value2 <= 0 || value3 <= 0 || q < first || remainder - int64_t{q} * value3 < 0)
        return first;
    return scanSlot3(congruence(value2, divisor), value2, value3, remainder, first, q);
}

int64_t ListingSearch::nextAtSlot4(const std::array<int32_t, 4> &values, int32_t remainder, int64_t first, int32_t q)
{
    // A node of slot 3 with remainder r >= 0 has the children 0..r / V3, all of them at least 0:
    // it holds a way when one of them does, as the scan of slot 3 tells without entering it.
    const int64_t divisor = std::abs(int64_t{values[0]});
    const int64_t value2 = values[1];
    const int64_t value3 = values[2];
    const int64_t value4 = values[3];
    if (divisor <= 1 || value2 <= 0 || value3 <= 0 || value4 <= 0 || q < first || remainder - int64_t{q} * value4 < 0)
        return first;
    const LinearCongruence &solutions = congruence(value2, divisor);
    for (int64_t child = first; child <= q; ++child) {
        const int64_t below = remainder - child * value4;
        const int64_t last = below / value3;
        if (scanSlot3(solutions, value2, value3, below, 0, last) <= last)
            return child;
    }
    return int64_t{q} + 1;
}

int64_t ListingSearch::scanSlot3(const LinearCongruence &solutions, int64_t value2, int64_t value3, int64_t remainder,
                                 int64_t first, int64_t q)
{
    // A node of slot 2 with remainder r >= 0 and V2 > 0 has the children 0..r / V2, whose
    // remainders run from r down to at least 0 (no error, no wrap-around, V1 != 0): it holds a
    // way when the least count of V2 that leaves a multiple of V1 is among them.
    if (value3 % solutions.common() != 0) {
        // Only some children leave a multiple of the gcd: each is asked on its own.
        for (int64_t child = first; child <= q; ++child) {
            const int64_t below = remainder - child * value3;
            const int64_t least = solutions.least(below);
            if (least >= 0 && least * value2 <= below)
                return child;
            KeepAlive::work();
        }
        return q + 1;
    }
    // Every child leaves a multiple of the gcd, or none does; from one child to the next the
    // least count of V2 drops by the same step modulo the period.
    int64_t below = remainder - first * value3;
    int64_t least = solutions.least(below);
    if (least < 0)
        return q + 1;
    const int64_t period = solutions.period();
    const int64_t drop = solutions.leastDrop(value3);
    // The work is reported in batches: a child costs a few instructions here.
    constexpr int kChildrenPerReport = 4096;
    int untilReport = kChildrenPerReport;
    for (int64_t child = first; child <= q; ++child) {
        if (least * value2 <= below) {
            KeepAlive::work(static_cast<uint64_t>(kChildrenPerReport - untilReport));
            return child;
        }
        below -= value3;
        least -= drop;
        if (least < 0)
            least += period;
        if (--untilReport == 0) {
            KeepAlive::work(kChildrenPerReport);
            untilReport = kChildrenPerReport;
        }
    }
    KeepAlive::work(static_cast<uint64_t>(kChildrenPerReport - untilReport));
    return q + 1;
}

} // namespace kgh
