// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "listing_search.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

#include "keep_alive.h"

namespace kgh {
namespace {

// The children of slot 4 whose classes are fetched ahead of the look at them.
constexpr int64_t kListingLead = 8;

// The passes over the classes may take a step for every kScanStepsPerPassStep children the scans
// have looked at (a pass's step misses the cache, a scan's does not), so that they cost the
// listing about as much time as they save it from then on, and never delay its first rows much.
constexpr uint64_t kScanStepsPerPassStep = 8;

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

const LeastSumsByClass *ListingSearch::sumsUpToSlot(int slot, const std::array<int64_t, 4> &values)
{
    if (values[0] <= 1 || values[0] > LeastSumsByClass::kMostClasses)
        return nullptr;
    Sums &at = sums_[static_cast<size_t>(slot - 3)];
    if (values != at.valuesFor) {
        at.sums.reset();
        at.valuesFor = values;
        at.unavailable = false;
    }
    if (at.unavailable)
        return nullptr;
    if (!at.sums) {
        try {
            at.sums.emplace(values[0], std::vector<int64_t>(values.begin() + 1, values.begin() + slot),
                            std::numeric_limits<int32_t>::max());
        } catch (const std::bad_alloc &) {
            at.unavailable = true; // the scans answer alone
            return nullptr;
        }
    }
    if (!at.sums->done()) {
        const uint64_t allowed = scanned_ / kScanStepsPerPassStep;
        if (passed_ < allowed) {
            const uint64_t worked = at.sums->pass(allowed - passed_);
            passed_ += worked;
            KeepAlive::work(worked);
        }
        if (!at.sums->done())
            return nullptr;
    }
    return &*at.sums;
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
    // The children from first on, where they run to the last that fits, hold a way exactly when
    // V1, V2 and V3 pay what is left after first times V3.
    const LeastSumsByClass *sums = sumsUpToSlot(3, {value1, value2, value3, 0});
    if (sums != nullptr && remainder - (int64_t{q} + 1) * value3 < 0 && !sums->pays(remainder - first * value3))
        return int64_t{q} + 1;
    const int64_t next = scanSlot3(congruence(value2, divisor), value2, value3, remainder, first, q);
    scanned_ += static_cast<uint64_t>(next - first + 1);
    return next;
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
    // As one level down: the node from first on may hold no way at all.
    const LeastSumsByClass *upTo4 = sumsUpToSlot(4, {values[0], value2, value3, value4});
    if (upTo4 != nullptr && remainder - (int64_t{q} + 1) * value4 < 0 && !upTo4->pays(remainder - first * value4))
        return int64_t{q} + 1;
    if (const LeastSumsByClass *sums = sumsUpToSlot(3, {values[0], value2, value3, 0})) {
        // The children's classes lie a fixed step apart: each is fetched some children before it
        // is looked at.
        const int64_t classes = sums->classes();
        ClassesAhead ahead(sums->least(), classes, (remainder - first * value4) % classes, -(value4 % classes),
                           std::min<int64_t>(kListingLead, int64_t{q} + 1 - first));
        for (int64_t child = first; child <= q; ++child) {
            ahead.next();
            if (sums->pays(remainder - child * value4))
                return child;
        }
        KeepAlive::work(static_cast<uint64_t>(int64_t{q} + 1 - first));
        return int64_t{q} + 1;
    }
    const LinearCongruence &solutions = congruence(value2, divisor);
    for (int64_t child = first; child <= q; ++child) {
        const int64_t below = remainder - child * value4;
        const int64_t last = below / value3;
        const int64_t next = scanSlot3(solutions, value2, value3, below, 0, last);
        scanned_ += static_cast<uint64_t>(next + 1);
        if (next <= last)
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
