// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "enumeration.h"

#include "int32_arith.h"

namespace kgh {

bool enumerate(RunContext &run, int slot, int32_t remainder)
{
    const WindowState &state = run.state();
    WayCounts &counts = run.counts();
    run.step();
    if (slot == 1) {
        if (checkedMod(remainder, state.value(1)) != 0)
            return true;
        counts[0] = checkedDiv(remainder, state.value(1));
        return run.wayFound();
    }
    // The bound is fixed on entry and the loop runs as a count, so q = 2147483647 works.
    const int32_t q = checkedDiv(remainder, state.value(slot));
    for (int64_t c = 0; c <= q; ++c) {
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

} // namespace kgh
