// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

#include "int128.h"

namespace kgh {

// Arithmetic modulo a prime p > 1 of up to 64 bits, for counts kept as residues.
inline uint64_t mulMod(uint64_t a, uint64_t b, uint64_t p)
{
    return static_cast<uint64_t>(UInt128(a) * b % p);
}

inline uint64_t powMod(uint64_t base, uint64_t exponent, uint64_t p)
{
    uint64_t result = 1;
    for (; exponent != 0; exponent >>= 1) {
        if ((exponent & 1) != 0)
            result = mulMod(result, base, p);
        base = mulMod(base, base, p);
    }
    return result;
}

// By Fermat's little theorem: p must be prime and a not a multiple of it.
inline uint64_t inverseMod(uint64_t a, uint64_t p)
{
    return powMod(a % p, p - 2, p);
}

} // namespace kgh
