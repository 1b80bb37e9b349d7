// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "barred_levels.h"
#include "coefficient_block.h"
#include "meet_in_the_middle.h"
#include "slots.h"
#include "way_tables.h"
#include "wide_count.h"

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
// Slot 1 is counted with any value but 0 (its test only asks whether the value divides the
// remainder). Where the values above it have one sign, the levels count up to the first zero;
// negative values mirror positive ones: a remainder r <= 0 meets them as -r meets their sizes.
// Where their signs are mixed, remainders stay between 0 and the amount: a value of the
// amount's sign walks the remainder toward 0, one of the other sign is a bar, which passes a
// remainder under its size unchanged and ends every other one. A bar larger than the amount
// never ends anything and is counted as a value that never moves the remainder; below the
// highest other bar only remainders under its size occur, so the levels below it are those
// of the same values and an amount one less than that size, and the levels from it up are
// BarredLevels.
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
    // here without visiting them (not where the visit would end in an error). The top level at
    // the amount is wholeCount().
    bool ways(int slot, int32_t remainder, WideCount &out);

    // Whether ways(slot, remainder) is answered from what is already built (formulas, tables,
    // the sums met in the middle, blocks kept), without a long computation.
    bool answersAtOnce(int slot, int32_t remainder) const;

    // The ways of the whole run, W(levels() = kSlotCount, amount), where they can be counted without
    // visiting them. Where the values have one sign (the remainders never change sign) the
    // count does not depend on their order, so it is counted in the order that costs least:
    // the same values in any order cost the same. Counted once, then kept.
    bool wholeCount(WideCount &out);
    // The whole count where it has been counted already.
    bool wholeCountKnown(WideCount &out) const
    {
        if (wholeKnown_)
            out = whole_;
        return wholeKnown_;
    }

    // About the ways found on entering slot's level with this remainder, from the leading
    // terms of their number (values of one sign): for guesses only, 0 where there is none.
    double approximateWays(int slot, int64_t remainder) const;

    // Whether slot's level finds any way with this remainder, where that can be told more
    // cheaply than by counting them (known says whether it could).
    bool anyWay(int slot, int32_t remainder, bool &known);

    // The first of the children first..q of slot's node that can find a way: where only bars
    // (and values that never move the remainder) lie below slot down to a bar, remainders
    // of its size or more find none.
    int64_t firstChildPassingBars(int slot, int32_t remainder, int64_t first, int32_t q) const;

    // A remainder at or below which slot's level finds no way; the lowest int64 where that
    // cannot be told.
    int64_t noWaysAtOrBelow(int slot) const
    {
        // With mixed signs nothing below zero is counted.
        return slot >= 2 && slot <= levels_ && sign_ > 0 && !mixedSigns_ ? -smallestAbove1_[static_cast<size_t>(slot)]
                                                                         : std::numeric_limits<int64_t>::min();
    }

    // Gives back the table of every coefficient up to the amount (hundreds of MB) where one was
    // made: called once no run counts with these counts, which a later run may use again.
    void releaseEveryCoefficient()
    {
        std::erase_if(blocks_, [](const CachedBlock &cached) { return cached.everyUpToAmount; });
        every_.reset();
    }

    // Memory the series blocks may take, together.
    static constexpr size_t kSeriesBudgetBytes = size_t{400} << 20;
    // Memory every coefficient up to the amount may take, in place of the blocks: on 64-bit
    // targets twice theirs (where the whole count may take more still).
    static constexpr size_t kEveryUpToBudgetBytes = sizeof(void *) >= 8 ? 2 * kSeriesBudgetBytes : kSeriesBudgetBytes;
    // Memory the sums met in the middle may take.
    static constexpr size_t kSparseBudgetBytes = size_t{256} << 20;
    // Memory the whole count may take while it is worked out, given back when it returns: it is
    // asked once, and a run with few ways (or with nothing to see) needs nothing else. Beyond
    // the blocks' budget only where the address space leaves room for it.
    static constexpr size_t kWholeCountBudgetBytes = sizeof(void *) >= 8 ? size_t{1280} << 20 : kSeriesBudgetBytes;

private:
    struct CachedBlock {
        int level;
        CoefficientBlock block;
        uint64_t lastUse;
        bool everyUpToAmount = false;
    };

    SubtreeCounts(const std::array<int32_t, kSlotCount> &values, int32_t amount, bool seriesOnly)
        : values_(values), amount_(amount), seriesOnly_(seriesOnly)
    {
    }

    bool waysInOrder(int slot, int32_t remainder, WideCount &out);
    bool wholeCountIsOrderFree() const;
    bool wholeByResidueMeeting(int64_t size);
    void buildTables();
    void buildMixedSigns(int zeroSlot);
    void buildBarredLevels();
    bool plainTableWays(WideCount &out) const;
    bool seriesWays(int slot, int64_t remainder, WideCount &out);
    bool countedWays(int slot, int64_t remainder, WideCount &out);
    bool waysByChildren(int slot, int64_t remainder, WideCount &out);
    double childrenNs(int slot, int64_t remainder) const;
    bool singleWays(int slot, int64_t remainder, WideCount &out);
    // The memory the blocks hold, and what that leaves of the whole count's.
    size_t heldBytes() const;
    size_t wholeCountRoom() const;
    bool knownWays(int slot, int64_t remainder, WideCount &out) const;
    const MeetInTheMiddle *sparseSums();
    bool visitEndsInAnError(int slot, int32_t remainder) const;
    int64_t amountCounted() const;
    const CachedBlock *blockFor(int slot, int64_t remainder);
    const CachedBlock *coveringBlock(int slot, int64_t remainder) const;
    const CachedBlock *addBlock(int slot, int64_t top);
    const CachedBlock *addEveryUpToAmount(int slot, int64_t top);
    // Whether every coefficient up to the amount fits into the memory allowed, in words of 32
    // (likely: the count is found as the passes go) or 64 bits.
    struct EveryUpToFit {
        bool narrow = false;
        bool wide = false;
    };
    EveryUpToFit everyUpToFit() const;
    double everyUpToNs(bool narrow) const;
    const CachedBlock *makeEveryUpToAmount(EveryUpToFit fit);
    // The share of the table's passes still to do, where one was interrupted (1 where none).
    double everyUpToLeft(bool narrow) const;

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
    // The table of every coefficient up to the amount while its passes are under way, and
    // whether one in 32-bit words turned out too narrow.
    std::unique_ptr<CoefficientBlock> every_;
    bool narrowWrapped_ = false;
    // Counts that took long to find without a block (by children or a single coefficient), and
    // those the same passes told besides, by slot and remainder: the walk to a position asks
    // some of them more than once, and the counts of the levels a few below follow from them.
    std::array<std::unordered_map<int64_t, WideCount>, kSlotCount + 1> known_;
    size_t knownCount_ = 0;
    static constexpr size_t kMostKnown = size_t{1} << 16;
    // Levels below a known one whose counts follow from it, and the counts below one worked out
    // alone that are kept with it (the remainders its node's children and their children down
    // those levels need).
    static constexpr int kDerivedLevels = 4;
    static constexpr size_t kMostTold = 4096;
    void keep(int slot, int64_t counted, const WideCount &ways);
    // The values of the slots above `slot` up to `level`.
    std::span<const int64_t> between(int slot, int level) const
    {
        return std::span<const int64_t>(counted_).subspan(static_cast<size_t>(slot), static_cast<size_t>(level - slot));
    }
    // The sums met in the middle, once asked for (none where they would cost more than the
    // series).
    std::unique_ptr<MeetInTheMiddle> sparse_;
    bool sparseTried_ = false;
    uint64_t uses_ = 0;

    // Values of both signs above slot 1: remainders run from 0 to amountSize_ only.
    bool mixedSigns_ = false;
    int64_t amountSize_ = 0;
    // The highest bar not above the amount (0 when there is none), the levels below it and
    // those from it up.
    int barSlot_ = 0;
    // By slot: the least remainder whose ways all end at a bar on the way down (the largest
    // int64 where none does).
    std::array<int64_t, kSlotCount + 1> endedFrom_{};
    std::unique_ptr<SubtreeCounts> belowBar_;
    std::unique_ptr<BarredLevels> barred_;
    // Whether a slot's value is a bar, and the limbs that hold every count of the others.
    std::array<bool, kSlotCount> caps_{};
    size_t walkingLimbs_ = 1;
    // The levels from the bar up (and those below it) not built yet: the whole count comes from
    // one table over the remainders up to the amount.
    bool cappedDeferred_ = false;
    bool buildingBarred_ = false; // the deferred levels are being built
    static constexpr int64_t kPlainTableMaxAmount = int64_t{1} << 22;
    // A table this small (elements times limbs) costs a few tens of milliseconds at most.
    static constexpr uint64_t kPlainTableSmallElements = uint64_t{1} << 23;
    static constexpr size_t kPlainTableMaxLimbs = 6;

    // The whole count, once asked for.
    bool wholeAsked_ = false;
    bool wholeKnown_ = false;
    WideCount whole_;
};

} // namespace kgh
