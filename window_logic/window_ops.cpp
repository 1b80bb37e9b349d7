// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "window_ops.h"

#include "row_format.h"

namespace kgh {

// Lists one way: NeueZeile hands over to appendWayRow, which formats the row with state.V and asks
// eventsDue only at rows 10, 20 and so on.
void appendWayRow(WindowOps &ops, const WindowState &state, int32_t n, const WayCounts &counts)
{
    ops.appendRow(formatRow(n, counts, state.V));
    if (n % 10 == 0 && ops.eventsDue())
        ops.letEventsThrough();
}

void WindowOps::NeueZeile(const WindowState &state, int32_t n, const WayCounts &counts)
{
    appendWayRow(*this, state, n, counts);
}

} // namespace kgh
