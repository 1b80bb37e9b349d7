// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "congruence.h"

#include "int128.h"

#include <numeric>
#include <utility>

namespace kgh {

int64_t inverseModulo(int64_t a, int64_t m)
{
    if (m == 1)
        return 0;
    int64_t oldR = ((a % m) + m) % m, r = m, oldS = 1, s = 0;
    while (r != 0) {
        const int64_t q = oldR / r;
        oldR = std::exchange(r, oldR - q * r);
        oldS = std::exchange(s, oldS - q * s);
    }
    return ((oldS % m) + m) % m;
}

std::optional<int64_t> firstSolution(int64_t step, int64_t r, int64_t divisor, int64_t from)
{
    // c * step = r modulo divisor: solvable when gcd(step, divisor) divides r, and then c is
    // one class modulo divisor / gcd.
    const int64_t common = std::gcd(step, divisor);
    if (r % common != 0)
        return std::nullopt;
    const int64_t period = divisor / common;
    const auto reduced = [period](int64_t x) { return ((x % period) + period) % period; };
    const int64_t solution = static_cast<int64_t>(static_cast<Int128>(reduced(r / common)) *
                                                  inverseModulo(step / common, period) % period);
    return from + reduced(solution - from);
}

} // namespace kgh
