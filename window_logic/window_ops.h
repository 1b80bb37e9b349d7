// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "run_host.h"

// The names follow the window's controls and handlers, so that the window logic, the windows
// and the driver read alike:
//   E1..E12      the twelve value fields, E1 the smallest starting value (1), E12 the largest (5000)
//   EB           the amount to pay ("Betrag")
//   EA           the number of ways ("Anzahl"); during a run "Bitte warten", progress or "Abbruch"
//   Label4       the elapsed time of the last complete run, such as "250 ms"
//   V            the values in force, V1..V12, read from E1..E12 at each run's start
//   ListMode     whether each way found is listed; StopFlag 1 asks the run to stop at a progress point
//   Button1Click the "OK" button: one counting run; AbbrechenClick ("cancel") the "ESC" button
//   NeueZeile    ("new row") lists one way in ListBox1; CheckBox1 ("Auflisten", list) opens the list
//   Form1        the window; OpenList and CloseList widen and narrow it for ListBox1
// The counting engine knows none of them: a run (countWays, counting_run.h) reaches the window
// through a RunHost that Button1Click (run_control.h) makes of the window's WindowOps and state.
namespace kgh {

// The edit fields the run reads: the twelve denomination fields and the amount.
enum class Edit { E1 = 1, E2, E3, E4, E5, E6, E7, E8, E9, E10, E11, E12, EB };
inline constexpr size_t kFieldCount = 13;

inline Edit denominationField(int slot)
{
    return static_cast<Edit>(slot);
}
// Where a field's text sits in an array of the thirteen in the order of Edit.
inline size_t fieldIndex(Edit field)
{
    return static_cast<size_t>(field) - 1;
}
// The field by its name in the window: "E1" to "E12" (no leading zero) and "EB".
std::optional<Edit> fieldNamed(std::string_view name);
// The slot of a value field, 0 for the amount.
inline int slotOf(Edit field)
{
    return field == Edit::EB ? 0 : static_cast<int>(field);
}

// The window-wide state shared by the handlers; it outlives every run.
struct WindowState {
    std::array<int32_t, kSlotCount> V{}; // V[0] holds V1
    bool ListMode = false;
    int32_t StopFlag = 0;
    int runsInProgress = 0;
    // Counts by remainder for the values in force, shared by nested runs so that memory
    // does not grow with the nesting.
    std::shared_ptr<SubtreeCounts> subtreeCounts;
};

// What a counting run needs of the window. The window plays it for real, the headless
// driver from a script.
class WindowOps {
public:
    virtual ~WindowOps() = default;

    virtual void clearList() = 0;
    // Throws ProgramError(kUnableToInsertLine) when the list cannot take the row.
    virtual void appendRow(std::string_view row) = 0;
    virtual std::string editText(Edit field) = 0;
    virtual void setEAText(std::string_view text) = 0;
    virtual void setLabel4Text(std::string_view text) = 0;
    virtual bool listChecked() = 0;
    // Whether an event point reached now would let events through; the window lets them
    // through only every few milliseconds so that a fast run does not live in the event loop.
    virtual bool eventsDue() = 0;
    // Lets all pending window events through; handlers may run here, a nested run included.
    virtual void letEventsThrough() = 0;
    // A millisecond clock that wraps around after 2^32 ms.
    virtual uint32_t clockMs() = 0;
    // Called during long computations between event points (RunHost::keepAlive): the window
    // answers the window manager and repaints. It handles no input and lets no pending event
    // through, so no handler runs here and the run's state cannot change under it.
    virtual void keepAlive() {}
    // Lists one way found as row n; every window does it as appendWayRow (below) does.
    virtual void NeueZeile(const WindowState &state, int32_t n, const WayCounts &counts);
};

// Appends the way as a row (with the values in force now) and lets events through after
// every tenth row.
void appendWayRow(WindowOps &ops, const WindowState &state, int32_t n, const WayCounts &counts);

} // namespace kgh
