// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The engine's whole count, on its own: SubtreeCounts::build and the ways of the top level at
// the amount, as a run that lists nothing asks for them.
//
// Usage: whole_count AMOUNT V1 ... V12. Prints the count (or "none" where it is not counted
// without visiting), the CPU time of this process and the wall time, in milliseconds.

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "subtree_counts.h"

int main(int argc, char **argv)
{
    if (argc != 2 + static_cast<int>(kgh::kSlotCount))
        return 2;
    const auto amount = static_cast<int32_t>(std::atoll(argv[1]));
    std::array<int32_t, kgh::kSlotCount> values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int32_t>(std::atoll(argv[i + 2]));
    const std::clock_t start = std::clock();
    const auto wallStart = std::chrono::steady_clock::now();
    const auto counts = kgh::SubtreeCounts::build(values, amount);
    kgh::WideCount ways;
    const bool known = counts->ways(static_cast<int>(kgh::kSlotCount), amount, ways);
    const double cpu = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("%s %.1f %.1f\n", known ? ways.toDecimal().c_str() : "none", cpu, wall);
    return 0;
}
