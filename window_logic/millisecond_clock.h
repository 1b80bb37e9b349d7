// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <cstdint>

namespace kgh {

// The steady clock in milliseconds, wrapping around after 2^32 ms: the clock the gate reads, and
// the run's clock (RunHost::clockMs) in the Qt window and the driver.
inline uint32_t millisecondClock()
{
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
}

} // namespace kgh
