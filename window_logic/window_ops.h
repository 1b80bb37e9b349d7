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
// as its RunHost, the window's WindowOps, to which Button1Click (run_control.h) hands the run.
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

struct RunSettings;

// What a counting run needs of the window, which is the run's host (RunHost). The window plays it
// for real, the headless driver from a script: its controls here, and RunHost's event points,
// clock and keep-alive. What a run's listing, progress and cancel request do in the window is the
// same in every window and played here, over the state of the run in progress.
class WindowOps : public RunHost {
public:
    virtual void clearList() = 0;
    // Throws ProgramError(kUnableToInsertLine) when the list cannot take the row.
    virtual void appendRow(std::string_view row) = 0;
    virtual std::string editText(Edit field) = 0;
    virtual void setEAText(std::string_view text) = 0;
    virtual void setLabel4Text(std::string_view text) = 0;
    virtual bool listChecked() = 0;
    // Lists one way found as row n; every window does it as appendWayRow (below) does.
    virtual void NeueZeile(const WindowState &state, int32_t n, const WayCounts &counts);

    // RunHost: "Bitte warten" or nothing in EA when listing, the ways listed with NeueZeile, the
    // cap's rows, the progress figure in EA, and StopFlag asked.
    void runStarting() final;
    void listWay(int32_t n, const WayCounts &counts) final;
    void listingStopped() final;
    void progressReached(std::string_view ways) final;
    bool cancelRequested() final;

private:
    friend void Button1Click(WindowOps &ops, WindowState &state, const RunSettings &settings);
    // The state of the run in progress, set by Button1Click for as long as it runs.
    WindowState *runState_ = nullptr;
};

// Appends the way as a row (with the values in force now) and lets events through after
// every tenth row.
void appendWayRow(WindowOps &ops, const WindowState &state, int32_t n, const WayCounts &counts);

} // namespace kgh
