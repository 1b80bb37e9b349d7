// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "least_sums_by_class.h"
#include "slots.h"
#include "wide_count.h"

namespace kgh {

// A lower bound of the ways for values so large that each way is rare (a million and more),
// grown in slices while the run computes the exact count.
//
// The m smallest values, the least of them a, pay a remainder r whenever r is at least the least
// sum of the other m - 1 that is congruent to r modulo a: a pays what is left. That least sum of
// each class modulo a is found once, a few passes over the classes (LeastSumsByClass). Then the combinations of counts of the larger values are walked as an odometer, and
// each whose rest is paid that way adds one way (first the combinations with large rests, which
// most classes pay). m is the smallest that keeps the walk and the
// passes within kMostSteps: the fewer values walked, the more of the ways the bound reaches.
class LeastSumsBound {
public:
    // Only for positive values and an amount of at least 0 (see usable()). `summed` values (1 to
    // kSlotCount - 1) instead of the number chosen: for tests.
    LeastSumsBound(const std::array<int32_t, kSlotCount> &values, int32_t amount, int summed = 0);
    ~LeastSumsBound();
    LeastSumsBound(const LeastSumsBound &) = delete;
    LeastSumsBound &operator=(const LeastSumsBound &) = delete;

    bool usable() const { return usable_; }
    // Works at most `steps` steps (a class updated or a combination looked at), or fewer once
    // the bound reaches `wanted`; returns the steps worked. The first call also fills the least
    // sums (4 bytes a class, an eighth of a step each) and may throw std::bad_alloc; the one
    // that ends the passes over them looks at each class once more.
    uint64_t grow(const WideCount &wanted, uint64_t steps);
    WideCount bound() const { return WideCount(bound_); }
    // Whether every combination has been looked at.
    bool done() const { return done_; }
    // Whether the least sums are found (the walk has begun).
    bool passesDone() const { return sums_ && sums_->done(); }
    // The values whose least sums are found (the others are walked).
    int summed() const { return summed_; }

    static constexpr uint64_t kMostSteps = uint64_t{1} << 28;

private:
    uint64_t walkCombinations(const WideCount &wanted, uint64_t steps);
    void chooseBands();
    void startBand();
    void startFastValue();

    bool usable_ = false;
    bool done_ = false;
    int summed_ = 0;
    std::array<int64_t, kSlotCount> ascending_{};
    int64_t amount_ = 0;
    int64_t classes_ = 0;                  // the smallest value, a
    std::optional<LeastSumsByClass> sums_; // of the summed values but a, modulo a
    uint64_t bound_ = 0;

    // The rests are walked in bands, those where most classes have their least sum first, so
    // that the bound grows fastest where it starts: band k holds the rests from bands_[k] up to
    // bands_[k - 1], each walk passes over the combinations whose rest is below its band.
    static constexpr int64_t kFewestShare = 64;
    std::vector<int64_t> bands_;
    size_t band_ = 0;
    // The odometer over the walked values (the smallest of them fastest).
    std::array<int64_t, kSlotCount> counts_{};
    int64_t rest_ = 0;      // the amount less what the walked values but the fastest pay
    int64_t fastRest_ = 0;  // the same less the fastest value's count
    int64_t fastClass_ = 0; // fastRest_ modulo a
};

} // namespace kgh
