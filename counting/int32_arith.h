// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <limits>

#include "errors.h"

// Signed 32-bit arithmetic as the counting loops define it: products and differences wrap
// around modulo 2^32, divisions truncate toward zero and fail instead of trapping.
namespace kgh {

inline int32_t wrapMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

inline int32_t wrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Throws before a division that the hardware would trap on (zero divisor, or a quotient
// of 2^31 that does not fit); the remainder of such a division is refused as well.
inline void checkDivision(int32_t dividend, int32_t divisor)
{
    if (divisor == 0)
        throw ProgramError(std::string(kDivisionByZero));
    if (divisor == -1 && dividend == std::numeric_limits<int32_t>::min())
        throw ProgramError(std::string(kIntegerOverflow));
}

inline int32_t checkedDiv(int32_t dividend, int32_t divisor)
{
    checkDivision(dividend, divisor);
    return dividend / divisor;
}

inline int32_t checkedMod(int32_t dividend, int32_t divisor)
{
    checkDivision(dividend, divisor);
    return dividend % divisor;
}

} // namespace kgh
