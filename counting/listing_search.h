// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "congruence.h"
#include "least_sums_by_class.h"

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
    // The least sums of the values of slots 2 to `slot` (3 or 4) by class modulo V1 > 1 (a node of
    // that slot with remainder r >= 0 holds a way exactly when V1 and those values pay r), once
    // they are found: a slice of the passes at each call until then. Null while they are not at
    // hand. values: those of slots 1 to `slot`.
    const LeastSumsByClass *sumsUpToSlot(int slot, const std::array<int64_t, 4> &values);
    // The first of the children first..q of slot 3's node whose node of slot 2 holds a way, for
    // V1 other than 0, -1 and 1, V2 > 0, V3 > 0 and remainder - q * V3 >= 0.
    static int64_t scanSlot3(const LinearCongruence &solutions, int64_t value2, int64_t value3, int64_t remainder,
                             int64_t first, int64_t q);

    std::optional<LinearCongruence> congruence_; // slot 2's steps modulo slot 1's value
    struct Sums {
        std::optional<LeastSumsByClass> sums;
        std::array<int64_t, 4> valuesFor{}; // the values of slots 1 to its slot they are for
        bool unavailable = false;           // for those values: no memory for them
    };
    std::array<Sums, 2> sums_; // up to slots 3 and 4
    uint64_t scanned_ = 0;     // children the scans have looked at
    uint64_t passed_ = 0;      // steps of the passes over the classes
};

} // namespace kgh
