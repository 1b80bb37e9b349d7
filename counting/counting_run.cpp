// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "counting_run.h"

#include "run_context.h"
#include "subtree_counts.h"

namespace kgh {

namespace {

// Runs in progress on this thread: a run nested at an event point shares the counts of the run
// it is nested in.
thread_local int runsInProgress = 0;

} // namespace

std::optional<WideCount> countWays(RunShared shared, int32_t amount, RunHost &host, const RunSettings &settings)
{
    struct InProgress {
        const RunShared &shared;
        explicit InProgress(const RunShared &s) : shared(s) { ++runsInProgress; }
        ~InProgress()
        {
            // The counts stay for the next run with the same values, all but their largest table.
            if (--runsInProgress == 0 && shared.subtreeCounts)
                shared.subtreeCounts->releaseEveryCoefficient();
        }
        InProgress(const InProgress &) = delete;
        InProgress &operator=(const InProgress &) = delete;
    } inProgress(shared);
    RunContext run(host, shared, amount, settings);
    host.runStarting();
    if (!run.enumerateAll())
        return std::nullopt;
    return run.total();
}

} // namespace kgh
