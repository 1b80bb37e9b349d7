// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cmath>

namespace kgh {

// The one rule for scaled displays, in every front end: a size the program sets (the outer 208
// or 427 by 259) is, in device pixels, the logical size times the scale factor rounded to the
// nearest whole pixel, halves up. At 1.25 the window is 260 by 324 (534 wide with the list), at
// 1.5 312 by 389 (641), at 2 416 by 518 (854).
inline int devicePixels(int logical, double scale)
{
    return static_cast<int>(std::floor(logical * scale + 0.5));
}

} // namespace kgh
