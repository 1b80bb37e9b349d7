// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "wide_count.h"

namespace kgh {

// Counts by meeting in the middle, for values so large that the ways are few: the subtree
// counts then cover a tree that is mostly empty, and neither tables by remainder nor blocks
// of series coefficients fit.
//
// The sums the lower slots 1..m can make up to the amount are kept sorted, each with the
// number of ways of making it (one list per level, each built from the one below it in a
// single merge, as the recurrence W(s, r) = W(s - 1, r) + W(s, r - v) runs). A level above m
// walks the counts of the slots between it and m, which are few, and looks up what is left
// in the lower list. m is chosen so that the lower lists and the walk both stay short.
class MeetInTheMiddle {
public:
    // For positive values (slot 1's first) and remainders up to amount; nullptr where no split
    // keeps the lists within the budget and the walk within about as many steps. A split
    // other than 0 sets m instead of choosing it.
    static std::unique_ptr<MeetInTheMiddle> build(std::span<const int64_t> values, int64_t amount, size_t budgetBytes,
                                                  int split = 0);

    // The number of sums up to amount that counts of these values make (distinct tuples of
    // counts, so at least the number of distinct sums), or more than `limit` once it passes it.
    static uint64_t tuplesUpTo(std::span<const int64_t> values, int64_t amount, uint64_t limit);

    int levels() const { return static_cast<int>(values_.size()); }

    // The ways found on entering slot's level with this remainder (0 <= remainder <= amount).
    WideCount ways(int slot, int64_t remainder) const;
    // Whether there is any.
    bool anyWay(int slot, int64_t remainder) const;
    size_t bytes() const;

private:
    struct Sum {
        uint32_t sum;
        uint32_t ways;
    };

    MeetInTheMiddle(std::span<const int64_t> values, int64_t amount)
        : values_(values.begin(), values.end()), amount_(amount)
    {
    }

    bool buildLower(int m, size_t budgetEntries);
    uint32_t lowerWays(size_t level, int64_t sum) const;
    // Calls found(ways) for each tuple of counts of slots m+1..slot; stops when it returns false.
    template <typename Found>
    bool walkUpper(int slot, int64_t remainder, Found &&found) const;

    std::vector<int64_t> values_;
    int64_t amount_;
    // lower_[s - 1]: the sums of slots 1..s, ascending.
    std::vector<std::vector<Sum>> lower_;
    // Where each run of 2^shift_ sums begins in the top lower list, for lookups.
    std::vector<uint32_t> directory_;
    int shift_ = 0;
};

} // namespace kgh
