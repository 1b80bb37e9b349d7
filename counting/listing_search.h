// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>

#include "congruence.h"

namespace kgh {

// While listing, every way is visited; the nodes of slots 2 and 3 that hold none are passed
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

private:
    const LinearCongruence &congruence(int64_t step, int64_t divisor);

    std::optional<LinearCongruence> congruence_; // slot 2's steps modulo slot 1's value
};

} // namespace kgh
