// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "slots.h"
#include "wide_count.h"

namespace kgh {

// The ways from the highest bar up, with the remainders counted toward 0 from above (the
// amount's sign taken off). A level whose value has the other sign than the amount is a bar:
// it passes a remainder smaller than the value's size s unchanged and ends every other one.
// So the ways found on entering the bar's level are a polynomial P(x) of degree below s (the
// coefficient of x^j: the ways of remainder j), and from there up, where every value walks
// the remainder toward 0, the ways of remainder r at a level are the coefficient of x^r in
// P(x) / prod(1 - x^v) over the values from the bar up to that level.
//
// P is kept as Q(x) / B(x): B a product of (1 - x^v) over values below the bar, Q a few runs
// of coefficients. The coefficient of x^r is then a sum over the runs of their coefficients
// times a block of series coefficients of 1 / (B * prod(1 - x^v)) just below r - the run's
// start.
class BarredLevels {
public:
    // sizes: the values' sizes by slot ([0] is slot 1's, which only asks for divisibility);
    // bars: whether a slot's value is a bar; barSlot: the highest bar whose size is at most
    // amount, the largest remainder; limbs: the width that holds every count.
    struct Shape {
        std::array<int64_t, kSlotCount> sizes;
        std::array<bool, kSlotCount> bars;
        int barSlot;
        int topSlot; // the highest level asked for
        int64_t amount;
        size_t limbs;
    };

    // P from a table over the remainders under the bar's size, level by level; where P times
    // the values below has few runs of non-zero coefficients, those runs are kept instead.
    // Throws std::bad_alloc like any allocation.
    static std::unique_ptr<BarredLevels> fromTable(const Shape &shape);
    // Where no bar lies below, P is 1 / B cut off at s: (1 - x^s N(x)) / B, N found from a
    // block of series coefficients just below s. Any size of bar; nullptr where the block
    // would not fit into its budget.
    static std::unique_ptr<BarredLevels> fromSeries(const Shape &shape);

    // The ways found on entering slot's level (slot >= barSlot) with 0 <= remainder <= amount;
    // false where the coefficients would not fit into their memory budget. Where no block that
    // fits among those kept answers, one of up to onceBudgetBytes is made for this count alone
    // and dropped after it (the whole count, asked once: its values' sum may be far beyond the
    // blocks kept for the descents).
    bool ways(int slot, int64_t remainder, WideCount &out, size_t onceBudgetBytes = 0);
    // Whether ways(slot, remainder) is answered from the blocks kept (or one of a higher level
    // near it), without a block of its own.
    bool answersAtOnce(int slot, int64_t remainder) const;

    // The largest bar size whose table is built, and what the blocks may take.
    static constexpr int64_t kMaxTableSize = int64_t{1} << 21;
    static constexpr size_t kBlockBudgetBytes = size_t{32} << 20;
    // The most P itself may take where it is kept beside its runs.
    static constexpr size_t kEnteringBudgetBytes = size_t{64} << 20;

private:
    // A run of Q's coefficients from offset on, limbs_ limbs each.
    struct Run {
        int64_t offset;
        std::vector<uint64_t> coefficients;
        int64_t length(size_t limbs) const { return static_cast<int64_t>(coefficients.size() / limbs); }
    };
    // Coefficients of 1 / (B * prod(1 - x^v)) over the values of barSlot + 1..level, indexes
    // bottom..bottom + count - 1, for one run.
    struct Block {
        int level;
        size_t run;
        int64_t bottom;
        int64_t count;
        std::vector<uint64_t> coefficients;
        uint64_t lastUse;
    };

    explicit BarredLevels(const Shape &shape) : shape_(shape) {}
    uint64_t tuplesWorthWalking(int slot, int64_t remainder) const;
    bool waysByTuples(int slot, int64_t remainder, uint64_t maxTuples, WideCount &out) const;
    std::vector<int64_t> valuesBelow() const;
    std::vector<int64_t> valuesUpTo(int slot) const;
    const Block *blockFor(int slot, size_t run, int64_t low, int64_t high);
    const Block *sourceFor(int slot, size_t run, int64_t low, int64_t high) const;
    const Block &keep(Block block);
    std::vector<uint64_t> coefficients(const std::vector<int64_t> &values, int64_t bottom, int64_t top) const;

    Shape shape_;
    int64_t barSize_ = 0;
    // The values of B (below the bar and under its size).
    std::vector<int64_t> below_;
    std::vector<Run> runs_;
    // P itself, the ways entering the bar's level by remainder under its size, where the table
    // made it and it is small: the whole count may walk the tuples of the values above it.
    std::vector<uint64_t> entering_;
    std::vector<Block> blocks_;
    uint64_t uses_ = 0;
};

} // namespace kgh
