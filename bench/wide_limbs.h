// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>

// The peers' counts: L limbs of 64 bits that wrap around at 2^(64 * L), added with a carry.
template <size_t L>
struct Wide {
    uint64_t limb[L] = {};
    void add(const Wide &o)
    {
        unsigned carry = 0;
        for (size_t k = 0; k < L; ++k) {
            const uint64_t s = limb[k] + o.limb[k];
            const unsigned c1 = s < limb[k];
            limb[k] = s + carry;
            carry = c1 | (limb[k] < s);
        }
    }
};
