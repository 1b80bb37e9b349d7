// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "run_control.h"

#include <string>

#include "error_display.h"
#include "errors.h"
#include "int_conversion.h"

namespace kgh {
namespace {

class NestingGuard {
public:
    explicit NestingGuard(WindowState &state) : state_(state)
    {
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

// The window as the run sees it: what the run reports becomes the window's texts and rows.
class WindowRunHost final : public RunHost {
public:
    WindowRunHost(WindowOps &ops, WindowState &state) : ops_(ops), state_(state) {}

    void runStarting() override
    {
        ops_.setEAText(ops_.listChecked() ? kPleaseWait : std::string_view());
        ops_.setLabel4Text({});
        ops_.letEventsThrough();
    }
    void listWay(int32_t n, const WayCounts &counts) override { ops_.NeueZeile(state_, n, counts); }
    void listingStopped() override
    {
        ops_.appendRow(kCapBlankRow);
        ops_.appendRow(kCapRow);
    }
    void progressReached(std::string_view ways) override { ops_.setEAText(ways); }
    bool cancelRequested() override { return state_.StopFlag == 1; }
    bool eventsDue() override { return ops_.eventsDue(); }
    void letEventsThrough() override { ops_.letEventsThrough(); }
    uint32_t clockMs() override { return ops_.clockMs(); }
    void keepAlive() override { ops_.keepAlive(); }

private:
    WindowOps &ops_;
    WindowState &state_;
};

} // namespace

void Button1Click(WindowOps &ops, WindowState &state, const RunSettings &settings)
{
    NestingGuard nesting(state);

    ops.clearList();
    const uint32_t startTime = ops.clockMs();
    state.StopFlag = 0;
    for (int slot = 1; slot <= kSlotCount; ++slot)
        state.V[static_cast<size_t>(slot - 1)] =
            tryStrToInt(ops.editText(denominationField(slot))).value_or(kUnreadableValue);
    const int32_t amount = StrToInt(ops.editText(Edit::EB));

    WindowRunHost host(ops, state);
    const std::optional<WideCount> ways = countWays(RunShared{state.V, state.ListMode, state.subtreeCounts}, amount,
                                                    host, settings);
    if (!ways) {
        ops.setEAText(kCancelled);
        return;
    }

    const auto elapsed = static_cast<int32_t>(ops.clockMs() - startTime);
    ops.setLabel4Text(std::to_string(elapsed) + " ms");
    ops.setEAText(ways->toDecimal());
}

void AbbrechenClick(WindowState &state)
{
    state.StopFlag = 1;
}

} // namespace kgh
