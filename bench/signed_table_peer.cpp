// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The simple count for values of any sign that the engine is measured against: a table of the
// ways by remainder from 0 to the amount's size, level by level, slot 1 first, as the
// enumeration's loops run. A value of the amount's sign adds the ways of r - v to those of r; one
// of the other sign (a bar) passes a remainder under its size unchanged and ends every other
// one. One addition per remainder and level, in L limbs that wrap around at 2^(64 * L), L from a
// bound on the count (the counts of the walking values but the largest, each at most the
// amount's size over the value).
//
// Usage: signed_table_peer AMOUNT V1 ... V12 (no value 0). Prints the count (in hexadecimal
// limbs, most significant first) and the CPU time in milliseconds.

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
    // With the amount's sign taken off.
    const int64_t sign = amount < 0 ? -1 : 1;
    const int64_t n = amount * sign;
    std::vector<Wide<L>> table(static_cast<size_t>(n) + 1);
    const int64_t first = std::llabs(values[0]);
    for (int64_t r = 0; r <= n; r += first)
        table[static_cast<size_t>(r)].limb[0] = 1;
    for (size_t i = 1; i < values.size(); ++i) {
        const int64_t v = values[i] * sign;
        if (v > 0) {
            for (int64_t r = v; r <= n; ++r)
                table[static_cast<size_t>(r)].add(table[static_cast<size_t>(r - v)]);
        } else {
            for (int64_t r = -v; r <= n; ++r)
                table[static_cast<size_t>(r)] = Wide<L>{};
        }
    }
    return table[static_cast<size_t>(n)];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const int64_t amount = std::atoll(argv[1]);
    std::vector<int64_t> values;
    for (int i = 2; i < argc; ++i)
        values.push_back(std::atoll(argv[i]));
    const double size = std::fabs(static_cast<double>(amount));
    double bits = 2;
    double largest = 0;
    for (size_t i = 1; i < values.size(); ++i) {
        const double v = static_cast<double>(values[i]) * (amount < 0 ? -1 : 1);
        if (v > 0 && v <= size) {
            bits += std::log2(std::floor(size / v) + 1);
            largest = std::max(largest, std::log2(std::floor(size / v) + 1));
        }
    }
    bits -= largest;
    const std::clock_t start = std::clock();
    withLimbsFor(bits, [&]<size_t L>() { printLimbs(count<L>(values, amount)); });
    std::printf(" %.1f\n", 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    return 0;
}
