// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <exception>
#include <optional>

#include "run_host.h"
#include "wide_count.h"

namespace kgh {

// The list takes rows 1..kLastListedRow of a run; a progress point comes every kProgressStep ways.
inline constexpr int32_t kLastListedRow = 100000;
inline constexpr int32_t kProgressStep = 1000000;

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
    // Points ahead known from the bound by least sums alone, even where the other bounds would
    // know them sooner, and grown to the next point at each look, however long that takes: for
    // tests that must reach it with small values.
    bool leastSumsOnly = false;
};

// Thrown when the step budget runs out; not a failure of the program.
class StepBudgetExhausted : public std::exception {
public:
    const char *what() const noexcept override { return "step budget exhausted"; }
};

// Counts the ways of paying amount with the shared values, slot kSlotCount slowest, listing each
// one found while listing is on, passing a progress point every kProgressStep ways and ending at
// the first one where a cancel is requested. The host sees all of it (runStarting comes once the
// run is set up, before the first way). Returns the number of ways, or nothing when the run was
// cancelled.
// Failures leave as ProgramError.
std::optional<WideCount> countWays(RunShared shared, int32_t amount, RunHost &host, const RunSettings &settings = {});

} // namespace kgh
