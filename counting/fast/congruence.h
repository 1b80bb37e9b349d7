// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>

namespace kgh {

// The inverse of a modulo m, for a and m coprime and m > 0 (0 when m is 1).
int64_t inverseModulo(int64_t a, int64_t m);

// The least c >= from with r - c * step divisible by divisor (divisor > 0, step != 0, all
// within 32 bits), if any c is.
std::optional<int64_t> firstSolution(int64_t step, int64_t r, int64_t divisor, int64_t from);

} // namespace kgh
