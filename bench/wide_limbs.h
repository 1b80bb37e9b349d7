// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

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

// Prints a count as the peers do: its limbs in hexadecimal, most significant first.
template <size_t L>
void printLimbs(const Wide<L> &w)
{
    for (size_t k = L; k-- > 0;)
        std::printf("%016llx", static_cast<unsigned long long>(w.limb[k]));
}

// Calls run.template operator()<L>() with the fewest limbs, up to 6, that hold a count of `bits`
// bits.
template <typename Run>
void withLimbsFor(double bits, Run &&run)
{
    const int limbs = static_cast<int>(bits / 64) + 1;
    if (limbs == 1)
        run.template operator()<1>();
    else if (limbs == 2)
        run.template operator()<2>();
    else if (limbs == 3)
        run.template operator()<3>();
    else if (limbs == 4)
        run.template operator()<4>();
    else if (limbs == 5)
        run.template operator()<5>();
    else
        run.template operator()<6>();
}
