// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

#include "counting_run.h"
#include "keep_alive.h"
#include "row_format.h"
#include "wide_count.h"
#include "window_ops.h"

namespace kgh {

class SubtreeCounts;

// The private state of one run and what happens at each way it finds.
class RunContext {
public:
    RunContext(WindowOps &ops, WindowState &state, int32_t amount, const RunSettings &settings)
        : ops_(ops), state_(state), amount_(amount), bulk_(settings.enumerator == Enumerator::Fast),
          stepBudget_(settings.stepBudget), seriesOnly_(settings.seriesOnly)
    {
    }

    WindowState &state() { return state_; }
    WayCounts &counts() { return counts_; }
    const WideCount &total() const { return total_; }

    // Accounts for one loop step against the step budget, if there is one, and keeps the
    // window alive through long stretches without an event point.
    void step()
    {
        KeepAlive::work();
        if (stepBudget_ != nullptr) {
            if (*stepBudget_ == 0)
                throw StepBudgetExhausted();
            --*stepBudget_;
        }
    }

    // Counts the way held in counts(), lists it and passes a progress point when one is
    // reached. Returns false when the run was cancelled there.
    bool wayFound();

    // Adds the ways below slot's level at once when nothing in them needs to be seen: no row
    // to list, and no progress point that is due for events or must act on a cancel request.
    // The chunk count moves on modulo a million, so row numbers, progress figures and the
    // cancel point stay as a visit of every way would have them. Returns false when the
    // subtree must be visited.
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
    };

    int64_t addChildrenShortOfNextPoint(const Children &children, const WideCount &fromFirst, int64_t first, int32_t q);
    SubtreeCounts *currentCounts();
    int64_t nextChildWithAWay(int32_t remainder, int64_t first, int32_t q) const;
    int64_t nextChildNotEmpty(int slot, int32_t remainder, int64_t first, int32_t q);
    // Whether events are due at a progress point: the window's gate, stretched where reaching
    // due points costs more than the gate itself.
    bool eventsDue();
    void eventsLetThrough();
    int64_t skipChildrenWithoutWays(const SubtreeCounts &counts, int slot, int32_t remainder, int64_t first, int32_t q);
    // Adds ways that were not visited; false when that would pass a progress point that must
    // be seen.
    bool addUnseen(const WideCount &ways);
    void showProgress();

    WindowOps &ops_;
    WindowState &state_;
    const int32_t amount_;
    const bool bulk_;
    uint64_t *const stepBudget_;
    const bool seriesOnly_;
    static constexpr uint32_t kMaxExtraGapMs = 1000;
    bool countsChecked_ = false; // events may have changed the values since the last check
    uint32_t lastEvents_ = 0;
    uint32_t extraGapMs_ = 0;
    bool descending_ = false;
    uint32_t descentStart_ = 0;
    WideCount total_;
    int32_t chunk_ = 0;
    WayCounts counts_{};
};

} // namespace kgh
