// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cmath>
#include <cstdint>

namespace kgh {

// The one rule for scaled displays, in every front end: a layout size n (pixels at 96 dpi) is,
// at a given dpi, n × dpi / 96 rounded to the nearest whole pixel, halves away from zero, as
// Windows' MulDiv rounds. At 120 dpi the window is 260 by 324 (534 wide with the list), at 144
// 312 by 389 (641), at 192 416 by 518 (854).
constexpr int scaledPixels(int logical, int dpi)
{
    const int64_t product = int64_t{logical} * dpi;
    return static_cast<int>((product >= 0 ? product + 48 : product - 48) / 96);
}

// The same rule for a toolkit that gives the scale as a factor (device pixels per logical
// pixel): the factor is that of the nearest whole dpi.
inline int devicePixels(int logical, double scale)
{
    return scaledPixels(logical, static_cast<int>(std::lround(scale * 96)));
}

} // namespace kgh
