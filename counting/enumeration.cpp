// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "enumeration.h"

#include "int32_arith.h"

namespace kgh {
namespace {

// The children first..q of slot's node, entered with this remainder.
bool enumerateChildren(RunContext &run, int slot, int32_t remainder, int32_t q, int64_t first)
{
    const RunShared &state = run.shared();
    WayCounts &counts = run.counts();
    // The bound is fixed on entry and the loop runs as a count, so q = 2147483647 works.
    for (int64_t c = first; c <= q; ++c) {
        c = run.addChildrenInBulk(slot, remainder, c, q);
        if (c > q)
            break;
        run.step();
        const auto count = static_cast<int32_t>(c);
        counts[static_cast<size_t>(slot - 1)] = count;
        // The value is read again at every use: a run nested at an event point may change it.
        const int32_t below = wrapSub(remainder, wrapMul(count, state.value(slot)));
        if (run.addInBulk(slot - 1, below))
            continue;
        if (!enumerate(run, slot - 1, below))
            return false;
    }
    return true;
}

// Goes on at `level`, which the enumeration stands inside of, down to the position.
bool resumeLevel(RunContext &run, int level, int slot, int64_t child)
{
    if (level == slot)
        return enumerateChildren(run, level, run.levelRemainder(level), run.levelBound(level), child);
    const int64_t inside = run.counts()[static_cast<size_t>(level - 1)];
    if (!resumeLevel(run, level - 1, slot, child))
        return false;
    return enumerateChildren(run, level, run.levelRemainder(level), run.levelBound(level), inside + 1);
}

} // namespace

bool enumerate(RunContext &run, int slot, int32_t remainder)
{
    const RunShared &state = run.shared();
    run.step();
    if (slot == 1) {
        if (checkedMod(remainder, state.value(1)) != 0)
            return true;
        run.counts()[0] = checkedDiv(remainder, state.value(1));
        return run.wayFound();
    }
    const int32_t q = checkedDiv(remainder, state.value(slot));
    run.enterLevel(slot, remainder, q);
    return enumerateChildren(run, slot, remainder, q, 0);
}

bool enumerateFrom(RunContext &run, int slot, int64_t child)
{
    return resumeLevel(run, kSlotCount, slot, child);
}

} // namespace kgh
