// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "slots.h"

namespace kgh {

// "n: " followed by "cxv " for each used slot below the last and "cxv" for the last, slot kSlotCount.
std::string formatRow(int32_t n, const WayCounts &counts, const std::array<int32_t, kSlotCount> &values);

} // namespace kgh
