// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "slots.h"

namespace kgh {

class SubtreeCounts;

// What a run shares with whoever started it and with the runs nested in it, held by the starter
// and outliving every run. Events let through at a run's event points may change the values and
// the listing (a nested run, a click on the list's box), so a run reads them again at every use.
struct RunShared {
    std::array<int32_t, kSlotCount> &values; // values[0] holds the value of slot 1
    bool &listing;                           // each way found is listed
    // Counts by remainder for the values in force, shared by nested runs so that memory does
    // not grow with the nesting.
    std::shared_ptr<SubtreeCounts> &subtreeCounts;

    int32_t value(int slot) const { return values[static_cast<size_t>(slot - 1)]; }
};

// Whoever runs a count: the window plays it for real, the headless driver from a script.
class RunHost {
public:
    virtual ~RunHost() = default;

    // The run is set up and about to count: the host may show that it runs and let events through.
    virtual void runStarting() {}
    // Lists one way found as row n, with the values in force now. May let events through (the
    // window does so at every tenth row).
    virtual void listWay(int32_t n, const WayCounts &counts) = 0;
    // The last row the list takes has been listed: listing is off from here on.
    virtual void listingStopped() = 0;
    // A progress point is passed: the ways counted so far, in decimal.
    virtual void progressReached(std::string_view ways) = 0;
    // Asked at the progress points: whether the run is to end there.
    virtual bool cancelRequested() = 0;
    // Whether an event point reached now would let events through; a host may let them
    // through only every few milliseconds so that a fast run does not live in the event loop.
    virtual bool eventsDue() = 0;
    // Lets all pending events through; anything may run here, a nested run included.
    virtual void letEventsThrough() = 0;
    // A millisecond clock that wraps around after 2^32 ms.
    virtual uint32_t clockMs() = 0;
    // Called during long computations between event points, at least every 100 ms of such work
    // (through KeepAlive, keep_alive.h), for the host to stay responsive (a window answers the
    // window manager and repaints). It handles no input and lets no pending event through, so
    // nothing runs here that could change the run's state. Should not throw.
    virtual void keepAlive() {}
};

} // namespace kgh
