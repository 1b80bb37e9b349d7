// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "counting_run.h"

#include "run_context.h"

namespace kgh {

std::optional<WideCount> countWays(RunShared shared, int32_t amount, RunHost &host, const RunSettings &settings)
{
    RunContext run(host, shared, amount, settings);
    // Comes after the constructor, so that if setting up the run throws, the host has not been
    // told of a start.
    host.runStarting();
    if (!run.enumerateAll())
        return std::nullopt;
    return run.total();
}

} // namespace kgh
