// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "counting_run.h"

#include <string>

#include "errors.h"
#include "int_conversion.h"
#include "run_context.h"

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

    RunContext run(ops, state, amount, settings);
    ops.setEAText(ops.listChecked() ? kPleaseWait : std::string_view());
    ops.setLabel4Text({});
    ops.letEventsThrough();

    if (!run.enumerateAll())
        return;

    const auto elapsed = static_cast<int32_t>(ops.clockMs() - startTime);
    ops.setLabel4Text(std::to_string(elapsed) + " ms");
    ops.setEAText(run.total().toDecimal());
}

void AbbrechenClick(WindowState &state)
{
    state.StopFlag = 1;
}

} // namespace kgh
