// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <vector>

#include "slots.h"
#include "wide_count.h"

namespace kgh {

// The value at x of the polynomial of degree below n that takes the values atSteps[0..n-1]
// at 0..n-1, for n up to kSlotCount (the highest level's degree is kSlotCount - 1). Exact when
// that value is a count below 2^370: it is worked out modulo six primes and put together again.
WideCount interpolate(const std::vector<WideCount> &atSteps, uint64_t x);

} // namespace kgh
