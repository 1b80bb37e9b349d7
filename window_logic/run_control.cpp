// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "run_control.h"

#include <string>

#include "error_display.h"
#include "errors.h"
#include "int_conversion.h"

namespace kgh {
namespace {

// Carries one counting run from the window's fields to the shown result, and takes the cancel
// request. The two handlers meet only in the WindowState: AbbrechenClick sets the StopFlag while a
// run is letting events through. Two scope guards restore the nesting count and the run state
// pointer on every exit, exceptions included.
class NestingGuard {
public:
    explicit NestingGuard(WindowState &state) : state_(state)
    {
        // Checked before counting up: a constructor that throws gets no destructor call to count
        // down again.
        if (state_.runsInProgress >= kMaxNestedRuns)
            throw ProgramError(std::string(kTooManyNestedRuns));
        ++state_.runsInProgress;
    }
    ~NestingGuard() { --state_.runsInProgress; }
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;

private:
    WindowState &state_;
};

// The run's state, for the window's part in the run, as long as the run lasts; a nested run's
// ends with it.
class RunStateSet {
public:
    // Keeps the outer run's pointer, which the destructor puts back.
    RunStateSet(WindowState *&runState, WindowState &state) : runState_(runState), before_(runState)
    {
        runState_ = &state;
    }
    ~RunStateSet() { runState_ = before_; }
    RunStateSet(const RunStateSet &) = delete;
    RunStateSet &operator=(const RunStateSet &) = delete;

private:
    WindowState *&runState_;
    WindowState *before_;
};

} // namespace

void Button1Click(WindowOps &ops, WindowState &state, const RunSettings &settings)
{
    NestingGuard nesting(state);

    ops.clearList();
    const uint32_t startTime = ops.clockMs();
    // Drops a cancel request left over from before this run.
    state.StopFlag = 0;
    for (int slot = 1; slot <= kSlotCount; ++slot)
        state.V[static_cast<size_t>(slot - 1)] =
            tryStrToInt(ops.editText(denominationField(slot))).value_or(kUnreadableValue);
    // Unlike a denomination, an unreadable amount has no substitute value: the failure ends the
    // run here, with the list already cleared.
    const int32_t amount = StrToInt(ops.editText(Edit::EB));

    const RunStateSet running(ops.runState_, state);
    const std::optional<WideCount> ways = countWays(RunShared{state.V, state.ListMode, state.subtreeCounts}, amount,
                                                    ops, settings);
    if (!ways) {
        ops.setEAText(kCancelled);
        return;
    }

    // Unsigned subtraction survives a clock wrap: from 4294967290 to 5 is 11 ms.
    const auto elapsed = static_cast<int32_t>(ops.clockMs() - startTime);
    ops.setLabel4Text(std::to_string(elapsed) + " ms");
    ops.setEAText(ways->toDecimal());
}

void AbbrechenClick(WindowState &state)
{
    state.StopFlag = 1;
}

} // namespace kgh
