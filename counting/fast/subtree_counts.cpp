// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "subtree_counts.h"

#include "int128.h"
#include "keep_alive.h"
#include "meet_in_the_middle.h"
#include "residue_meeting.h"
#include "three_values.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <span>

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
    // Clamped before the conversion, which a 32-bit size_t could not hold.
    return static_cast<size_t>(
        std::clamp(operations / 4, double{1 << 20}, static_cast<double>(WayTables::kDefaultBudgetBytes)));
}

// About the nanoseconds the meeting modulo a value takes per entry of its lists (merges, two or
// three passes of a radix sort, the join), and the series' one coefficient per element and pass
// of one residue (measured on the development machine).
constexpr double kResidueMeetingNsPerEntry = 40;
constexpr double kSeriesNsPerElementPass = 0.35;

// About the nanoseconds CoefficientBlock::single takes for a(top), or infinity where it does not
// fit: below the values' sum one series up to top, a pass a value; above it residues in 16-bit
// words, each log2(top / sum) halvings of a pass per two values over twice the values' sum.
double singleSeriesNs(std::span<const int64_t> values, int64_t top)
{
    double sum = 0;
    int used = 0;
    for (const int64_t v : values) {
        if (v <= top) {
            sum += static_cast<double>(v);
            ++used;
        }
    }
    const double bits = CoefficientBlock::boundBits(values, top);
    if (static_cast<double>(top) < sum)
        return (static_cast<double>(top) + 1) * used * (bits / 64 + 1) * kSeriesNsPerElementPass;
    const double elements = std::min(sum, static_cast<double>(top) + 1) + sum;
    if (elements > static_cast<double>(SubtreeCounts::kWholeCountBudgetBytes))
        return std::numeric_limits<double>::infinity();
    const double residues = std::ceil((bits + 1) / 14.0);
    const double halvings = static_cast<double>(top) > sum ? std::log2(static_cast<double>(top) / sum) + 1 : 1;
    return residues * halvings * (used + 1) / 2 * elements * kSeriesNsPerElementPass;
}

// About the nanoseconds a step of a block's passes takes and one call of slot 3's formula (and
// what it reports to KeepAlive), as measured on the development machine.
constexpr double kSeriesNsPerOperation = 0.5;
constexpr double kFormulaNs = 250;
// ... and one element of a pass of CoefficientBlock::everyUpTo.
constexpr double kEveryUpToNsPerElement = 0.6;
constexpr double kEveryUpToNarrowNsPerElement = 0.3;
// The most ways at the amount, by the leading terms, for which the table is tried in 32-bit words.
constexpr double kNarrowWaysAtMost = double{1 << 30};
constexpr uint64_t kFormulaSteps = 256;
// A count by children that costs this little is as good as answered at once; below a quarter
// of a block it is cheaper than the block even where that block would answer a few neighbours
// as well (the estimate is a bound, about twice the work done). Where no block fits it is taken
// up to a slice of work: a larger subtree is visited, and its children counted one by one, with
// the event points between them.
constexpr double kAtOnceNs = 100'000;
constexpr double kBlockShare = 4;
constexpr double kMostChildrenNs = 50'000'000;

// The ways of slots 1..s are those of slots 1..level summed with signs over the subsets of the
// values in between (those of slots s + 1..level), each at the remainder less their sum (none
// below zero): calls visit(remainder, subtracted) for each term, and stops where it returns false
// (then false).
template <class Visit>
bool eachSubsetTerm(std::span<const int64_t> between, int64_t remainder, Visit &&visit, bool subtracted = false)
{
    if (remainder < 0)
        return true;
    if (between.empty())
        return visit(remainder, subtracted);
    return eachSubsetTerm(between.subspan(1), remainder, visit, subtracted) &&
           eachSubsetTerm(between.subspan(1), remainder - between.front(), visit, !subtracted);
}

// Up to this size a bar's table costs less than a block of series coefficients.
constexpr int64_t kSmallBar = int64_t{1} << 16;

} // namespace

std::unique_ptr<SubtreeCounts> SubtreeCounts::build(const std::array<int32_t, kSlotCount> &values, int32_t amount,
                                                    bool seriesOnly)
{
    std::unique_ptr<SubtreeCounts> counts(new SubtreeCounts(values, amount, seriesOnly));
    SubtreeCounts &c = *counts;
    // Slot 1 divides by its value (INT32_MIN has no size in 32 bits).
    if (values[0] == 0 || values[0] == std::numeric_limits<int32_t>::min())
        return counts;
    for (size_t i = 0; i < kSlotCount; ++i)
        c.counted_[i] = magnitude(values[i]);
    c.smallestAbove1_[1] = std::numeric_limits<int64_t>::max();
    for (size_t s = 2; s <= kSlotCount; ++s)
        c.smallestAbove1_[s] = std::min(c.smallestAbove1_[s - 1], c.counted_[s - 1]);
    // A zero value ends every visit that reaches its level in an error.
    int zeroSlot = 2;
    while (zeroSlot <= kSlotCount && values[static_cast<size_t>(zeroSlot - 1)] != 0)
        ++zeroSlot;
    const auto run = [&values](int sign) {
        int slot = 1;
        while (slot < kSlotCount && int64_t{values[static_cast<size_t>(slot)]} * sign > 0)
            ++slot;
        return slot;
    };
    const int positive = run(1);
    const int mirrored = run(-1);
    if (std::max(positive, mirrored) < zeroSlot - 1) {
        c.buildMixedSigns(zeroSlot);
        return counts;
    }
    c.sign_ = mirrored > positive ? -1 : 1;
    c.levels_ = std::max(positive, mirrored);
    c.buildTables();
    return counts;
}

void SubtreeCounts::buildTables()
{
    // The tables count the mirrored values and amount where they fit into 32 bits.
    std::array<int32_t, kSlotCount> tableValues{};
    for (size_t i = 0; i < static_cast<size_t>(levels_); ++i)
        tableValues[i] = static_cast<int32_t>(std::min<int64_t>(counted_[i], std::numeric_limits<int32_t>::max()));
    const int64_t counted = int64_t{amount_} * sign_;
    const bool fits = counted <= std::numeric_limits<int32_t>::max();
    const auto tableAmount = static_cast<int32_t>(fits ? counted : 0);
    tables_ = WayTables::build(tableValues, tableAmount,
                               seriesOnly_ || !fits ? 0 : tableBudgetBytes(counted_, levels_, tableAmount));
}

void SubtreeCounts::buildMixedSigns(int zeroSlot)
{
    mixedSigns_ = true;
    sign_ = amount_ < 0 ? -1 : 1;
    amountSize_ = magnitude(amount_);
    levels_ = zeroSlot - 1;
    std::array<bool, kSlotCount> bars{};
    std::vector<int64_t> walking{counted_[0]};
    endedFrom_.fill(std::numeric_limits<int64_t>::max());
    for (size_t i = 1; i < static_cast<size_t>(levels_); ++i) {
        bars[i] = int64_t{values_[i]} * sign_ < 0;
        endedFrom_[i + 1] = endedFrom_[i];
        if (counted_[i] > amountSize_)
            continue;
        if (bars[i]) {
            barSlot_ = static_cast<int>(i) + 1;
            endedFrom_[i + 1] = std::min(endedFrom_[i], counted_[i]);
        } else {
            walking.push_back(counted_[i]);
            endedFrom_[i + 1] = std::numeric_limits<int64_t>::max();
        }
    }
    if (barSlot_ == 0) {
        // Every bar is larger than the amount and passes every remainder: the same as a value
        // of the amount's sign too large to be used.
        buildTables();
        return;
    }
    caps_ = bars;
    walkingLimbs_ = static_cast<size_t>(CoefficientBlock::boundBits(walking, amountSize_) / 64 + 1);
    // Where the amount is not much beyond the bar, or small, one table over the remainders up to
    // it counts the whole run for less than the levels from the bar up may take to build: they
    // are built only once another count is asked for.
    const int64_t barSize = counted_[static_cast<size_t>(barSlot_ - 1)];
    const auto tableElements = static_cast<uint64_t>(amountSize_ + 1) * walkingLimbs_;
    cappedDeferred_ = !seriesOnly_ && levels_ == kSlotCount && walkingLimbs_ <= kPlainTableMaxLimbs &&
                      ((amountSize_ <= 2 * barSize && amountSize_ <= kPlainTableMaxAmount) ||
                       tableElements <= kPlainTableSmallElements);
    if (!cappedDeferred_)
        buildBarredLevels();
}

void SubtreeCounts::buildBarredLevels()
{
    // Built aside and kept only once complete: the build reports its work to KeepAlive, whose
    // hook may ask these counts whether they answer at once (they do not until built) or throw
    // out of the build (a cancel, events that need the point's position), leaving them deferred.
    if (buildingBarred_)
        return;
    buildingBarred_ = true;
    struct Done {
        bool &building;
        ~Done() { building = false; }
    } done{buildingBarred_};
    const std::array<bool, kSlotCount> &bars = caps_;
    const int64_t barSize = counted_[static_cast<size_t>(barSlot_ - 1)];
    std::unique_ptr<SubtreeCounts> belowBar = build(values_, static_cast<int32_t>((barSize - 1) * sign_), seriesOnly_);
    // The ways entering the bar's level: a table over the remainders under its size where
    // that is small (one addition per remainder and level), or where a bar below ends some of
    // them, up to a size that fits into memory. Otherwise they are those of the values below,
    // cut off at the size, which a block of series coefficients just below it tells, for any
    // size (seriesOnly takes it wherever it answers). Where neither fits, the levels from the
    // bar up are visited.
    bool barsBelow = false;
    for (size_t i = 1; i + 1 < static_cast<size_t>(barSlot_); ++i)
        barsBelow = barsBelow || (bars[i] && counted_[i] < barSize);
    const BarredLevels::Shape shape{counted_, bars, barSlot_, levels_, amountSize_, walkingLimbs_};
    std::unique_ptr<BarredLevels> barred;
    if (!barsBelow && (seriesOnly_ || barSize > kSmallBar))
        barred = BarredLevels::fromSeries(shape);
    // Where the block does not fit (many values under a large bar), the table still does.
    if (!barred && barSize <= BarredLevels::kMaxTableSize)
        barred = BarredLevels::fromTable(shape);
    belowBar_ = std::move(belowBar);
    barred_ = std::move(barred);
    if (!barred_)
        levels_ = barSlot_ - 1;
    cappedDeferred_ = false;
}

bool SubtreeCounts::ways(int slot, int32_t remainder, WideCount &out)
{
    if (slot == kSlotCount && remainder == amount_)
        return wholeCount(out);
    return waysInOrder(slot, remainder, out);
}

bool SubtreeCounts::wholeCountIsOrderFree() const
{
    // With one sign above slot 1 and the amount of that sign, every remainder stays between 0
    // and the amount, slot 1 takes what is left when its size divides it, and a way is a
    // choice of counts whose sizes add up to the amount, in any order. (INT32_MIN has no size
    // in 32 bits.)
    if (levels_ != kSlotCount || mixedSigns_ || int64_t{amount_} * sign_ < 0 ||
        amount_ == std::numeric_limits<int32_t>::min())
        return false;
    return std::all_of(values_.begin(), values_.end(),
                       [](int32_t value) { return value != std::numeric_limits<int32_t>::min(); });
}

bool SubtreeCounts::wholeCount(WideCount &out)
{
    if (!wholeAsked_) {
        wholeAsked_ = true;
        if (!wholeCountIsOrderFree()) {
            wholeKnown_ = waysInOrder(kSlotCount, amount_, whole_);
        } else {
            // Largest first: slot 1 then divides by the largest size, the sums met in the middle
            // are those of the largest values (the fewest), and the tables and blocks are as
            // for any order. Where that order is not counted, the others are tried.
            std::array<int32_t, kSlotCount> bySize{};
            for (size_t i = 0; i < kSlotCount; ++i)
                bySize[i] = static_cast<int32_t>(counted_[i]);
            std::sort(bySize.begin(), bySize.end(), std::greater<>());
            std::array<int32_t, kSlotCount> ascending = bySize;
            std::reverse(ascending.begin(), ascending.end());
            const auto size = static_cast<int32_t>(int64_t{amount_} * sign_);
            // Tables built for this order that reach the top answer at once.
            if (!seriesOnly_ && tables_ != nullptr && tables_->levels() == kSlotCount)
                wholeKnown_ = tables_->ways(kSlotCount, size, whole_);
            if (!wholeKnown_ && !seriesOnly_)
                wholeKnown_ = wholeByResidueMeeting(size);
            for (const auto &order : {bySize, ascending}) {
                if (wholeKnown_)
                    break;
                if (order == values_) {
                    wholeKnown_ = waysInOrder(kSlotCount, amount_, whole_);
                } else {
                    // Its blocks make room for those of the other order.
                    blocks_.clear();
                    wholeKnown_ = build(order, size, seriesOnly_)->waysInOrder(kSlotCount, size, whole_);
                }
            }
            if (!wholeKnown_)
                wholeKnown_ = waysInOrder(kSlotCount, amount_, whole_);
        }
    }
    if (wholeKnown_)
        out = whole_;
    return wholeKnown_;
}

bool SubtreeCounts::wholeByResidueMeeting(int64_t size)
{
    // Where the values are so large that the ways are few, the sums of two groups of them met
    // modulo a third (residue_meeting.h), where that costs less than the series' one
    // coefficient would, or the series does not fit.
    const size_t budget = wholeCountRoom();
    const std::span<const int64_t> values(counted_.data(), kSlotCount);
    try {
        const double single = singleSeriesNs(values, size);
        const std::optional<ResiduePlan> plan = planResidueMeeting(values, size, budget,
                                                                   single / kResidueMeetingNsPerEntry);
        if (!plan || static_cast<double>(plan->entries()) * kResidueMeetingNsPerEntry > single)
            return false;
        return countByResidueMeeting(*plan, size, budget, whole_);
    } catch (const std::bad_alloc &) {
        return false;
    }
}

bool SubtreeCounts::waysInOrder(int slot, int32_t remainder, WideCount &out)
{
    if (cappedDeferred_) {
        try {
            if (slot == kSlotCount && remainder == amount_ && !visitEndsInAnError(slot, remainder))
                return plainTableWays(out);
        } catch (const std::bad_alloc &) {
            // The levels from the bar up count it instead.
        }
        buildBarredLevels();
        if (cappedDeferred_)
            return false; // asked in the middle of their build
    }
    if (slot < 1 || slot > levels_ || visitEndsInAnError(slot, remainder))
        return false;
    const int64_t counted = int64_t{remainder} * sign_;
    if (mixedSigns_) {
        if (counted < 0 || counted > amountSize_)
            return false;
        if (barSlot_ != 0)
            return slot >= barSlot_
                       ? barred_->ways(slot, counted, out,
                                       slot == kSlotCount && counted == amountSize_ ? kWholeCountBudgetBytes : 0)
                       : belowBar_->ways(slot, remainder, out);
    }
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
    return countedWays(slot, counted, out);
}

bool SubtreeCounts::countedWays(int slot, int64_t counted, WideCount &out)
{
    // A block at hand answers at once; a small subtree is summed child by child for less than
    // a block would cost; where no block fits, the one coefficient alone may still count it.
    if (coveringBlock(slot, counted) != nullptr || (slot == kSlotCount && counted == amountCounted()))
        return seriesWays(slot, counted, out);
    if (knownWays(slot, counted, out))
        return true;
    const double children = childrenNs(slot, counted);
    const double block = seriesOperations(counted_, slot, counted) * kSeriesNsPerOperation;
    bool found = false;
    if (children <= kAtOnceNs || children * kBlockShare <= block)
        found = waysByChildren(slot, counted, out);
    else if (seriesWays(slot, counted, out))
        return true;
    else if (singleSeriesNs(std::span<const int64_t>(counted_.data(), static_cast<size_t>(slot)), counted) < children)
        found = singleWays(slot, counted, out);
    else if (children <= kMostChildrenNs)
        found = waysByChildren(slot, counted, out);
    if (found && children > kAtOnceNs)
        keep(slot, counted, out);
    return found;
}

bool SubtreeCounts::knownWays(int slot, int64_t counted, WideCount &out) const
{
    if (slot < 1 || slot > levels_ || counted < 0)
        return false;
    if (const auto found = known_[static_cast<size_t>(slot)].find(counted);
        found != known_[static_cast<size_t>(slot)].end()) {
        out = found->second;
        return true;
    }
    // From the counts of a level a few above (eachSubsetTerm): the walk to a position asks for a
    // child's ways after those of the level above it.
    for (int level = slot + 1; level <= std::min(levels_, slot + kDerivedLevels); ++level) {
        const auto &above = known_[static_cast<size_t>(level)];
        if (above.empty())
            continue;
        WideCount added;
        WideCount taken;
        const bool all = eachSubsetTerm(between(slot, level), counted, [&](int64_t at, bool subtracted) {
            const auto found = above.find(at);
            if (found == above.end())
                return false;
            (subtracted ? taken : added) += found->second;
            return true;
        });
        if (all && !(added < taken)) {
            out = added;
            out -= taken;
            return true;
        }
    }
    return false;
}

double SubtreeCounts::childrenNs(int slot, int64_t counted) const
{
    // The children are summed down to slot 3's formula (the tables, where they answer, only
    // save time): one call for each tuple of counts of the slots above it whose sizes stay
    // within the remainder. Those tuples are at most the lattice points of the simplex they
    // span, grown by the values' sum (each point's unit box lies inside it).
    if (seriesOnly_ || slot < 4 || counted < 0)
        return std::numeric_limits<double>::infinity();
    double logTuples = 0;
    double grown = static_cast<double>(counted);
    int n = 0;
    for (size_t i = 3; i < static_cast<size_t>(slot); ++i) {
        if (counted_[i] > counted)
            continue; // only its count 0 fits
        grown += static_cast<double>(counted_[i]);
        logTuples -= std::log(static_cast<double>(counted_[i]));
        ++n;
    }
    logTuples += n * std::log(grown) - std::lgamma(n + 1.0);
    return std::exp(std::max(logTuples, 0.0)) * kFormulaNs;
}

bool SubtreeCounts::waysByChildren(int slot, int64_t counted, WideCount &out)
{
    // W(slot, r) = the sum over the counts c of slot of W(slot - 1, r - c * v).
    const int64_t value = counted_[static_cast<size_t>(slot - 1)];
    WideCount sum;
    for (int64_t rest = counted; rest >= 0; rest -= value) {
        WideCount ways;
        if (slot - 1 == 3) {
            ways = WideCount(waysWithThreeValues(counted_[0], counted_[1], counted_[2], rest));
            KeepAlive::work(kFormulaSteps);
        } else if (slot - 1 <= tables_->levels() && rest <= std::numeric_limits<int32_t>::max() &&
                   tables_->ways(slot - 1, static_cast<int32_t>(rest), ways)) {
            KeepAlive::work();
        } else if (coveringBlock(slot - 1, rest) == nullptr || !seriesWays(slot - 1, rest, ways)) {
            if (!waysByChildren(slot - 1, rest, ways))
                return false;
        }
        sum += ways;
    }
    out = sum;
    return true;
}

bool SubtreeCounts::singleWays(int slot, int64_t counted, WideCount &out)
{
    // The passes that tell this count tell those below it as well (down to the values' sum
    // below it), and the walk to a position asks for some of them next: the other children of
    // its node (a count of the level above's value apart), their children and theirs a few levels
    // down, each of which follows from counts of this level (knownWays). Those remainders (up to
    // kMostTold) are kept with it.
    std::vector<int64_t> spacings;
    for (int level = std::min(levels_, slot + 1); level >= std::max(2, slot - kDerivedLevels + 1); --level)
        spacings.push_back(counted_[static_cast<size_t>(level - 1)]);
    int64_t reach = 0;
    for (size_t i = 0; i < static_cast<size_t>(slot); ++i)
        reach += counted_[i] <= counted ? counted_[i] : 0;
    std::vector<int64_t> below;
    const auto gather = [&](auto &self, size_t next, int64_t offset) -> void {
        if (next == spacings.size()) {
            if (offset > 0)
                below.push_back(counted - offset);
            return;
        }
        for (int64_t at = offset; at < reach && at <= counted && below.size() < kMostTold; at += spacings[next])
            self(self, next + 1, at);
    };
    gather(gather, 0, 0);
    std::sort(below.begin(), below.end(), std::greater<>());
    below.erase(std::unique(below.begin(), below.end()), below.end());
    std::vector<std::pair<int64_t, WideCount>> found;
    try {
        if (!CoefficientBlock::single(std::span<const int64_t>(counted_.data(), static_cast<size_t>(slot)), counted,
                                      wholeCountRoom(), out, below, &found))
            return false;
    } catch (const std::bad_alloc &) {
        return false;
    }
    for (const auto &[remainder, ways] : found)
        keep(slot, remainder, ways);
    return true;
}

void SubtreeCounts::keep(int slot, int64_t counted, const WideCount &ways)
{
    if (knownCount_ >= kMostKnown) {
        for (auto &level : known_)
            level.clear();
        knownCount_ = 0;
    }
    if (known_[static_cast<size_t>(slot)].emplace(counted, ways).second)
        ++knownCount_;
}

size_t SubtreeCounts::heldBytes() const
{
    size_t bytes = every_ ? every_->bytes() : 0;
    for (const CachedBlock &cached : blocks_)
        bytes += cached.block.bytes();
    return bytes;
}

size_t SubtreeCounts::wholeCountRoom() const
{
    return kWholeCountBudgetBytes - std::min(heldBytes(), kWholeCountBudgetBytes);
}

bool SubtreeCounts::plainTableWays(WideCount &out) const
{
    // The loops' recurrence over the remainders 0..amount, level by level, with the amount's
    // sign taken off: slot 1 marks the multiples of its size, a value of the amount's sign adds
    // the ways of r - v to those of r, a bar clears every remainder from its size up. Sums wrap
    // around at 2^(64 * limbs), which holds every count of the walking values.
    const size_t limbs = walkingLimbs_;
    const auto size = static_cast<size_t>(amountSize_) + 1;
    std::vector<uint64_t> table(size * limbs, 0);
    for (size_t r = 0; r < size; r += static_cast<size_t>(counted_[0]))
        table[r * limbs] = 1;
    for (size_t i = 1; i < kSlotCount; ++i) {
        if (counted_[i] > amountSize_)
            continue; // walks every remainder below zero, or passes all of them
        const auto v = static_cast<size_t>(counted_[i]);
        if (caps_[i]) {
            std::fill(table.begin() + static_cast<ptrdiff_t>(v * limbs), table.end(), 0);
            continue;
        }
        if (limbs == 1) {
            for (size_t r = v; r < size; ++r)
                table[r] += table[r - v];
        } else {
            for (size_t r = v; r < size; ++r) {
                unsigned char carry = 0;
                for (size_t k = 0; k < limbs; ++k)
                    carry = addWithCarry(carry, table[r * limbs + k], table[(r - v) * limbs + k], table[r * limbs + k]);
            }
        }
        KeepAlive::work(size * limbs);
    }
    out = countFromLimbs(std::vector<uint64_t>(table.end() - static_cast<ptrdiff_t>(limbs), table.end()));
    return true;
}

bool SubtreeCounts::visitEndsInAnError(int slot, int32_t remainder) const
{
    // -1 cannot divide INT32_MIN. A visit carries INT32_MIN down unchanged through negative
    // values (their first child) and ends it at a positive value above slot 1; one that meets
    // a value of -1 first (slot 1's test included) ends in an error.
    if (remainder != std::numeric_limits<int32_t>::min())
        return false;
    for (int s = slot; s >= 1; --s) {
        const int32_t value = values_[static_cast<size_t>(s - 1)];
        if (value == -1)
            return true;
        if (value > 0 && s >= 2)
            break;
    }
    return false;
}

double SubtreeCounts::approximateWays(int slot, int64_t remainder) const
{
    // The volume of the simplex the values span, its corner moved by half their sum: the
    // first two terms of the number of ways where the values have no common divisor.
    if (mixedSigns_ || slot < 1 || slot > levels_)
        return 0;
    const double counted = static_cast<double>(remainder) * sign_;
    double halfSum = 0;
    double logProduct = 0;
    for (size_t i = 0; i < static_cast<size_t>(slot); ++i) {
        halfSum += static_cast<double>(counted_[i]) / 2;
        logProduct += std::log(static_cast<double>(counted_[i]));
    }
    if (counted + halfSum <= 0)
        return 0;
    return std::exp((slot - 1) * std::log(counted + halfSum) - std::lgamma(static_cast<double>(slot)) - logProduct);
}

bool SubtreeCounts::anyWay(int slot, int32_t remainder, bool &known)
{
    // Only where the sums are met in the middle: there a check costs less than a count, and
    // the ways are sparse enough for it to pay.
    const int64_t counted = int64_t{remainder} * sign_;
    const MeetInTheMiddle *sparse = sparseSums();
    known = sparse != nullptr && slot >= 1 && slot <= sparse->levels() && counted >= 0 && counted <= amountCounted() &&
            !visitEndsInAnError(slot, remainder);
    return known && sparse->anyWay(slot, counted);
}

int64_t SubtreeCounts::amountCounted() const
{
    return int64_t{amount_} * sign_;
}

const MeetInTheMiddle *SubtreeCounts::sparseSums()
{
    if (!sparseTried_) {
        // Where the lists cost less than a block of the series would, and only then. (Below a
        // bar the levels have counts of their own.)
        const double series = seriesOperations(counted_, levels_, amountCounted());
        const auto budget = static_cast<size_t>(std::min(2 * series, static_cast<double>(kSparseBudgetBytes)));
        if (!seriesOnly_ && barSlot_ == 0 && levels_ > 3 && amountCounted() >= 0) {
            try {
                sparse_ = MeetInTheMiddle::build(
                    std::span<const int64_t>(counted_.data(), static_cast<size_t>(levels_)), amountCounted(), budget);
            } catch (const std::bad_alloc &) {
                sparse_.reset();
            }
        }
        // Only once built or found too costly: a computation ended by a cancel tries again.
        sparseTried_ = true;
    }
    return sparse_.get();
}

int64_t SubtreeCounts::firstChildPassingBars(int slot, int32_t remainder, int64_t first, int32_t q) const
{
    if (!mixedSigns_ || slot < 2 || slot > levels_ || int64_t{values_[static_cast<size_t>(slot - 1)]} * sign_ <= 0)
        return first;
    const int64_t value = counted_[static_cast<size_t>(slot - 1)];
    const int64_t ended = endedFrom_[static_cast<size_t>(slot - 1)];
    const int64_t counted = int64_t{remainder} * sign_;
    // Beyond the amount (left by values a nested run changed) a value counted as too large to
    // be used may walk the remainder below the bar after all.
    if (counted > amountSize_ || counted - first * value < ended)
        return first;
    return std::min<int64_t>((counted - ended) / value + 1, int64_t{q} + 1);
}

bool SubtreeCounts::seriesWays(int slot, int64_t remainder, WideCount &out)
{
    const CachedBlock *cached = blockFor(slot, remainder);
    // The whole count alone needs no block: its one coefficient, on both cores, in the
    // memory the blocks do not hold. (A block is reused by the levels below; without one the
    // descents work out their own.)
    if (cached == nullptr && slot == kSlotCount && slot == levels_ && remainder == amountCounted() &&
        singleWays(slot, remainder, out))
        return true;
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
    eachSubsetTerm(between(slot, cached->level), remainder, [&](int64_t index, bool subtracted) {
        block.addTo(sum, index, subtracted);
        return true;
    });
    out = countFromLimbs(sum);
    return true;
}

const SubtreeCounts::CachedBlock *SubtreeCounts::coveringBlock(int slot, int64_t remainder) const
{
    const CachedBlock *best = nullptr;
    for (const CachedBlock &cached : blocks_) {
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
    return best;
}

const SubtreeCounts::CachedBlock *SubtreeCounts::blockFor(int slot, int64_t remainder)
{
    auto *best = const_cast<CachedBlock *>(coveringBlock(slot, remainder));
    if (best != nullptr)
        best->lastUse = ++uses_;
    return best;
}

bool SubtreeCounts::answersAtOnce(int slot, int32_t remainder) const
{
    // As waysInOrder chooses; only a block of the series still to be computed (or the whole
    // count still to be counted) takes long.
    if (slot < 1 || slot > levels_ || visitEndsInAnError(slot, remainder))
        return true;
    // The whole count may try other orders of the values first: only once asked is it at hand.
    if (slot == kSlotCount && remainder == amount_)
        return wholeAsked_;
    const int64_t counted = int64_t{remainder} * sign_;
    if (mixedSigns_) {
        if (counted < 0 || counted > amountSize_)
            return true;
        if (cappedDeferred_)
            return false;
        if (barSlot_ != 0)
            return slot >= barSlot_ ? barred_->answersAtOnce(slot, counted) : belowBar_->answersAtOnce(slot, remainder);
    }
    if (slot <= 3 || counted < 0)
        return true;
    if (slot <= tables_->levels() && counted <= std::numeric_limits<int32_t>::max())
        return true;
    if (sparse_ != nullptr && slot <= sparse_->levels() && counted <= amountCounted())
        return true;
    WideCount known;
    return coveringBlock(slot, counted) != nullptr || knownWays(slot, counted, known) ||
           childrenNs(slot, counted) <= kAtOnceNs;
}

const SubtreeCounts::CachedBlock *SubtreeCounts::addBlock(int slot, int64_t top)
{
    if (const CachedBlock *every = addEveryUpToAmount(slot, top))
        return every;
    const std::span<const int64_t> values(counted_.data(), static_cast<size_t>(slot));
    int64_t sum = 0;
    for (const int64_t v : values)
        sum += v <= top ? v : 0;
    // A quarter more than the values' sum: every level below reads its count of the top from
    // it, and so do the first steps back from a progress point; the work grows with the width
    // plus the sum, and the least that works is the sum itself.
    // In 64 bits until the budget has been checked: the sum may exceed a 32-bit size_t.
    uint64_t width = static_cast<uint64_t>(sum) + static_cast<uint64_t>(sum) / 4 + 1024;
    if (CoefficientBlock::footprintBytes(values, top, width) > kSeriesBudgetBytes)
        width = static_cast<uint64_t>(sum) + 1;
    const uint64_t footprint = CoefficientBlock::footprintBytes(values, top, width);
    if (footprint > kSeriesBudgetBytes)
        return nullptr;
    const auto needed = static_cast<size_t>(footprint);
    // One block a level: a new one replaces the level's old one, and the levels used least
    // lately make room when memory runs short.
    std::erase_if(blocks_, [slot](const CachedBlock &cached) { return cached.level == slot; });
    while (!blocks_.empty() && heldBytes() + needed > kSeriesBudgetBytes) {
        blocks_.erase(std::min_element(blocks_.begin(), blocks_.end(), [](const CachedBlock &a, const CachedBlock &b) {
            return a.lastUse < b.lastUse;
        }));
    }
    blocks_.push_back(CachedBlock{slot, CoefficientBlock::compute(values, top, static_cast<size_t>(width)), ++uses_});
    return &blocks_.back();
}

const SubtreeCounts::CachedBlock *SubtreeCounts::addEveryUpToAmount(int slot, int64_t top)
{
    // Where every count up to the amount fits into a word, and the top level's coefficients from
    // 0 to the amount into kEveryUpToBudgetBytes, they answer every later count at once, for
    // about what this one block's halvings would cost.
    const EveryUpToFit fit = everyUpToFit();
    if (top > amountCounted() || (!fit.narrow && !fit.wide))
        return nullptr;
    const double every = everyUpToNs(fit.narrow) * everyUpToLeft(fit.narrow);
    if (every > 2 * seriesOperations(counted_, slot, top) * kSeriesNsPerOperation)
        return nullptr;
    return makeEveryUpToAmount(fit);
}

SubtreeCounts::EveryUpToFit SubtreeCounts::everyUpToFit() const
{
    const int64_t amount = amountCounted();
    if (seriesOnly_ || amount < 0)
        return {};
    const auto elements = static_cast<uint64_t>(amount) + 1;
    const std::span<const int64_t> all(counted_.data(), static_cast<size_t>(levels_));
    EveryUpToFit fit;
    fit.wide = elements * sizeof(uint64_t) <= kEveryUpToBudgetBytes && CoefficientBlock::boundBits(all, amount) <= 64;
    // The top count is about the largest; with a wide margin, since the estimate is rough and a
    // count that does not fit is found only as the passes go.
    const double ways = approximateWays(levels_, amount_);
    fit.narrow = !narrowWrapped_ && elements * sizeof(uint32_t) <= kEveryUpToBudgetBytes && ways > 0 &&
                 ways < kNarrowWaysAtMost;
    return fit;
}

double SubtreeCounts::everyUpToNs(bool narrow) const
{
    return static_cast<double>(levels_) * static_cast<double>(amountCounted() + 1) *
           (narrow ? kEveryUpToNarrowNsPerElement : kEveryUpToNsPerElement);
}

const SubtreeCounts::CachedBlock *SubtreeCounts::makeEveryUpToAmount(EveryUpToFit fit)
{
    const std::span<const int64_t> all(counted_.data(), static_cast<size_t>(levels_));
    blocks_.clear();
    // A table whose passes a throw interrupted (a cancel, a click that needs the point's
    // position) is taken up where they stood.
    for (const bool narrow : {true, false}) {
        if (narrow ? !fit.narrow : !fit.wide)
            continue;
        if (!every_ || every_->narrow() != narrow)
            every_ = std::make_unique<CoefficientBlock>(CoefficientBlock::everyUpTo(all, amountCounted(), narrow));
        if (every_->finishPasses()) {
            blocks_.push_back(CachedBlock{levels_, std::move(*every_), ++uses_, true});
            every_.reset();
            return &blocks_.back();
        }
        every_.reset();
        narrowWrapped_ = narrowWrapped_ || narrow;
    }
    return nullptr;
}

double SubtreeCounts::everyUpToLeft(bool narrow) const
{
    return every_ && every_->narrow() == narrow ? every_->passesLeft() : 1;
}

} // namespace kgh
