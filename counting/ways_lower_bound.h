// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "slots.h"
#include "wide_count.h"

namespace kgh {

// A lower bound of the number of ways, grown in small slices while a run computes the exact
// count, so that the run knows early which progress points it will reach.
//
// Only for positive values and an amount of at least 0: there every combination of counts that
// pays the amount is a way the run finds, and no visit ends in an error. Two bounds, the larger
// one counts:
//
// - A sum of disjoint parts: for each combination of counts of the kWalked = kSlotCount - 3
//   largest values (walked as an odometer, smallest of them fastest), the ways of paying the
//   rest with the three smallest, by formula. It grows in slices and ends at the number of ways.
// - Thresholds, found once (values of 10^5 and more, where each part of the sum adds a way or
//   none): the three smallest values a < b < c pay every remainder from t_k on in at least k
//   ways, t_k found from the sums y*b + z*c by class modulo a; and the n = kWalked others pay at
//   most m in at least m^n / (n! * their product) ways, the volume of the simplex they span
//   (each point of it lies in the unit cube of a way). So there are at least the sum over k of
//   (amount - t_k)^n / (n! * product) ways.
class WaysLowerBound {
public:
    WaysLowerBound(const std::array<int32_t, kSlotCount> &values, int32_t amount);

    // Whether the values allow a bound at all.
    bool usable() const { return usable_; }
    // Adds at most `terms` parts, or fewer once the bound reaches `wanted`. The first time the
    // parts fall short of it, the bound by thresholds is found too (a few milliseconds).
    void grow(const WideCount &wanted, int terms);
    const WideCount &bound() const { return bound_; }
    // The parts added so far.
    uint64_t terms() const { return terms_; }
    // Whether every part has been added: the bound is then the number of ways.
    bool exact() const { return done_; }

    // The bound by thresholds t_1..t_kThresholds alone: 0 where a is above kMostClasses or
    // the sums y*b + z*c, at most kPairSums of them, miss a class modulo a.
    static WideCount byThresholds(const std::array<int64_t, kSlotCount> &ascending, int64_t amount);
    // The thresholds t_1 <= t_2 <= ... below the amount, for a <= b <= c: a, b and c pay every
    // remainder from t_k on in at least k ways.
    static std::vector<int64_t> thresholds(int64_t a, int64_t b, int64_t c, int64_t amount);
    static constexpr uint64_t kPairSums = uint64_t{1} << 19;
    static constexpr int64_t kMostClasses = int64_t{1} << 17;
    static constexpr size_t kThresholds = 4;

private:
    // The smallest values, whose ways come from a formula; the others are walked.
    static constexpr size_t kByFormula = 3;
    static constexpr size_t kWalked = kSlotCount - kByFormula;

    bool usable_ = false;
    bool done_ = false;
    bool thresholdsTried_ = false;
    std::array<int64_t, kSlotCount> ascending_{};
    int64_t amount_ = 0;
    WideCount parts_; // the parts added so far
    std::array<int64_t, kByFormula> formula_{};
    std::array<int64_t, kWalked> walked_{}; // ascending
    std::array<int64_t, kWalked> counts_{};
    int64_t rest_ = 0; // the amount less what the walked counts pay
    WideCount bound_;
    uint64_t terms_ = 0;
};

} // namespace kgh
