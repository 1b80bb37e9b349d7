#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "coefficient_block.h"
#include "meet_in_the_middle.h"
#include "way_tables.h"
#include "wide_count.h"
#include "window_ops.h"

namespace kgh {

// How many ways lie below a level, for the values in force and one amount: the one place that
// chooses how each such count is found.
//
// - Slots 1 and 2 by formula (a remainder test; a linear congruence), slot 3 by a sum of
//   floors (three_values.h).
// - The levels above them by WayTables while the amount is small next to the values (tables
//   up to the amount cost about one addition per remainder and level), or where the lcm of a
//   level's values is small (interpolation), within a budget set by what the series would cost.
// - Where the values are so large that the ways are few, by meeting in the middle
//   (MeetInTheMiddle): sorted sums of the lower slots, looked up from the counts of the upper
//   ones; chosen where it costs less than the series, which it then spares. While listing it
//   also tells which children hold no way, so that they are not entered.
// - Every other level by coefficients of the generating function (CoefficientBlock): one block
//   of consecutive coefficients costs about as much as one count, and answers every level
//   below it near the same remainder by inclusion and exclusion of the values in between.
//
// Only the leading slots whose values give counts that depend on the remainder alone are
// counted: slot 1 with any value but 0 (its test only asks whether the value divides the
// remainder) and the values above it while they have one sign. Negative values mirror
// positive ones: a remainder r <= 0 meets them as -r meets their sizes. One negative value
// of moderate size among positive ones is a cap: below it only remainders under its size
// find ways, so the ways above it are a short convolution of the ways below it with those
// of the positive values above it.
class SubtreeCounts {
public:
    // With seriesOnly, every level above slot 2 is counted from the series.
    static std::unique_ptr<SubtreeCounts> build(const std::array<int32_t, kSlotCount> &values, int32_t amount,
                                                bool seriesOnly = false);

    bool builtFor(const std::array<int32_t, kSlotCount> &values, int32_t amount, bool seriesOnly = false) const
    {
        return values == values_ && amount == amount_ && seriesOnly == seriesOnly_;
    }

    // Slots 1..levels() can be counted here.
    int levels() const { return levels_; }
    // 1 where the values of slots 2..levels() are positive and remainders run down to 0, -1
    // where they are negative and remainders run up to 0.
    int sign() const { return sign_; }

    // The ways found on entering slot's level with this remainder, if they can be counted
    // here without visiting them (not where the visit would end in an error).
    bool ways(int slot, int32_t remainder, WideCount &out);

    // Whether slot's level finds any way with this remainder, where that can be told more
    // cheaply than by counting them (known says whether it could).
    bool anyWay(int slot, int32_t remainder, bool &known);

    // A remainder at or below which slot's level finds no way; the lowest int64 where that
    // cannot be told.
    int64_t noWaysAtOrBelow(int slot) const
    {
        // A cap iterates over remainders below zero: nothing can be told from its slot up.
        const bool belowCap = capSlot_ == 0 || slot < capSlot_;
        return slot >= 2 && slot <= levels_ && sign_ > 0 && belowCap ? -smallestAbove1_[static_cast<size_t>(slot)]
                                            : std::numeric_limits<int64_t>::min();
    }

    // The largest negative value used as a cap.
    static constexpr int64_t kMaxCap = 65536;
    // Memory the series blocks may take, together.
    static constexpr size_t kSeriesBudgetBytes = size_t{96} << 20;
    // Memory the sums met in the middle may take.
    static constexpr size_t kSparseBudgetBytes = size_t{256} << 20;

private:
    struct CachedBlock {
        int level;
        CoefficientBlock block;
        uint64_t lastUse;
    };

    SubtreeCounts(const std::array<int32_t, kSlotCount> &values, int32_t amount, bool seriesOnly)
        : values_(values), amount_(amount), seriesOnly_(seriesOnly)
    {
    }

    bool seriesWays(int slot, int64_t remainder, WideCount &out);
    const MeetInTheMiddle *sparseSums();
    bool visitEndsInAnError(int slot, int32_t remainder) const;
    int64_t amountCounted() const;
    bool waysAboveCap(int slot, int64_t remainder, WideCount &out);
    bool fillBelowCap();
    bool upperBlockHolds(int64_t lowest, int64_t top) const;
    const CachedBlock *blockFor(int slot, int64_t remainder);
    const CachedBlock *addBlock(int slot, int64_t top);

    std::array<int32_t, kSlotCount> values_;
    int32_t amount_;
    bool seriesOnly_;
    int levels_ = 0;
    int sign_ = 1;
    std::unique_ptr<WayTables> tables_;
    // The values as counted: slot 1's by its size. [0] holds slot 1's.
    std::array<int64_t, kSlotCount> counted_{};
    // By slot: the least value of slots 2..slot.
    std::array<int64_t, kSlotCount + 1> smallestAbove1_{};
    std::vector<CachedBlock> blocks_;
    // The sums met in the middle, once asked for (none where they would cost more than the
    // series).
    std::unique_ptr<MeetInTheMiddle> sparse_;
    bool sparseTried_ = false;
    uint64_t uses_ = 0;

    // The negative value used as a cap (0 when there is none) and its size.
    int capSlot_ = 0;
    int64_t cap_ = 0;
    // The ways of slots 1..capSlot_ - 1 for remainders 0..cap_ - 1, once asked for.
    std::vector<WideCount> belowCap_;
    // Coefficients for the values of slots capSlot_ + 1..levels_ alone.
    std::vector<CoefficientBlock> upperBlock_;
};

} // namespace kgh
