// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

#include "int128.h"

namespace kgh {

// The number of ways of paying r >= 0 with three positive values, in a few dozen steps: for
// each count of c, Popoviciu's formula counts the ways with a and b, and the sum over the
// counts of c that leave a payable rest is a sum of floors of a linear function.
UInt128 waysWithThreeValues(int64_t a, int64_t b, int64_t c, int64_t r);

} // namespace kgh
