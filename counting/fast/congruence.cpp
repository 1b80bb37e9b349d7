// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "congruence.h"

#include <numeric>
#include <utility>

namespace kgh {

// Solves r - c * step = 0 modulo divisor by dividing out the gcd and inverting the rest of step
// with Euclid's algorithm.
int64_t inverseModulo(int64_t a, int64_t m)
{
    if (m == 1)
        return 0;
    int64_t oldR = ((a % m) + m) % m, r = m, oldS = 1, s = 0;
    // oldR stays congruent to oldS * a modulo m: a = 3, m = 7 ends with oldS = -2, returned as 5.
    while (r != 0) {
        const int64_t q = oldR / r;
        oldR = std::exchange(r, oldR - q * r);
        oldS = std::exchange(s, oldS - q * s);
    }
    return ((oldS % m) + m) % m;
}

LinearCongruence::LinearCongruence(int64_t step, int64_t divisor)
    : step_(step), divisor_(divisor), common_(std::gcd(step, divisor)), period_(divisor / common_),
      inverse_(static_cast<uint64_t>(inverseModulo(step / common_, period_)))
{
}

std::optional<int64_t> firstSolution(int64_t step, int64_t r, int64_t divisor, int64_t from)
{
    return LinearCongruence(step, divisor).first(r, from);
}

} // namespace kgh
