// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <stdexcept>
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

// A host whose keep-alive call throws, as a cancel may, once its clock (which moves on at every
// look) says the interval has passed: for tests that a computation ends on every thread it uses
// and the exception comes out.
class ThrowingHost final : public QuietHost {
public:
    uint32_t clockMs() override { return clock_ += 100; }
    void keepAlive() override { throw std::runtime_error("cancelled"); }

private:
    uint32_t clock_ = 0;
};

} // namespace kgh::testing
