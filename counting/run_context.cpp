// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "run_context.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "child_search.h"
#include "enumeration.h"
#include "subtree_counts.h"

namespace kgh {
namespace {

constexpr int kRootPosition = kSlotCount + 1;
// Parts of the lower bound added at one look at the clock while events wait for a point
// known to be reached: a few microseconds, a small share of the work between two looks; more
// once events have waited for a while.
constexpr int kLowerBoundTerms = 16;
constexpr int kLowerBoundTermsWhenLate = 128;
constexpr uint32_t kLateMs = 25;
// The lower bound is given up where its parts are so small that the ways to one progress point
// would take more than about 2^18 of them: its work would then only slow the count down.
constexpr uint64_t kLowerBoundTrialTerms = 4096;
constexpr uint64_t kLowerBoundTermsPerPoint = uint64_t{1} << 18;
// The bound by least sums costs about half as much a way as the count itself, so it works only
// where that is worth it: until the run's first figure is drawn (a head start of the steps it
// needs to find that point for values of a few million, about 60 ms), once events have waited
// for kLeastSumsQuietMs since they were last let through, and once a cancel is requested (the run
// then ends at the next point). It works in slices of kLeastSumsSlice steps, more once events
// have waited for a while or a cancel is requested.
constexpr uint64_t kLeastSumsHeadStartSteps = 30'000'000;
constexpr uint32_t kLeastSumsQuietMs = 150;
// Where the bound finds a way in at most a few steps (values of several million: a tenth of the
// count's own cost a way) and the ways are many, it is grown after a much shorter quiet.
constexpr uint32_t kLeastSumsQuietWhenCheapMs = 30;
constexpr uint64_t kLeastSumsCheapStepsPerWay = 2;
constexpr uint64_t kLeastSumsSlice = uint64_t{1} << 15;
constexpr uint64_t kLeastSumsSliceWhenLate = uint64_t{1} << 17;
constexpr uint64_t kLeastSumsSliceWhenCancelling = uint64_t{1} << 20;
// The most steps a way found may cost (a few times less than the count's own cost a way: the
// bound's steps also slow the count's passes through the memory they share), and how many
// steps of poorer yield in a row give the bound up.
constexpr uint64_t kLeastSumsStepsPerWay = 8;
constexpr uint64_t kLeastSumsPoorSteps = uint64_t{1} << 22;

// The natural logarithm of the leading term of the number of ways of these positive values at
// this amount (the volume of the simplex the values span): amount^11 / (11! * their product).
double logLeadingWays(const std::array<int32_t, kSlotCount> &values, int32_t amount)
{
    double logWays = (kSlotCount - 1) * std::log(static_cast<double>(amount)) - std::lgamma(double{kSlotCount});
    for (const int32_t value : values)
        logWays -= std::log(static_cast<double>(value));
    return logWays;
}

// Below this many ways by the leading term (a point, with a wide margin) the bound by least
// sums would only cost time; from the second on, the bound grown after a short quiet does not
// run out of ways before the count ends (with fewer, its points would come early and then none
// until the end).
constexpr double kLeastSumsFewestWays = kProgressStep / 8.0;
constexpr double kLeastSumsPlentyOfWays = 1e9;

// Counts some run is computing with further up the stack: events let through in the middle of
// that computation may run a nested run, which must not touch them.
thread_local std::vector<const SubtreeCounts *> countsInUse;

bool inUse(const SubtreeCounts *counts)
{
    return counts != nullptr && std::find(countsInUse.begin(), countsInUse.end(), counts) != countsInUse.end();
}

WideCount waysAtPoint(WideCount point)
{
    point.multiplyAdd(kProgressStep, 0);
    return point;
}

} // namespace

class RunContext::Position {
public:
    Position(RunContext &run, int slot, int64_t child)
        : run_(run), outerSlot_(run.positionSlot_), outerChild_(run.positionChild_)
    {
        run.positionSlot_ = slot;
        run.positionChild_ = child;
    }
    ~Position()
    {
        if (used_)
            countsInUse.pop_back();
        run_.positionSlot_ = outerSlot_;
        run_.positionChild_ = outerChild_;
    }
    Position(const Position &) = delete;
    Position &operator=(const Position &) = delete;

    SubtreeCounts *use(SubtreeCounts *counts)
    {
        if (counts != nullptr && !used_) {
            countsInUse.push_back(counts);
            used_ = true;
        }
        return counts;
    }

private:
    RunContext &run_;
    int outerSlot_;
    int64_t outerChild_;
    bool used_ = false;
};

RunContext::RunContext(RunHost &host, RunShared shared, int32_t amount, const RunSettings &settings)
    : host_(host), shared_(shared), amount_(amount), bulk_(settings.enumerator == Enumerator::Fast),
      stepBudget_(settings.stepBudget), seriesOnly_(settings.seriesOnly), leastSumsOnly_(settings.leastSumsOnly),
      keepAlive_(host, bulk_ ? this : nullptr, settings.stepsPerCheck), valuesKnown_(shared.values)
{
    if (!bulk_)
        return;
    if (!settings.leastSumsOnly) {
        lowerBound_.emplace(shared_.values, amount_);
        if (!lowerBound_->usable())
            lowerBound_.reset();
    }
    leastSums_ = std::make_unique<LeastSumsBound>(shared_.values, amount_);
    const double logWays = leastSums_->usable() ? logLeadingWays(shared_.values, amount_) : 0;
    if (!leastSums_->usable() || logWays < std::log(kLeastSumsFewestWays))
        leastSums_.reset();
    leastSumsPlentiful_ = leastSums_ && logWays >= std::log(kLeastSumsPlentyOfWays);
}

RunContext::~RunContext() = default;

bool RunContext::enumerateAll()
{
    for (;;) {
        try {
            if (walkingTo_)
                return continueAtPointAhead();
            return addInBulk(kSlotCount, amount_) || enumerate(*this, kSlotCount, amount_);
        } catch (const Cancelled &) {
            return false;
        } catch (const PositionNeeded &) {
            // walkingTo_ and the position to walk from are set: go on from there.
        }
    }
}

bool RunContext::continueAtPointAhead()
{
    // The enumeration goes on from the position where the events were let through, with the
    // values in force before them and without listing, until it stands at the point.
    const std::array<int32_t, kSlotCount> valuesAfter = valuesAfterPoint_;
    const bool listModeAfter = listModeAfterPoint_;
    struct Restore {
        RunContext &run;
        const std::array<int32_t, kSlotCount> &values;
        bool listMode;
        ~Restore()
        {
            if (run.walkingTo_) { // left by an exception on the way
                run.walkingTo_.reset();
                run.shared_.values = values;
                run.shared_.listing = listMode;
            }
        }
    } restore{*this, valuesAfter, listModeAfter};
    shared_.values = valuesBeforePoint_;
    shared_.listing = false;
    countsChecked_ = false;
    if (resumeSlot_ == kRootPosition)
        return addInBulk(kSlotCount, amount_) || enumerate(*this, kSlotCount, amount_);
    return enumerateFrom(*this, resumeSlot_, resumeChild_);
}

void RunContext::arrivedAtPointAhead()
{
    walkingTo_.reset();
    shared_.values = valuesAfterPoint_;
    shared_.listing = listModeAfterPoint_;
    countsChecked_ = false;
    eventsLetThrough();
    showFigure(aheadPoint_);
}

bool RunContext::wayFound()
{
    total_.increment();
    ++chunk_;
    if (shared_.listing) {
        host_.listWay(chunk_, counts_);
        cancelUnseen_ = true;
        eventsLetThrough(); // listing the row may have let events through
        if (chunk_ >= kLastListedRow) {
            shared_.listing = false;
            host_.listingStopped();
        }
    }
    if (chunk_ == kProgressStep) {
        chunk_ = 0;
        if (walkingTo_) {
            if (total_ == *walkingTo_)
                arrivedAtPointAhead();
            return true;
        }
        const WideCount point = total_.quotient(kProgressStep);
        if (point <= aheadPoint_)
            return true; // its events were let through ahead of it, its figure drawn
        if (host_.eventsDue()) {
            letEventsThroughAtPoint();
            eventsLetThrough();
        }
        if (cancelRequested())
            return false;
        showFigure(point);
    }
    return true;
}

void RunContext::showFigure(const WideCount &point)
{
    // Events let through may have asked for a cancel, which ends the run at this point.
    assert(!cancelUnseen_ && "a progress point passed without a look at the cancel request");
    assert(lastFigure_ < point && "figures only grow");
    lastFigure_ = point;
    host_.progressReached(waysAtPoint(point).toDecimal());
}

bool RunContext::cancelRequested()
{
    cancelUnseen_ = false;
    return host_.cancelRequested();
}

void RunContext::letEventsThroughAtPoint()
{
    host_.letEventsThrough();
    cancelUnseen_ = true;
    lastEventsMs_ = host_.clockMs();
}

WideCount RunContext::nextPoint() const
{
    WideCount point = std::max(total_.quotient(kProgressStep), aheadPoint_);
    point.increment();
    return point;
}

bool RunContext::reachable(const WideCount &point) const
{
    return waysAtPoint(point) <= reachable_;
}

void RunContext::passAhead()
{
    const WideCount point = nextPoint();
    const std::array<int32_t, kSlotCount> values = shared_.values;
    const int slot = positionSlot_;
    const int64_t child = positionChild_;
    // Where the gate lets this point pass without events, only the cancel request is looked at.
    const bool due = host_.eventsDue();
    if (due) {
        letEventsThroughAtPoint();
        aheadPoint_ = point;
    }
    if (cancelRequested())
        throw Cancelled{};
    if (!due)
        return;
    if (shared_.values != values || shared_.listing) {
        valuesBeforePoint_ = values;
        valuesAfterPoint_ = shared_.values;
        listModeAfterPoint_ = shared_.listing;
        walkingTo_ = waysAtPoint(point);
        resumeSlot_ = slot;
        resumeChild_ = child;
        throw PositionNeeded{};
    }
    countsChecked_ = false;
    showFigure(point);
}

void RunContext::atCheck()
{
    if (walkingTo_ || positionSlot_ == 0 || shared_.listing)
        return;
    const bool cancelling = cancelRequested();
    if (!cancelling && !host_.eventsDue())
        return;
    const WideCount point = nextPoint();
    if (!reachable(point))
        reachWholeCount();
    if (!reachable(point))
        reachFirstWaysAhead();
    if (!reachable(point))
        growLowerBound(waysAtPoint(point), cancelling);
    if (reachable(nextPoint()))
        passAhead();
}

void RunContext::reachWholeCount()
{
    // With the values it started with, the run reaches the whole count once that is counted; a
    // walk that entered the tree before it was counted did not add it.
    WideCount whole;
    if (!valuesChanged_ && subtreeCounts_ && subtreeCounts_->builtFor(shared_.values, amount_, seriesOnly_) &&
        subtreeCounts_->wholeCountKnown(whole) && reachable_ < whole)
        reachable_ = whole;
}

void RunContext::growLowerBound(const WideCount &wanted, bool cancelling)
{
    const bool late = host_.clockMs() - lastEventsMs_ >= kLateMs;
    if (lowerBound_)
        growSumOfParts(wanted, late);
    if (leastSums_ && reachable_ < wanted)
        growLeastSums(wanted, late, cancelling);
}

void RunContext::growLeastSums(const WideCount &wanted, bool late, bool cancelling)
{
    const uint32_t now = host_.clockMs();
    if (!leastSumsFromMs_)
        leastSumsFromMs_ = now;
    const uint32_t quiet = std::min(now - lastEventsMs_, now - *leastSumsFromMs_);
    const bool headStart = lastFigure_.isZero() && leastSumsSteps_ < kLeastSumsHeadStartSteps;
    const bool cheap = leastSumsPlentiful_ && leastSums_->passesDone() && leastSumsWalkSteps_ > 0 &&
                       leastSumsWalkSteps_ <= kLeastSumsCheapStepsPerWay * leastSums_->bound().low() &&
                       leastSums_->bound().lessThan(uint64_t{1} << 62);
    if (!headStart && quiet < (cheap ? kLeastSumsQuietWhenCheapMs : kLeastSumsQuietMs) && !cancelling &&
        !leastSumsOnly_)
        return;
    uint64_t slice = late ? kLeastSumsSliceWhenLate : kLeastSumsSlice;
    if (cancelling)
        slice = kLeastSumsSliceWhenCancelling;
    else if (leastSumsOnly_)
        slice = LeastSumsBound::kMostSteps;
    const WideCount before = leastSums_->bound();
    const bool walking = leastSums_->passesDone();
    uint64_t worked = 0;
    try {
        worked = leastSums_->grow(wanted, slice);
    } catch (const std::bad_alloc &) {
        leastSums_.reset(); // without it the points come with the count
        return;
    }
    leastSumsSteps_ += worked;
    if (walking)
        leastSumsWalkSteps_ += worked;
    WideCount gained = leastSums_->bound();
    gained -= before;
    if (reachable_ < leastSums_->bound())
        reachable_ = leastSums_->bound();
    // Once its passes are done, a bound that finds fewer ways a step than the count would only
    // slow the run down: it is given up after a stretch of such steps.
    const bool poor = leastSums_->passesDone() && gained < WideCount(worked / kLeastSumsStepsPerWay);
    leastSumsPoorSteps_ = poor ? leastSumsPoorSteps_ + worked : 0;
    if (leastSums_->done() || leastSumsPoorSteps_ > kLeastSumsPoorSteps)
        leastSums_.reset();
}

void RunContext::growSumOfParts(const WideCount &wanted, bool late)
{
    lowerBound_->grow(wanted, late ? kLowerBoundTermsWhenLate : kLowerBoundTerms);
    if (reachable_ < lowerBound_->bound())
        reachable_ = lowerBound_->bound();
    const uint64_t terms = lowerBound_->terms();
    WideCount expected = lowerBound_->bound();
    expected.multiplyAdd(kLowerBoundTermsPerPoint, 0);
    if (lowerBound_->exact() ||
        (terms >= kLowerBoundTrialTerms && expected < WideCount(UInt128{terms} * kProgressStep)))
        lowerBound_.reset();
}

bool RunContext::addInBulk(int slot, int32_t remainder)
{
    if (!bulk_ || shared_.listing)
        return false;
    Position position(*this, slot + 1, slot == kSlotCount ? 0 : counts_[static_cast<size_t>(slot)]);
    SubtreeCounts *counts = position.use(currentCounts());
    if (counts == nullptr || walkLiesIn(*counts, slot, remainder))
        return false;
    WideCount ways;
    return counts->ways(slot, remainder, ways) && addUnseen(ways);
}

bool RunContext::walkLiesIn(SubtreeCounts &counts, int slot, int64_t remainder)
{
    // A count of a subtree that holds the point walked to does not bring the walk nearer to it,
    // and it may be a long computation (a block of the series far up the tree). Its first ways
    // often show that it holds the point.
    WideCount first;
    return walkingTo_ && firstWays(counts, slot, remainder, first) && !(first < waysToNextStop());
}

bool RunContext::firstWays(SubtreeCounts &counts, int slot, int64_t remainder, WideCount &ways) const
{
    // The ways of the subtree's first child, of that child's first child and so on (they keep
    // the remainder), down to a level answered at once: its first ways, a part of all of them.
    if (remainder < std::numeric_limits<int32_t>::min() || remainder > std::numeric_limits<int32_t>::max())
        return false;
    const auto r = static_cast<int32_t>(remainder);
    for (int level = slot; level >= 2; --level) {
        if (level <= counts.levels() && counts.answersAtOnce(level, r))
            return counts.ways(level, r, ways);
        // Child 0 of the level, where it has one and entering the level ends in no error.
        const int32_t value = shared_.value(level);
        if (value == 0 || (r == std::numeric_limits<int32_t>::min() && value == -1) || r / value < 0)
            return false;
    }
    return false;
}

void RunContext::reachFirstWaysAhead()
{
    // The subtree the run stands before holds ways it will reach: those of its first part.
    if (positionSlot_ < 2 || !subtreeCounts_ || !subtreeCounts_->builtFor(shared_.values, amount_, seriesOnly_))
        return;
    const int slot = positionSlot_ - 1;
    const int64_t above = positionSlot_ == kRootPosition ? amount_ : levelRemainder(positionSlot_);
    const int64_t remainder = positionSlot_ == kRootPosition ? above
                                                             : above - positionChild_ * shared_.value(positionSlot_);
    if (aheadKnown_ && aheadSlot_ == slot && aheadRemainder_ == remainder && aheadFrom_ == total_)
        return; // found for this subtree already
    aheadKnown_ = true;
    aheadSlot_ = slot;
    aheadRemainder_ = remainder;
    aheadFrom_ = total_;
    WideCount first;
    if (!firstWays(*subtreeCounts_, slot, remainder, first))
        return;
    first += total_;
    if (reachable_ < first)
        reachable_ = first;
}

void RunContext::addWays(const WideCount &ways)
{
    total_ += ways;
    assert((!walkingTo_ || total_ <= *walkingTo_) && "a walk stops at its point");
    chunk_ = static_cast<int32_t>((static_cast<uint32_t>(chunk_) + ways.remainder(kProgressStep)) % kProgressStep);
}

WideCount RunContext::waysToNextStop() const
{
    if (walkingTo_) {
        WideCount left = *walkingTo_;
        left -= total_;
        return left;
    }
    return WideCount(static_cast<UInt128>(kProgressStep - chunk_));
}

bool RunContext::addUnseen(const WideCount &ways)
{
    if (ways < waysToNextStop()) {
        addWays(ways);
        return true;
    }
    if (walkingTo_)
        return false; // the point walked to lies in them
    WideCount end = total_;
    end += ways;
    if (reachable_ < end)
        reachable_ = end;
    // The points in these ways are reached: those due for events (or for a cancel request)
    // are passed ahead, the others only set the figure, of which the last one is seen.
    while (reachable(nextPoint()) && (cancelRequested() || host_.eventsDue()))
        passAhead();
    const WideCount lastBefore = std::max(total_.quotient(kProgressStep), aheadPoint_);
    addWays(ways);
    const WideCount last = total_.quotient(kProgressStep);
    if (lastBefore < last)
        showFigure(last);
    return true;
}

int64_t RunContext::addChildrenInBulk(int slot, int32_t remainder, int64_t first, int32_t q)
{
    if (!bulk_ || slot < 2)
        return first;
    if (shared_.listing) {
        if (slot == 2)
            return listingSearch_.nextAtSlot2(shared_.value(1), shared_.value(2), remainder, first, q);
        const std::array<int32_t, 4> low{shared_.value(1), shared_.value(2), shared_.value(3), shared_.value(4)};
        const int64_t next = slot == 3   ? listingSearch_.nextAtSlot3(low[0], low[1], low[2], remainder, first, q)
                             : slot == 4 ? listingSearch_.nextAtSlot4(low, remainder, first, q)
                                         : first;
        if (next != first)
            return next;
        return nextChildNotEmpty(slot, remainder, first, q);
    }
    Position position(*this, slot, first);
    SubtreeCounts *counts = position.use(currentCounts());
    if (counts == nullptr || slot > counts->levels() + 1)
        return first;
    if (slot == counts->levels() + 1)
        return skipChildrenWithoutWays(*counts, slot, remainder, first, q);
    if (q >= first && walkLiesIn(*counts, slot - 1, remainder - first * int64_t{shared_.value(slot)}))
        return first;
    first = counts->firstChildPassingBars(slot, remainder, first, q);
    // Values changed by a nested run may have left the bound too large for the children's
    // remainders to keep the values' sign; then they are visited.
    const Children children{*counts, slot, shared_.value(slot), remainder, counts->sign()};
    // A value of the other sign (a bar) has at most one child: nothing to add in bulk.
    if (q < first || children.value * children.sign < 0 || children.remainderOf(q) * children.sign < 0)
        return first;
    WideCount fromFirst;
    WideCount afterAll;
    if (!children.waysFrom(first, fromFirst) || !children.waysFrom(int64_t{q} + 1, afterAll))
        return first;
    assert(afterAll <= fromFirst);
    WideCount all = fromFirst;
    all -= afterAll;
    if (addUnseen(all))
        return int64_t{q} + 1;
    return addChildrenShortOfNextPoint(children, fromFirst, all, first, q);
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

bool RunContext::Children::answeredAtOnce(int64_t child) const
{
    const int64_t from = remainderOf(child);
    return from * sign < 0 || counts.answersAtOnce(slot, static_cast<int32_t>(from));
}

int64_t RunContext::addChildrenShortOfNextPoint(const Children &children, const WideCount &fromFirst,
                                                const WideCount &all, int64_t first, int32_t q)
{
    // The most leading children that stay short of the next progress point.
    const ChildWays ways{[&children](int64_t child, WideCount &out) { return children.waysFrom(child, out); },
                         [&children](int64_t child) { return children.answeredAtOnce(child); },
                         [&children](int64_t child) {
                             return children.counts.approximateWays(children.slot, children.remainderOf(child));
                         }};
    const std::optional<LeadingChildren> leading = leadingChildrenShortOf(ways, fromFirst, all, waysToNextStop(), first,
                                                                          q);
    if (!leading)
        return first;
    addWays(leading->ways);
    return leading->shortOf;
}

int64_t RunContext::skipChildrenWithoutWays(const SubtreeCounts &counts, int slot, int32_t remainder, int64_t first,
                                            int32_t q)
{
    // A negative value above the tables: the children's remainders climb by its size from far
    // below zero, and the tables tell where ways can begin. The children before that are
    // passed over unvisited, as long as none of their remainders would wrap around.
    const int64_t value = shared_.value(slot);
    const int64_t noWays = counts.noWaysAtOrBelow(slot - 1);
    const int64_t firstRemainder = remainder - first * value;
    if (value >= 0 || q < first || firstRemainder > noWays || firstRemainder < std::numeric_limits<int32_t>::min() ||
        remainder - q * value > std::numeric_limits<int32_t>::max())
        return first;
    const int64_t skipped = (noWays - firstRemainder) / -value + 1;
    return std::min<int64_t>(first + skipped, int64_t{q} + 1);
}

int64_t RunContext::nextChildNotEmpty(int slot, int32_t remainder, int64_t first, int32_t q)
{
    // While listing, children whose subtree holds no way are passed over where the counts can
    // tell that cheaply; every other child is visited.
    SubtreeCounts *counts = currentCounts();
    const int64_t value = shared_.value(slot);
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
    if (countsChecked_)
        return subtreeCounts_.get();
    countsChecked_ = true;
    if (subtreeCounts_ && subtreeCounts_->builtFor(shared_.values, amount_, seriesOnly_))
        return subtreeCounts_.get();
    auto &shared = shared_.subtreeCounts;
    if (shared && shared->builtFor(shared_.values, amount_, seriesOnly_) && !inUse(shared.get())) {
        subtreeCounts_ = shared;
        return subtreeCounts_.get();
    }
    // Room for the new counts: counts no run is computing with go.
    subtreeCounts_.reset();
    if (!inUse(shared.get()))
        shared.reset();
    try {
        subtreeCounts_ = SubtreeCounts::build(shared_.values, amount_, seriesOnly_);
    } catch (const std::bad_alloc &) {
        // Without counts every way is visited: slower, same result.
    }
    if (!inUse(shared.get()))
        shared = subtreeCounts_;
    return subtreeCounts_.get();
}

void RunContext::eventsLetThrough()
{
    countsChecked_ = false;
    if (shared_.values != valuesKnown_) {
        // What was known ahead holds for the values it was found for.
        valuesKnown_ = shared_.values;
        valuesChanged_ = true;
        reachable_ = total_;
        lowerBound_.reset();
        leastSums_.reset();
    }
}

} // namespace kgh
