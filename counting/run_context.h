// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "counting_run.h"
#include "keep_alive.h"
#include "least_sums_bound.h"
#include "listing_search.h"
#include "run_host.h"
#include "ways_lower_bound.h"
#include "wide_count.h"

namespace kgh {

class SubtreeCounts;

// The private state of one run and what happens at each way it finds.
//
// Progress points ahead: the figure of progress point k is k * kProgressStep wherever in the
// enumeration that point lies. Once the run knows that it will reach the next point (a count
// of the subtree it stands before, or a lower bound of all ways, says so) and nothing before
// it is to be seen (no listing), it may let the events of that point through before it gets
// there, also in the middle of a long computation (KeepAlive's hook). A cancel request then
// ends the run there; otherwise it draws the point's figure and goes on. Only where the events
// switched listing on or a nested run changed the values does the point's position matter:
// the run then unwinds to its last position (PositionNeeded), walks on from it with the values
// it had until it stands exactly at that point, and goes on from there with the new ones.
class RunContext final : private KeepAlive::Hook {
public:
    RunContext(RunHost &host, RunShared shared, int32_t amount, const RunSettings &settings);
    ~RunContext();
    RunContext(const RunContext &) = delete;
    RunContext &operator=(const RunContext &) = delete;

    // The whole enumeration: true when it completed, false when it was cancelled.
    bool enumerateAll();

    const RunShared &shared() const { return shared_; }
    WayCounts &counts() { return counts_; }
    const WideCount &total() const { return total_; }

    // Accounts for one loop step against the step budget, if there is one, and keeps the
    // host responsive through long stretches without an event point.
    void step()
    {
        KeepAlive::work();
        if (stepBudget_ != nullptr) {
            if (*stepBudget_ == 0)
                throw StepBudgetExhausted();
            --*stepBudget_;
        }
    }

    // Where the enumeration stands: on entering slot's level, its remainder and bound.
    void enterLevel(int slot, int32_t remainder, int32_t q)
    {
        levelRemainder_[static_cast<size_t>(slot)] = remainder;
        levelBound_[static_cast<size_t>(slot)] = q;
    }
    int32_t levelRemainder(int slot) const { return levelRemainder_[static_cast<size_t>(slot)]; }
    int32_t levelBound(int slot) const { return levelBound_[static_cast<size_t>(slot)]; }

    // Counts the way held in counts(), lists it and passes a progress point when one is
    // reached. Returns false when the run was cancelled there.
    bool wayFound();

    // Adds the ways below slot's level at once when nothing in them needs to be seen: no row
    // to list, and no progress point that is due for events or must act on a cancel request.
    // The chunk count moves on modulo kProgressStep, so row numbers, progress figures and the
    // cancel point stay as a visit of every way would have them. Returns false when the
    // subtree must be visited. The subtree is the child counts()[slot] of the level above
    // (slot kSlotCount: the root).
    bool addInBulk(int slot, int32_t remainder);

    // Adds at once the leading children first..q of slot's node with this remainder that need
    // not be seen, finding the one that holds a due progress point by bisection. Returns the
    // first child still to be visited (q + 1 when none is).
    int64_t addChildrenInBulk(int slot, int32_t remainder, int64_t first, int32_t q);

private:
    // The children of one node: child c has the remainder remainder - c * value. While every
    // child's remainder has the counted values' sign (or is 0), the ways of children first..last
    // are waysFrom(first) - waysFrom(last + 1).
    struct Children {
        SubtreeCounts &counts;
        int slot;
        int64_t value;
        int64_t remainder;
        int sign;

        int64_t remainderOf(int64_t child) const { return remainder - child * value; }
        // The ways of child and every one after it; false where they are not known.
        bool waysFrom(int64_t child, WideCount &ways) const;
        // Whether waysFrom(child) is answered from what is already built.
        bool answeredAtOnce(int64_t child) const;
    };

    // Thrown to end a computation: the run was cancelled at a progress point ahead.
    struct Cancelled {};
    // Thrown to end a computation: events at a progress point ahead changed what depends on
    // where that point lies.
    struct PositionNeeded {};

    // Where a counting question is asked: before child `child` of slot's level (slot kSlotCount + 1: before
    // the root). The levels above hold their counts in counts_.
    class Position;

    int64_t addChildrenShortOfNextPoint(const Children &children, const WideCount &fromFirst, const WideCount &all,
                                        int64_t first, int32_t q);
    SubtreeCounts *currentCounts();
    // While walking to a point ahead: whether it lies in the subtree of slot's level with this
    // remainder, as a part of its ways answered at once shows.
    bool walkLiesIn(SubtreeCounts &counts, int slot, int64_t remainder);
    bool firstWays(SubtreeCounts &counts, int slot, int64_t remainder, WideCount &ways) const;
    // In the middle of a computation: the first ways of the subtree the run stands before are
    // reached.
    void reachFirstWaysAhead();
    int64_t nextChildNotEmpty(int slot, int32_t remainder, int64_t first, int32_t q);
    // After events: values a nested run changed invalidate what was known ahead.
    void eventsLetThrough();
    int64_t skipChildrenWithoutWays(const SubtreeCounts &counts, int slot, int32_t remainder, int64_t first, int32_t q);
    // Adds ways that were not visited; false when that would pass a progress point that must
    // be seen.
    bool addUnseen(const WideCount &ways);
    void addWays(const WideCount &ways);
    // The ways from here to the next point where the enumeration must stop and look.
    WideCount waysToNextStop() const;

    // Progress points ahead.
    WideCount nextPoint() const;
    bool reachable(const WideCount &point) const;
    void showFigure(const WideCount &point);
    // Events at the next point, known to be reached, where they are due; ends the run there
    // when it is cancelled. May throw Cancelled or PositionNeeded.
    void passAhead();
    // The host asked whether the run is to end, and let events through at a progress point.
    bool cancelRequested();
    void letEventsThroughAtPoint();
    void atCheck() override;
    // Walks from the last position to the point ahead whose events changed the values or the
    // listing, with the values in force before them.
    bool continueAtPointAhead();
    void arrivedAtPointAhead();
    void growLowerBound(const WideCount &wanted, bool cancelling);
    void growSumOfParts(const WideCount &wanted, bool late);
    void growLeastSums(const WideCount &wanted, bool late, bool cancelling);
    void reachWholeCount();

    RunHost &host_;
    RunShared shared_;
    const int32_t amount_;
    const bool bulk_;
    uint64_t *const stepBudget_;
    const bool seriesOnly_;
    const bool leastSumsOnly_;
    KeepAlive keepAlive_;
    ListingSearch listingSearch_;
    bool countsChecked_ = false;                   // events may have changed the values since the last check
    std::shared_ptr<SubtreeCounts> subtreeCounts_; // this run's own hold on the counts it uses
    WideCount total_;
    int32_t chunk_ = 0;
    WayCounts counts_{};
    std::array<int32_t, kSlotCount + 2> levelRemainder_{};
    std::array<int32_t, kSlotCount + 2> levelBound_{};

    // Where the current counting question is asked (slot 0: none is).
    int positionSlot_ = 0;
    int64_t positionChild_ = 0;
    // The ways the run is known to reach in all, counted from its start.
    WideCount reachable_;
    std::optional<WaysLowerBound> lowerBound_;
    // The bound by least sums, for large values, the steps it has worked and when it was first
    // asked to.
    std::unique_ptr<LeastSumsBound> leastSums_;
    uint64_t leastSumsSteps_ = 0;
    uint64_t leastSumsPoorSteps_ = 0; // in a row, of a yield too poor to go on
    uint64_t leastSumsWalkSteps_ = 0; // since its passes were done
    bool leastSumsPlentiful_ = false; // ways enough for it to be grown often
    std::optional<uint32_t> leastSumsFromMs_;
    uint32_t lastEventsMs_ = 0;                     // when events were last let through at a progress point
    std::array<int32_t, kSlotCount> valuesKnown_{}; // the values reachable_ was found for
    bool valuesChanged_ = false;                    // a nested run changed them since the start
    // The subtree whose first ways reachable_ holds (reached from aheadFrom_ on).
    bool aheadKnown_ = false;
    int aheadSlot_ = 0;
    int64_t aheadRemainder_ = 0;
    WideCount aheadFrom_;
    // The last progress point whose events were let through ahead of the enumeration.
    WideCount aheadPoint_;
    // Walking to the point ahead (the ways it lies at, while walking) from the position where
    // its events were let through, and what those events left.
    std::optional<WideCount> walkingTo_;
    int resumeSlot_ = 0;
    int64_t resumeChild_ = 0;
    std::array<int32_t, kSlotCount> valuesBeforePoint_{};
    std::array<int32_t, kSlotCount> valuesAfterPoint_{};
    bool listModeAfterPoint_ = false;
    // Checked in Debug builds: no progress point is passed while events let through since the
    // last look at the cancel request may have asked for one, and figures only grow.
    bool cancelUnseen_ = true; // the host may have let events through at the run's start
    WideCount lastFigure_;
};

} // namespace kgh
