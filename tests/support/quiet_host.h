// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string_view>

#include "run_host.h"

namespace kgh::testing {

// A host with nothing to show and no events, whose clock stands still: for tests of the
// engine's computations that need a host but no window.
class QuietHost : public RunHost {
public:
    void listWay(int32_t, const WayCounts &) override {}
    void listingStopped() override {}
    void progressReached(std::string_view) override {}
    bool cancelRequested() override { return false; }
    bool eventsDue() override { return false; }
    void letEventsThrough() override {}
    uint32_t clockMs() override { return 0; }
};

} // namespace kgh::testing
