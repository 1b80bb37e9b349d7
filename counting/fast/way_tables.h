// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "int128.h"
#include "slots.h"
#include "wide_count.h"

namespace kgh {

// How many ways lie below a level, by remainder: for slots 1..j holding positive values the
// ways found on entering slot j's level depend on the remainder alone. Slots 1 and 2 are
// counted by formula. Above them the tables are built for one set of values and one amount,
// from 0 to the amount, and only for remainders that can occur one level down (those
// congruent to the amount modulo the gcd of the values above that level): a level's own
// remainders, and those of any run of its children, which step down by its value.
class WayTables {
public:
    static constexpr size_t kDefaultBudgetBytes = size_t{48} << 20;

    // Tables for as many of the lowest levels as fit into the budget; none when slot 1's
    // value is not positive. Throws std::bad_alloc like any allocation.
    // Where the lcm of a level's values is small, the tables end at a few multiples of it and
    // larger remainders are found by interpolation (see interpolate) unless `interpolation`
    // is off; then, as for other values, they reach to the amount.
    static std::unique_ptr<WayTables> build(const std::array<int32_t, kSlotCount> &values, int32_t amount,
                                            size_t budgetBytes = kDefaultBudgetBytes, bool interpolation = true);

    bool builtFor(const std::array<int32_t, kSlotCount> &values, int32_t amount) const
    {
        return values == values_ && amount == amount_;
    }

    // Slots 1..levels() can be counted here.
    int levels() const { return levels_; }

    // The ways found on entering slot's level with this remainder, if the tables know it.
    bool ways(int slot, int32_t remainder, WideCount &out) const;

private:
    WayTables(const std::array<int32_t, kSlotCount> &values, int32_t amount) : values_(values), amount_(amount) {}

    template <typename Entry>
    bool fill(int levels);
    uint64_t waysAtSlot2(int64_t remainder) const;
    bool tableEntry(size_t slot, int64_t remainder, WideCount &out) const;
    size_t keptSize(size_t slot) const;

    std::array<int32_t, kSlotCount> values_;
    int32_t amount_;
    int levels_ = 0;
    int64_t limit_ = 0;                              // the largest remainder in the tables
    std::array<uint64_t, kSlotCount + 1> grid_{};    // by slot: step between remainders, 0 for one
    std::array<int64_t, kSlotCount + 1> anchor_{};   // by slot: the smallest remainder in the table
    std::array<size_t, kSlotCount + 1> size_{};      // by slot: entries
    std::array<int32_t, kSlotCount + 1> smallest_{}; // by slot: least value of slots 2..slot
    // By slot: the lcm of the values of slots 1..slot when the ways beyond the tables are
    // interpolated from it, else 0. For remainders congruent modulo it, the ways are a
    // polynomial in the remainder of degree below slot.
    std::array<int64_t, kSlotCount + 1> period_{};
    // By slot: the largest remainder its table keeps.
    std::array<int64_t, kSlotCount + 1> reach_{};
    // Entries in 128 bits while every count fits, else in 384.
    std::array<std::vector<UInt128>, kSlotCount + 1> narrow_;
    std::array<std::vector<WideCount>, kSlotCount + 1> wide_;
    bool wideEntries_ = false;
    // Slot 2 by formula: gcd of the first two values, the period of c2, and the inverse of
    // v2 / gcd modulo that period.
    int64_t common2_ = 1;
    int64_t period2_ = 1;
    int64_t inverse2_ = 0;
};

} // namespace kgh
