// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "three_values.h"

#include "congruence.h"

#include <numeric>
#include <utility>

namespace kgh {
namespace {

using Wide = Int128;

// Sum of floor((a * i + b) / m) over i = 0..n-1, for a, b >= 0 and m > 0.
Wide floorSum(Wide n, Wide m, Wide a, Wide b)
{
    Wide sum = 0;
    while (true) {
        if (a >= m) {
            sum += n * (n - 1) / 2 * (a / m);
            a %= m;
        }
        if (b >= m) {
            sum += n * (b / m);
            b %= m;
        }
        const Wide top = a * n + b;
        if (top < m)
            return sum;
        n = top / m;
        b = top % m;
        std::swap(m, a);
    }
}

// Sum of (a * i + b) mod m over i = 0..n-1.
Wide sumOfResidues(Wide n, Wide m, Wide a, Wide b)
{
    if (m == 1)
        return 0;
    return a * (n * (n - 1) / 2) + b * n - m * floorSum(n, m, a, b);
}

} // namespace

UInt128 waysWithThreeValues(int64_t a, int64_t b, int64_t c, int64_t r)
{
    // c3 * c must leave a multiple of g = gcd(a, b): c3 runs through one class modulo p.
    const int64_t g = std::gcd(a, b);
    const int64_t h = std::gcd(c, g);
    if (r % h != 0)
        return 0;
    const int64_t p = g / h;
    const auto firstC3 = static_cast<int64_t>(static_cast<Wide>((r / h) % p) * inverseModulo(c / h, p) % p);
    const int64_t mostC3 = r / c;
    if (firstC3 > mostC3)
        return 0;
    const int64_t lastStep = (mostC3 - firstC3) / p;
    const Wide n = Wide{lastStep} + 1;
    // The rests m, divided by g, from the largest c3 up: least + i * step for i < n.
    const Wide least = (Wide{r} - Wide{firstC3 + lastStep * p} * c) / g;
    const Wide step = c / h;

    // Popoviciu, with a = g * a1 and b = g * b1 coprime: the ways of paying g * m with a and
    // b are (m - b1 * ((ib * m) mod a1) - a1 * ((ia * m) mod b1)) / (a1 * b1) + 1, where ib
    // inverts b1 modulo a1 and ia inverts a1 modulo b1.
    const int64_t a1 = a / g;
    const int64_t b1 = b / g;
    const Wide ib = inverseModulo(b1, a1);
    const Wide ia = inverseModulo(a1, b1);
    const Wide sumOfRests = n * least + step * (n * (n - 1) / 2);
    const Wide residuesA = sumOfResidues(n, a1, ib * step % a1, ib * (least % a1) % a1);
    const Wide residuesB = sumOfResidues(n, b1, ia * step % b1, ia * (least % b1) % b1);
    const Wide numerator = sumOfRests - Wide{b1} * residuesA - Wide{a1} * residuesB;
    return static_cast<UInt128>(numerator / (Wide{a1} * b1) + n);
}

} // namespace kgh
