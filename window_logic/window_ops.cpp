// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "window_ops.h"

#include <charconv>

#include "row_format.h"
#include "run_control.h"

namespace kgh {

// Plays a counting run's callbacks in the window's controls and turns field names into Edit
// values. A listed way goes from listWay through the virtual NeueZeile to appendWayRow, while
// cancelRequested reads the flag. Both dereference runState_, so it must be set before the run
// calls them.
std::optional<Edit> fieldNamed(std::string_view name)
{
    if (name == "EB")
        return Edit::EB;
    // Requiring 1 to 9 first rejects "E0", "E01" and "E-1"; from_chars alone would accept the zero
    // and the minus sign.
    if (name.size() < 2 || name[0] != 'E' || name[1] < '1' || name[1] > '9')
        return std::nullopt;
    int slot = 0;
    const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), slot);
    // The end check rejects "E1x", the error check a number too big for int, and the slot limit
    // "E13".
    if (error != std::errc() || end != name.data() + name.size() || slot > kSlotCount)
        return std::nullopt;
    return denominationField(slot);
}

void appendWayRow(WindowOps &ops, const WindowState &state, int32_t n, const WayCounts &counts)
{
    ops.appendRow(formatRow(n, counts, state.V));
    // The short circuit means eventsDue is asked only at rows 10, 20, 30 and so on.
    if (n % 10 == 0 && ops.eventsDue())
        ops.letEventsThrough();
}

void WindowOps::NeueZeile(const WindowState &state, int32_t n, const WayCounts &counts)
{
    appendWayRow(*this, state, n, counts);
}

void WindowOps::runStarting()
{
    setEAText(listChecked() ? kPleaseWait : std::string_view());
    setLabel4Text({});
    letEventsThrough();
}

void WindowOps::listWay(int32_t n, const WayCounts &counts)
{
    // The virtual call lets a window's own NeueZeile take the row.
    NeueZeile(*runState_, n, counts);
}

void WindowOps::listingStopped()
{
    appendRow(kCapBlankRow);
    appendRow(kCapRow);
}

void WindowOps::progressReached(std::string_view ways)
{
    setEAText(ways);
}

bool WindowOps::cancelRequested()
{
    return runState_->StopFlag == 1;
}

} // namespace kgh
