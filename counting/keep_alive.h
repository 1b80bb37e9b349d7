// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>

#include "run_host.h"

namespace kgh {

// Keeps the run's host responsive while the run computes between its event points (a window
// answers the window manager and repaints). Engine code that can run long (loops over many
// ways, passes over long arrays, filling tables) reports its work with KeepAlive::work(steps),
// where a step is roughly one cheap operation (an addition, a loop step): the call costs a
// decrement, the clock is read only every kStepsPerCheck steps, and RunHost::keepAlive is
// called once kIntervalMs have passed since the last call (event points do not reset this: a
// call right after one costs the host next to nothing). Outside a run, work() does nothing.
//
// Each run installs one for its lifetime; a nested run's stands in for the outer one until it
// ends. The current one is per thread, so that code deep in the counting needs no handle.
//
// At each check the run's own hook, if it has one, is called as well: there the run may let
// events through at a progress point it knows it will reach. The hook may throw to end the
// computation in progress, so code that reports work must be exception-safe.
class KeepAlive {
public:
    static constexpr uint32_t kIntervalMs = 50;
    static constexpr int64_t kStepsPerCheck = int64_t{1} << 16;

    class Hook {
    public:
        virtual void atCheck() = 0;

    protected:
        ~Hook() = default;
    };

    explicit KeepAlive(RunHost &host, Hook *hook = nullptr, int64_t stepsPerCheck = kStepsPerCheck);
    ~KeepAlive();
    KeepAlive(const KeepAlive &) = delete;
    KeepAlive &operator=(const KeepAlive &) = delete;

    static void work(uint64_t steps = 1)
    {
        countdown_ -= static_cast<int64_t>(steps);
        if (countdown_ <= 0)
            check();
    }

    // The elements a long pass over a vector handles between two reports of its work, so that
    // the looks at the clock never wait for a whole pass.
    static constexpr size_t kStretch = size_t{1} << 15;

    // Calls body(from, to) on the consecutive stretches of begin..end, reporting each one's
    // work (stepsPerElement an element) once it is done.
    template <class Body>
    static void inStretches(size_t begin, size_t end, uint64_t stepsPerElement, Body &&body)
    {
        while (begin < end) {
            const size_t to = end - begin > kStretch ? begin + kStretch : end;
            body(begin, to);
            work((to - begin) * stepsPerElement);
            begin = to;
        }
    }

private:
    static void check();

    RunHost &host_;
    Hook *hook_;
    int64_t stepsPerCheck_;
    KeepAlive *outer_;
    bool sinceKnown_ = false;
    uint32_t since_ = 0;

    static inline thread_local int64_t countdown_ = kStepsPerCheck;
    static inline thread_local KeepAlive *current_ = nullptr;
};

} // namespace kgh
