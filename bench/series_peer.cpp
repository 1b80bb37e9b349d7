// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The simple series count the engine is measured against: the coefficient of x^amount in
// 1 / prod(1 - x^v) by Bostan and Mori's halving, one thread, plain loops. Multiplying
// numerator and denominator by prod(1 + x^v) turns the denominator into prod(1 - x^2v), so
// each halving is one pass of additions per value over the numerator, then every second
// coefficient is kept. Arithmetic wraps around at 2^(64 * L), L from a bound on the count.
//
// Usage: series_peer AMOUNT V1 ... Vk (positive values, amount >= 0). Prints the count (in
// hexadecimal limbs, most significant first) and the CPU time in milliseconds.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "wide_limbs.h"

namespace {

template <size_t L>
Wide<L> count(const std::vector<int64_t> &values, int64_t amount)
{
    int64_t degree = 0;
    for (const int64_t v : values)
        degree += v;
    std::vector<Wide<L>> p(1);
    p[0].limb[0] = 1;
    int64_t n = amount;
    while (n >= degree && degree > 0) {
        // p *= prod(1 + x^v)
        for (const int64_t v : values) {
            const size_t old = p.size();
            p.resize(old + static_cast<size_t>(v));
            for (size_t i = p.size(); i-- > static_cast<size_t>(v);)
                p[i].add(p[i - static_cast<size_t>(v)]);
        }
        // keep the coefficients of n's parity
        const size_t parity = static_cast<size_t>(n & 1);
        size_t j = 0;
        for (size_t i = parity; i < p.size(); i += 2)
            p[j++] = p[i];
        p.resize(j);
        n >>= 1;
    }
    // [x^n] p / prod(1 - x^v), n below the degree: a short series.
    p.resize(static_cast<size_t>(n) + 1);
    for (const int64_t v : values)
        for (size_t i = static_cast<size_t>(v); i < p.size(); ++i)
            p[i].add(p[i - static_cast<size_t>(v)]);
    return p[static_cast<size_t>(n)];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const int64_t amount = std::atoll(argv[1]);
    std::vector<int64_t> values;
    for (int i = 2; i < argc; ++i)
        if (std::atoll(argv[i]) <= amount)
            values.push_back(std::atoll(argv[i]));
    // Every count but that of the largest value is at most amount / v.
    std::sort(values.begin(), values.end());
    double bits = 2;
    for (size_t i = 0; i + 1 < values.size(); ++i)
        bits += std::log2(static_cast<double>(amount / values[i]) + 1);
    const std::clock_t start = std::clock();
    withLimbsFor(bits, [&]<size_t L>() { printLimbs(count<L>(values, amount)); });
    std::printf(" %.1f\n", 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    return 0;
}
