// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "run_context.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>

#include "congruence.h"
#include "subtree_counts.h"

namespace kgh {

bool RunContext::wayFound()
{
    total_.increment();
    ++chunk_;
    if (state_.ListMode) {
        ops_.NeueZeile(state_, chunk_, counts_);
        countsChecked_ = false;
        if (chunk_ >= kLastListedRow) {
            state_.ListMode = false;
            ops_.appendRow(kCapBlankRow);
            ops_.appendRow(kCapRow);
        }
    }
    if (chunk_ == kProgressStep) {
        chunk_ = 0;
        if (eventsDue()) {
            ops_.letEventsThrough();
            eventsLetThrough();
        }
        if (state_.StopFlag == 1) {
            ops_.setEAText(kCancelled);
            return false;
        }
        showProgress();
    }
    return true;
}

void RunContext::showProgress()
{
    ops_.setEAText(total_.quotient(kProgressStep).toDecimal() + "000000");
}

bool RunContext::addInBulk(int slot, int32_t remainder)
{
    if (!bulk_ || state_.ListMode)
        return false;
    SubtreeCounts *counts = currentCounts();
    WideCount ways;
    return counts != nullptr && counts->ways(slot, remainder, ways) && addUnseen(ways);
}

bool RunContext::addUnseen(const WideCount &ways)
{
    const auto toNextPoint = static_cast<uint64_t>(kProgressStep - chunk_);
    if (ways.lessThan(toNextPoint)) {
        total_ += ways;
        chunk_ += static_cast<int32_t>(ways.low());
        return true;
    }
    if (state_.StopFlag == 1)
        return false;
    if (eventsDue()) {
        if (!descending_) {
            descending_ = true;
            descentStart_ = ops_.clockMs();
        }
        return false;
    }
    // Progress points pass without events: each would only set the figure, the last one wins.
    total_ += ways;
    chunk_ = static_cast<int32_t>((static_cast<uint32_t>(chunk_) + ways.remainder(kProgressStep)) % kProgressStep);
    showProgress();
    return true;
}

int64_t RunContext::addChildrenInBulk(int slot, int32_t remainder, int64_t first, int32_t q)
{
    if (!bulk_ || slot < 2)
        return first;
    if (state_.ListMode)
        return slot == 2 ? nextChildWithAWay(remainder, first, q) : nextChildNotEmpty(slot, remainder, first, q);
    SubtreeCounts *counts = currentCounts();
    if (counts == nullptr || slot > counts->levels() + 1)
        return first;
    if (slot == counts->levels() + 1)
        return skipChildrenWithoutWays(*counts, slot, remainder, first, q);
    first = counts->firstChildPassingCaps(slot, remainder, first, q);
    // Values changed by a nested run may have left the bound too large for the children's
    // remainders to keep the values' sign; then they are visited.
    const Children children{*counts, slot, state_.value(slot), remainder, counts->sign()};
    // A value of the other sign (a cap) has at most one child: nothing to add in bulk.
    if (q < first || children.value * children.sign < 0 || children.remainderOf(q) * children.sign < 0)
        return first;
    WideCount fromFirst;
    WideCount afterAll;
    if (!children.waysFrom(first, fromFirst) || !children.waysFrom(int64_t{q} + 1, afterAll))
        return first;
    WideCount all = fromFirst;
    all -= afterAll;
    if (addUnseen(all))
        return int64_t{q} + 1;
    return addChildrenShortOfNextPoint(children, fromFirst, first, q);
}

bool RunContext::Children::waysFrom(int64_t child, WideCount &ways) const
{
    const int64_t from = remainderOf(child);
    if (from * sign < 0) {
        ways = WideCount();
        return true;
    }
    return counts.ways(slot, static_cast<int32_t>(from), ways);
}

int64_t RunContext::addChildrenShortOfNextPoint(const Children &children, const WideCount &fromFirst, int64_t first,
                                                int32_t q)
{
    // The most leading children that stay short of the next progress point: it usually lies
    // in one of the first few, so the search gallops from the first child before it bisects.
    const auto toNextPoint = static_cast<uint64_t>(kProgressStep - chunk_);
    int64_t shortOf = first;    // children first..shortOf-1 stay short
    int64_t reaching = q + 1LL; // children first..reaching-1 reach it
    WideCount shortWays;
    int64_t stride = 1; // doubles while galloping, 0 once bisecting
    while (reaching - shortOf > 1) {
        const int64_t half = (reaching - shortOf) / 2;
        const int64_t middle = shortOf + (stride != 0 ? std::min(stride, half) : half);
        WideCount after;
        if (!children.waysFrom(middle, after))
            return first;
        WideCount leading = fromFirst;
        leading -= after;
        if (leading.lessThan(toNextPoint)) {
            shortOf = middle;
            shortWays = leading;
            stride = stride != 0 && stride < half ? 2 * stride : 0;
        } else {
            reaching = middle;
            stride = 0;
        }
    }
    total_ += shortWays;
    chunk_ += static_cast<int32_t>(shortWays.low());
    return shortOf;
}

int64_t RunContext::skipChildrenWithoutWays(const SubtreeCounts &counts, int slot, int32_t remainder, int64_t first,
                                            int32_t q)
{
    // A negative value above the tables: the children's remainders climb by its size from far
    // below zero, and the tables tell where ways can begin. The children before that are
    // passed over unvisited, as long as none of their remainders would wrap around.
    const int64_t value = state_.value(slot);
    const int64_t noWays = counts.noWaysAtOrBelow(slot - 1);
    const int64_t firstRemainder = remainder - first * value;
    if (value >= 0 || q < first || firstRemainder > noWays || firstRemainder < std::numeric_limits<int32_t>::min() ||
        remainder - q * value > std::numeric_limits<int32_t>::max())
        return first;
    const int64_t skipped = (noWays - firstRemainder) / -value + 1;
    return std::min<int64_t>(first + skipped, int64_t{q} + 1);
}

int64_t RunContext::nextChildWithAWay(int32_t remainder, int64_t first, int32_t q) const
{
    // While listing, every way is visited, but the children of slot 2 whose remainder slot 1
    // cannot divide are passed over: they form all but one class modulo |V1| / gcd.
    const int64_t divisor = std::abs(int64_t{state_.value(1)});
    const int64_t value = state_.value(2);
    if (divisor <= 1 || value == 0 || q < first)
        return first; // every child has a way, or visiting it ends in an error
    const auto inRange = [](int64_t r) {
        return r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max();
    };
    if (!inRange(remainder - first * value) || !inRange(remainder - int64_t{q} * value))
        return first; // the remainders wrap around: leave them to the visit
    const std::optional<int64_t> next = firstSolution(value, remainder, divisor, first);
    return next ? std::min<int64_t>(*next, int64_t{q} + 1) : int64_t{q} + 1;
}

int64_t RunContext::nextChildNotEmpty(int slot, int32_t remainder, int64_t first, int32_t q)
{
    // While listing, children whose subtree holds no way are passed over where the counts can
    // tell that cheaply; every other child is visited.
    SubtreeCounts *counts = currentCounts();
    const int64_t value = state_.value(slot);
    if (counts == nullptr || slot - 1 > counts->levels() || value * counts->sign() <= 0)
        return first;
    for (int64_t child = first; child <= q; ++child) {
        const int64_t below = remainder - child * value;
        bool known = false;
        if (below < std::numeric_limits<int32_t>::min() || below > std::numeric_limits<int32_t>::max() ||
            counts->anyWay(slot - 1, static_cast<int32_t>(below), known) || !known)
            return child;
    }
    return int64_t{q} + 1;
}

SubtreeCounts *RunContext::currentCounts()
{
    if (!countsChecked_) {
        countsChecked_ = true;
        auto &counts = state_.subtreeCounts;
        if (!counts || !counts->builtFor(state_.V, amount_, seriesOnly_)) {
            counts.reset();
            try {
                counts = SubtreeCounts::build(state_.V, amount_, seriesOnly_);
            } catch (const std::bad_alloc &) {
                // Without counts every way is visited: slower, same result.
            }
        }
    }
    return state_.subtreeCounts.get();
}

bool RunContext::eventsDue()
{
    return ops_.eventsDue() && (extraGapMs_ == 0 || ops_.clockMs() - lastEvents_ >= extraGapMs_);
}

void RunContext::eventsLetThrough()
{
    countsChecked_ = false;
    if (!descending_ && extraGapMs_ == 0)
        return;
    const uint32_t now = ops_.clockMs();
    if (descending_) {
        // Where reaching a due progress point is costly, the next ones wait longer, so that a
        // huge count still finishes; the window stays responsive at that pace.
        descending_ = false;
        extraGapMs_ = std::min(2 * (now - descentStart_), kMaxExtraGapMs);
    }
    lastEvents_ = now;
}

} // namespace kgh
