#include "subtree_counts.h"

#include "meet_in_the_middle.h"
#include "three_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kgh {
namespace {

int64_t magnitude(int32_t value)
{
    return value < 0 ? -static_cast<int64_t>(value) : value;
}

// About the additions one block of series coefficients for these levels takes at this amount.
double seriesOperations(const std::array<int64_t, kSlotCount> &counted, int levels, int64_t amount)
{
    const std::span<const int64_t> values(counted.data(), static_cast<size_t>(levels));
    int64_t sum = 0;
    for (const int64_t v : values)
        sum += v <= amount ? v : 0;
    const double halvings = amount > 2 * sum ? std::log2(static_cast<double>(amount) / (2.0 * sum + 1)) + 1 : 1;
    const double limbs = CoefficientBlock::boundBits(values, amount) / 64 + 1;
    return levels * 3.0 * static_cast<double>(sum) * limbs * halvings;
}

// What the tables may take: about what one series block would cost to work out, so that the
// tables are built where they are the cheaper way, and never more than their own budget.
size_t tableBudgetBytes(const std::array<int64_t, kSlotCount> &counted, int levels, int32_t amount)
{
    const double operations = seriesOperations(counted, levels, amount);
    return std::clamp(static_cast<size_t>(operations / 4), size_t{1} << 20, WayTables::kDefaultBudgetBytes);
}

} // namespace

std::unique_ptr<SubtreeCounts> SubtreeCounts::build(const std::array<int32_t, kSlotCount> &values, int32_t amount,
                                                    bool seriesOnly)
{
    std::unique_ptr<SubtreeCounts> counts(new SubtreeCounts(values, amount, seriesOnly));
    SubtreeCounts &c = *counts;
    // Slot 1 divides by its value (INT32_MIN has no size in 32 bits); the slots above it
    // count while their values are positive.
    if (values[0] == 0 || values[0] == std::numeric_limits<int32_t>::min())
        return counts;
    // Values of one sign above slot 1: all negative ones mirror the positive case, with
    // remainders that stay at or below zero.
    const auto run = [&values](int from, int sign) {
        int slot = from;
        while (slot < kSlotCount && int64_t{values[static_cast<size_t>(slot)]} * sign > 0)
            ++slot;
        return slot;
    };
    const int positive = run(1, 1);
    const int mirrored = run(1, -1);
    int capped = positive;
    if (positive < kSlotCount && values[static_cast<size_t>(positive)] < 0 &&
        -int64_t{values[static_cast<size_t>(positive)]} <= kMaxCap)
        capped = run(positive + 1, 1);
    c.sign_ = mirrored > capped ? -1 : 1;
    c.levels_ = std::max(mirrored, capped);
    if (c.sign_ > 0 && capped > positive) {
        c.capSlot_ = positive + 1;
        c.cap_ = -int64_t{values[static_cast<size_t>(positive)]};
    }
    for (size_t i = 0; i < kSlotCount; ++i)
        c.counted_[i] = magnitude(values[i]);
    c.smallestAbove1_[1] = std::numeric_limits<int64_t>::max();
    for (size_t s = 2; s <= kSlotCount; ++s)
        c.smallestAbove1_[s] = std::min(c.smallestAbove1_[s - 1], c.counted_[s - 1]);

    // The tables count the mirrored values and amount where they fit into 32 bits.
    std::array<int32_t, kSlotCount> tableValues{};
    for (size_t i = 0; i < static_cast<size_t>(c.capSlot_ != 0 ? c.capSlot_ - 1 : c.levels_); ++i)
        tableValues[i] = static_cast<int32_t>(c.counted_[i]);
    const int64_t counted = int64_t{amount} * c.sign_;
    const bool fits = counted <= std::numeric_limits<int32_t>::max();
    const auto tableAmount = static_cast<int32_t>(fits ? counted : 0);
    c.tables_ = WayTables::build(tableValues, tableAmount,
                                 seriesOnly || !fits ? 0 : tableBudgetBytes(c.counted_, c.levels_, tableAmount));
    return counts;
}

bool SubtreeCounts::ways(int slot, int32_t remainder, WideCount &out)
{
    if (slot < 1 || slot > levels_ || visitEndsInAnError(slot, remainder))
        return false;
    const int64_t counted = int64_t{remainder} * sign_;
    if (capSlot_ != 0 && slot >= capSlot_)
        return counted >= 0 && waysAboveCap(slot, counted, out);
    if (slot == 1 || counted < 0) {
        // Below zero only a remainder above minus every value of slots 2..slot passes each
        // level unchanged, down to the test of slot 1.
        const bool passes = slot == 1 || counted > -smallestAbove1_[static_cast<size_t>(slot)];
        out = passes && counted % counted_[0] == 0 ? WideCount(1) : WideCount();
        return true;
    }
    if (slot == 3 && !seriesOnly_) {
        out = WideCount(waysWithThreeValues(counted_[0], counted_[1], counted_[2], counted));
        return true;
    }
    if (slot <= tables_->levels() && counted <= std::numeric_limits<int32_t>::max() &&
        tables_->ways(slot, static_cast<int32_t>(counted), out))
        return true;
    if (const MeetInTheMiddle *sparse = sparseSums();
        sparse != nullptr && slot <= sparse->levels() && counted <= amountCounted()) {
        out = sparse->ways(slot, counted);
        return true;
    }
    return seriesWays(slot, counted, out);
}

bool SubtreeCounts::visitEndsInAnError(int slot, int32_t remainder) const
{
    // -1 cannot divide INT32_MIN: a visit that divides it by a value of -1 (slot 1's test, or
    // entering a level of a negative value, which INT32_MIN reaches unchanged) ends in an error.
    if (remainder != std::numeric_limits<int32_t>::min())
        return false;
    // Positive values above slot 1 have no iteration for it.
    const int lowest = sign_ < 0 ? slot : (slot == 1 ? 1 : 0);
    for (size_t i = 0; i < static_cast<size_t>(lowest); ++i)
        if (values_[i] == -1)
            return true;
    return false;
}

bool SubtreeCounts::anyWay(int slot, int32_t remainder, bool &known)
{
    // Only where the sums are met in the middle: there a check costs less than a count, and
    // the ways are sparse enough for it to pay.
    const int64_t counted = int64_t{remainder} * sign_;
    const MeetInTheMiddle *sparse = sparseSums();
    known = sparse != nullptr && slot >= 1 && slot <= sparse->levels() && counted >= 0 &&
            counted <= amountCounted() && !visitEndsInAnError(slot, remainder);
    return known && sparse->anyWay(slot, counted);
}

int64_t SubtreeCounts::amountCounted() const
{
    return int64_t{amount_} * sign_;
}

const MeetInTheMiddle *SubtreeCounts::sparseSums()
{
    if (!sparseTried_) {
        sparseTried_ = true;
        const int levels = capSlot_ != 0 ? capSlot_ - 1 : levels_;
        // Where the lists cost less than a block of the series would, and only then.
        const double series = seriesOperations(counted_, levels, amountCounted());
        const auto budget = static_cast<size_t>(std::min(2 * series, static_cast<double>(kSparseBudgetBytes)));
        if (!seriesOnly_ && levels > 3 && amountCounted() >= 0) {
            try {
                sparse_ = MeetInTheMiddle::build(std::span<const int64_t>(counted_.data(), static_cast<size_t>(levels)),
                                                 amountCounted(), budget);
            } catch (const std::bad_alloc &) {
                sparse_.reset();
            }
        }
    }
    return sparse_.get();
}

bool SubtreeCounts::seriesWays(int slot, int64_t remainder, WideCount &out)
{
    const CachedBlock *cached = blockFor(slot, remainder);
    if (cached == nullptr) {
        try {
            cached = addBlock(slot, remainder);
        } catch (const std::bad_alloc &) {
            cached = nullptr;
        }
        if (cached == nullptr)
            return false;
    }
    // The ways with slots 1..slot are those with slots 1..level, times prod(1 - x^v) over the
    // values in between: a signed sum over the subsets of those values.
    const CoefficientBlock &block = cached->block;
    std::vector<uint64_t> sum(block.limbs(), 0);
    const auto first = static_cast<size_t>(slot);
    const auto last = static_cast<size_t>(cached->level);
    const auto addSubsets = [&](auto &self, size_t next, int64_t index, bool odd) -> void {
        if (index < 0)
            return;
        if (next == last) {
            block.addTo(sum, index, odd);
            return;
        }
        self(self, next + 1, index, odd);
        self(self, next + 1, index - counted_[next], !odd);
    };
    addSubsets(addSubsets, first, remainder, false);
    out = countFromLimbs(sum);
    return true;
}

bool SubtreeCounts::waysAboveCap(int slot, int64_t remainder, WideCount &out)
{
    // The cap's level passes a remainder under its size unchanged and ends every other one.
    if (!fillBelowCap())
        return false;
    if (slot == capSlot_) {
        out = remainder < cap_ ? belowCap_[static_cast<size_t>(remainder)] : WideCount();
        return true;
    }
    // Above it: the ways of paying remainder - j with the values of capSlot_ + 1..slot,
    // times the ways below the cap of j, for j under the cap.
    const int64_t lowest = std::max<int64_t>(0, remainder - cap_ + 1);
    int64_t span = 0;
    for (auto i = static_cast<size_t>(slot); i < static_cast<size_t>(levels_); ++i)
        span += counted_[i];
    const int64_t from = std::max<int64_t>(0, lowest - span);
    if (!upperBlockHolds(from, remainder)) {
        upperBlock_.clear();
        const std::span<const int64_t> upper(counted_.data() + capSlot_, static_cast<size_t>(levels_ - capSlot_));
        int64_t sum = 0;
        for (const int64_t v : upper)
            sum += v <= remainder ? v : 0;
        const size_t width = static_cast<size_t>(cap_ + 2 * sum) + 1024;
        if (CoefficientBlock::footprintBytes(upper, remainder, width) > kSeriesBudgetBytes)
            return false;
        try {
            upperBlock_.push_back(CoefficientBlock::compute(upper, remainder, width));
        } catch (const std::bad_alloc &) {
            return false;
        }
    }
    // The coefficients for slots capSlot_ + 1..levels_, then times (1 - x^v) for each value
    // above slot, which leaves those of slots capSlot_ + 1..slot from `from + span` on.
    const CoefficientBlock &block = upperBlock_.front();
    std::vector<WideCount> upper(static_cast<size_t>(remainder - from + 1));
    for (size_t k = 0; k < upper.size(); ++k) {
        std::vector<uint64_t> limbs(block.limbs(), 0);
        block.addTo(limbs, from + static_cast<int64_t>(k), false);
        upper[k] = countFromLimbs(limbs);
    }
    for (auto i = static_cast<size_t>(slot); i < static_cast<size_t>(levels_); ++i) {
        const auto step = static_cast<size_t>(counted_[i]);
        for (size_t k = upper.size(); k-- > step;)
            upper[k] -= upper[k - step];
    }
    WideCount sum;
    for (int64_t j = 0; j < cap_ && j <= remainder; ++j)
        sum.addProduct(upper[static_cast<size_t>(remainder - j - from)], belowCap_[static_cast<size_t>(j)]);
    out = sum;
    return true;
}

bool SubtreeCounts::upperBlockHolds(int64_t lowest, int64_t top) const
{
    return !upperBlock_.empty() && upperBlock_.front().top() >= top && upperBlock_.front().bottom() <= lowest;
}

bool SubtreeCounts::fillBelowCap()
{
    if (!belowCap_.empty())
        return true;
    std::vector<WideCount> below(static_cast<size_t>(cap_));
    // From the top down, so that one block of coefficients serves them all.
    for (int64_t j = cap_ - 1; j >= 0; --j)
        if (!ways(capSlot_ - 1, static_cast<int32_t>(j), below[static_cast<size_t>(j)]))
            return false;
    belowCap_ = std::move(below);
    return true;
}

const SubtreeCounts::CachedBlock *SubtreeCounts::blockFor(int slot, int64_t remainder)
{
    CachedBlock *best = nullptr;
    for (CachedBlock &cached : blocks_) {
        if (cached.level < slot || remainder > cached.block.top())
            continue;
        int64_t lowest = remainder;
        for (auto i = static_cast<size_t>(slot); i < static_cast<size_t>(cached.level); ++i)
            lowest -= counted_[i] <= remainder ? counted_[i] : 0;
        if (std::max<int64_t>(lowest, 0) < cached.block.bottom())
            continue;
        if (best == nullptr || cached.level < best->level)
            best = &cached;
    }
    if (best != nullptr)
        best->lastUse = ++uses_;
    return best;
}

const SubtreeCounts::CachedBlock *SubtreeCounts::addBlock(int slot, int64_t top)
{
    const std::span<const int64_t> values(counted_.data(), static_cast<size_t>(slot));
    int64_t sum = 0;
    for (const int64_t v : values)
        sum += v <= top ? v : 0;
    // A quarter more than the values' sum: every level below reads its count of the top from
    // it, and so do the first steps back from a progress point; the work grows with the width
    // plus the sum, and the least that works is the sum itself.
    size_t width = static_cast<size_t>(sum) + static_cast<size_t>(sum) / 4 + 1024;
    if (CoefficientBlock::footprintBytes(values, top, width) > kSeriesBudgetBytes)
        width = static_cast<size_t>(sum) + 1;
    const size_t needed = CoefficientBlock::footprintBytes(values, top, width);
    if (needed > kSeriesBudgetBytes)
        return nullptr;
    const auto held = [this] {
        size_t bytes = 0;
        for (const CachedBlock &cached : blocks_)
            bytes += cached.block.bytes();
        return bytes;
    };
    // One block a level: a new one replaces the level's old one, and the levels used least
    // lately make room when memory runs short.
    std::erase_if(blocks_, [slot](const CachedBlock &cached) { return cached.level == slot; });
    while (!blocks_.empty() && held() + needed > kSeriesBudgetBytes) {
        blocks_.erase(std::min_element(blocks_.begin(), blocks_.end(),
                                       [](const CachedBlock &a, const CachedBlock &b) { return a.lastUse < b.lastUse; }));
    }
    blocks_.push_back(CachedBlock{slot, CoefficientBlock::compute(values, top, width), ++uses_});
    return &blocks_.back();
}

} // namespace kgh
