// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "wide_count.h"

namespace kgh {

// A run of consecutive coefficients a(m), bottom() <= m <= top(), of 1 / prod(1 - x^v) over a
// set of positive values: a(m) is the number of ways of paying m with those values.
//
// They come from Bostan and Mori's halving, transposed. Multiplying numerator and denominator
// by prod(1 + x^v) turns the denominator into prod(1 - x^2v), a function of x^2 with the same
// values, so each halving is one pass of additions per value and the denominator never
// changes. Run backwards (the transposed map), the same passes yield the whole run of
// coefficients below top() for about the cost of one of them. All arithmetic wraps around at
// 2^(64 * limbs), which is exact because every coefficient asked for is below that.
class CoefficientBlock {
public:
    // Coefficients of indexes top - width + 1 .. top. Values above top are left out (they
    // cannot take part in paying top or less). Throws std::bad_alloc like any allocation.
    static CoefficientBlock compute(std::span<const int64_t> values, int64_t top, size_t width);

    // Room for every coefficient a(0) .. a(top), in 32-bit words (narrow: half the memory and its
    // traffic) or 64-bit ones, which finishPasses() works out: the loops' own recurrence, one
    // pass a value, without the halvings a block of that width takes.
    static CoefficientBlock everyUpTo(std::span<const int64_t> values, int64_t top, bool narrow);
    // Works the passes of everyUpTo to their end: false where a coefficient does not fit into
    // the words (found as the passes go; the block is then of no use). A throw out of
    // KeepAlive::work leaves them where they stood, and the next call goes on from there.
    bool finishPasses();
    // The share of the passes' work still to do (0 for every other block).
    double passesLeft() const;

    // The one coefficient a(top) alone, where it fits into budgetBytes: from its residues
    // modulo 2^w, 2^w - 1 and primes below 2^(w - 1) (one word of w bits an element, as many
    // moduli as a bound on the count asks for), worked out on this thread and, where there are
    // two or more, one helper thread, which is joined before this returns (also when the work
    // here throws). Where the large values have few tuples of counts up to top, it is the sum
    // over them of the small values' coefficients. Throws std::bad_alloc like any allocation.
    // The same passes leave the coefficients a little below top as well: for each m of alsoAt
    // they tell, (m, a(m)) is added to alsoFound.
    static bool single(std::span<const int64_t> values, int64_t top, size_t budgetBytes, WideCount &out,
                       std::span<const int64_t> alsoAt = {},
                       std::vector<std::pair<int64_t, WideCount>> *alsoFound = nullptr);

    // Bits a count of ways of paying top or less with these values can need, at the most.
    static int boundBits(std::span<const int64_t> values, int64_t top);
    // Memory compute() takes for this block, in bytes. In 64 bits on every target: the blocks
    // asked about may be far beyond what a 32-bit size_t holds.
    static uint64_t footprintBytes(std::span<const int64_t> values, int64_t top, uint64_t width);

    int64_t top() const { return top_; }
    int64_t bottom() const { return top_ - static_cast<int64_t>(width_) + 1; }
    bool holds(int64_t index) const { return index <= top_ && index >= bottom(); }
    // Adds (or subtracts) a(index) to a sum kept in the block's own width; index must be
    // held or negative (then a(index) is 0).
    void addTo(std::vector<uint64_t> &sum, int64_t index, bool subtract) const;
    size_t limbs() const { return limbs_; }
    bool narrow() const { return narrow_ != nullptr; }
    size_t bytes() const { return data_.size() * sizeof(uint64_t) + (narrow_ ? width_ * sizeof(uint32_t) : 0); }

private:
    int64_t top_ = 0;
    size_t width_ = 0;
    size_t limbs_ = 1;
    // a(top - j) at data_[j * limbs_ ..], least significant limb first.
    std::vector<uint64_t> data_;
    // Or, in 32-bit words (one limb), a(top - j) at narrow_[j].
    std::unique_ptr<uint32_t[]> narrow_;
    // Where every coefficient up to top is worked out by passes: their values and how far each
    // has come.
    std::vector<int64_t> passes_;
    std::vector<size_t> passDone_;
    bool complete() const;
};

// The sum of CoefficientBlock::addTo calls as a count.
WideCount countFromLimbs(const std::vector<uint64_t> &limbs);

} // namespace kgh
