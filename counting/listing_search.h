// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "congruence.h"

namespace kgh {

// While listing, every way is visited; the nodes of slots 2 to 4 that hold none are passed
// over without entering them. With large values nearly all of them hold none (a node of slot 2
// with values of a million holds a way about once in ten thousand), so this is what sets the
// speed of listing. Each answer is exact for the values passed in, which are those in force.
class ListingSearch {
public:
    // The first of the children first..q of slot 2's node with this remainder whose remainder
    // slot 1 divides (q + 1 when none is); first where that is left to the visit (it may end
    // in an error, or the remainders wrap around).
    int64_t nextAtSlot2(int32_t value1, int32_t value2, int32_t remainder, int64_t first, int32_t q);

    // The first of the children first..q of slot 3's node with this remainder whose node of
    // slot 2 holds a way; first where that is left to the visit. Only for positive values of
    // slots 2 and 3 whose children's remainders are all at least 0.
    int64_t nextAtSlot3(int32_t value1, int32_t value2, int32_t value3, int32_t remainder, int64_t first, int32_t q);

    // The same one level up: the first child of slot 4's node whose node of slot 3 holds a way.
    // values: those of slots 1 to 4.
    int64_t nextAtSlot4(const std::array<int32_t, 4> &values, int32_t remainder, int64_t first, int32_t q);

private:
    const LinearCongruence &congruence(int64_t step, int64_t divisor);
    // The first of the children first..q of slot 3's node whose node of slot 2 holds a way, for
    // V1 other than 0, -1 and 1, V2 > 0, V3 > 0 and remainder - q * V3 >= 0.
    static int64_t scanSlot3(const LinearCongruence &solutions, int64_t value2, int64_t value3, int64_t remainder,
                             int64_t first, int64_t q);

    std::optional<LinearCongruence> congruence_; // slot 2's steps modulo slot 1's value
};

} // namespace kgh
