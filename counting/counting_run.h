// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <exception>
#include <string_view>

#include "window_ops.h"

namespace kgh {

inline constexpr int32_t kUnreadableValue = 100000000;
inline constexpr int32_t kLastListedRow = 100000;
inline constexpr int32_t kProgressStep = 1000000;
inline constexpr std::string_view kPleaseWait = "Bitte warten";
inline constexpr std::string_view kCancelled = "Abbruch";
inline constexpr std::string_view kCapBlankRow = " ";
inline constexpr std::string_view kCapRow = "Es sind max. 100000 Zeilen m\xC3\xB6glich";

// Deep enough for any person clicking "OK" at event points, shallow enough that the nested
// event handling cannot exhaust the stack.
inline constexpr int kMaxNestedRuns = 100;

enum class Enumerator {
    Fast,  // adds subtrees in which nothing is to be seen at once
    Plain, // visits every way: the reference the fast one is measured against
};

struct RunSettings {
    Enumerator enumerator = Enumerator::Fast;
    // Loop steps that runs may still take, shared by nested runs; none when null. For tests
    // and fuzzing that must bound the work of arbitrary input.
    uint64_t *stepBudget = nullptr;
    // Counts of every level above slot 2 from the series, even where tables or the formula
    // for slot 3 would answer: for tests that must reach the series with small amounts.
    bool seriesOnly = false;
    // Steps of work between two looks at the clock during long computations (0: the usual
    // number): tests make it small, so that progress points known ahead are met everywhere.
    int64_t stepsPerCheck = 0;
};

// Thrown when the step budget runs out; not a failure of the program.
class StepBudgetExhausted : public std::exception {
public:
    const char *what() const noexcept override { return "step budget exhausted"; }
};

// One counting run behind "OK": reads the fields, enumerates every way of paying the amount,
// lists, shows progress and honours a cancel request. Failures leave as ProgramError.
void Button1Click(WindowOps &ops, WindowState &state, const RunSettings &settings = {});

// A cancel request, looked at by the run at its next million ways.
void AbbrechenClick(WindowState &state);

} // namespace kgh
