// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstdint>

namespace kgh {

// The values a way is paid with, slot 1 to slot kSlotCount: every count of slots, values,
// fields and levels in the engine derives from this one.
inline constexpr int kSlotCount = 12;

// Counts c1..c12 of one way; counts[0] is c1.
using WayCounts = std::array<int32_t, kSlotCount>;

} // namespace kgh
