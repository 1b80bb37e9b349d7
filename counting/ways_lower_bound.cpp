// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "ways_lower_bound.h"

#include <algorithm>

#include "three_values.h"

namespace kgh {

WaysLowerBound::WaysLowerBound(const std::array<int32_t, kSlotCount> &values, int32_t amount)
{
    if (amount < 0 || std::any_of(values.begin(), values.end(), [](int32_t v) { return v <= 0; }))
        return;
    std::array<int64_t, kSlotCount> sorted{};
    std::copy(values.begin(), values.end(), sorted.begin());
    std::sort(sorted.begin(), sorted.end());
    std::copy(sorted.begin(), sorted.begin() + 3, formula_.begin());
    std::copy(sorted.begin() + 3, sorted.end(), walked_.begin());
    rest_ = amount;
    usable_ = true;
}

void WaysLowerBound::grow(const WideCount &wanted, int terms)
{
    for (; usable_ && !done_ && terms > 0 && bound_ < wanted; --terms) {
        bound_ += WideCount(waysWithThreeValues(formula_[0], formula_[1], formula_[2], rest_));
        ++terms_;
        // The next combination: one more of the smallest walked value that still fits, the
        // ones before it back to 0.
        size_t i = 0;
        while (i < walked_.size() && rest_ < walked_[i]) {
            rest_ += counts_[i] * walked_[i];
            counts_[i] = 0;
            ++i;
        }
        if (i == walked_.size()) {
            done_ = true;
            break;
        }
        ++counts_[i];
        rest_ -= walked_[i];
    }
}

} // namespace kgh
