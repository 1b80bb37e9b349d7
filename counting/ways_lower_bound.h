// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstdint>

#include "slots.h"
#include "wide_count.h"

namespace kgh {

// A lower bound of the number of ways, grown in small slices while a run computes the exact
// count, so that the run knows early which progress points it will reach.
//
// Only for positive values and an amount of at least 0: there every combination of counts that
// pays the amount is a way the run finds, and no visit ends in an error. The bound is a sum of
// disjoint parts: for each combination of counts of the nine largest values (walked as an
// odometer, smallest of them fastest), the ways of paying the rest with the three smallest, by
// formula.
class WaysLowerBound {
public:
    WaysLowerBound(const std::array<int32_t, kSlotCount> &values, int32_t amount);

    // Whether the values allow a bound at all.
    bool usable() const { return usable_; }
    // Adds at most `terms` parts, or fewer once the bound reaches `wanted`.
    void grow(const WideCount &wanted, int terms);
    const WideCount &bound() const { return bound_; }
    // The parts added so far.
    uint64_t terms() const { return terms_; }
    // Whether every part has been added: the bound is then the number of ways.
    bool exact() const { return done_; }

private:
    static constexpr int kWalked = kSlotCount - 3;

    bool usable_ = false;
    bool done_ = false;
    std::array<int64_t, 3> formula_{};
    std::array<int64_t, kWalked> walked_{}; // ascending
    std::array<int64_t, kWalked> counts_{};
    int64_t rest_ = 0; // the amount less what the walked counts pay
    WideCount bound_;
    uint64_t terms_ = 0;
};

} // namespace kgh
