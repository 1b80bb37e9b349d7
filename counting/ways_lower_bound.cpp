// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "ways_lower_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "three_values.h"

namespace kgh {
namespace {

// The thresholds are found where the parts at their pace would need more than this many to
// reach what is wanted.
constexpr uint64_t kThresholdsAfterParts = 4096;

// The number of sums y * b + z * c up to limit.
uint64_t pairSumsUpTo(int64_t b, int64_t c, int64_t limit)
{
    uint64_t sums = 0;
    for (int64_t z = 0; z * c <= limit; ++z)
        sums += static_cast<uint64_t>((limit - z * c) / b + 1);
    return sums;
}

// The largest count not above a positive, finite x (below 2^384).
WideCount countBelow(double x)
{
    if (!(x >= 1))
        return WideCount();
    int exponent = 0;
    const double mantissa = std::frexp(x, &exponent); // x = mantissa * 2^exponent
    if (exponent <= 63)
        return WideCount(static_cast<uint64_t>(x));
    // 53 significant bits: mantissa * 2^63 is a whole number, and so is every product after it.
    WideCount count(static_cast<uint64_t>(std::ldexp(mantissa, 63)));
    for (int shift = exponent - 63; shift > 0; shift -= 32)
        count.multiplyAdd(uint64_t{1} << std::min(shift, 32), 0);
    return count;
}

} // namespace

WaysLowerBound::WaysLowerBound(const std::array<int32_t, kSlotCount> &values, int32_t amount)
{
    if (amount < 0 || std::any_of(values.begin(), values.end(), [](int32_t v) { return v <= 0; }))
        return;
    std::copy(values.begin(), values.end(), ascending_.begin());
    std::sort(ascending_.begin(), ascending_.end());
    std::copy(ascending_.begin(), ascending_.begin() + kByFormula, formula_.begin());
    std::copy(ascending_.begin() + kByFormula, ascending_.end(), walked_.begin());
    amount_ = amount;
    rest_ = amount;
    usable_ = true;
}

void WaysLowerBound::grow(const WideCount &wanted, int terms)
{
    for (; usable_ && !done_ && terms > 0 && bound_ < wanted; --terms) {
        parts_ += WideCount(waysWithThreeValues(formula_[0], formula_[1], formula_[2], rest_));
        bound_ = std::max(bound_, parts_);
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
            bound_ = parts_; // every part added: the number of ways
            break;
        }
        ++counts_[i];
        rest_ -= walked_[i];
    }
    // Where the parts at their pace so far would not reach what is wanted within a few
    // thousand more, the thresholds may (they cost about as much as that many parts).
    if (usable_ && !done_ && !thresholdsTried_ && bound_ < wanted && terms_ > 0) {
        WideCount pace = parts_;
        pace.multiplyAdd(kThresholdsAfterParts, 0);
        if (pace.quotient(static_cast<uint32_t>(std::min<uint64_t>(terms_, std::numeric_limits<uint32_t>::max()))) >=
            wanted)
            return;
        thresholdsTried_ = true;
        try {
            bound_ = std::max(bound_, byThresholds(ascending_, amount_));
        } catch (const std::bad_alloc &) {
            // Without the thresholds the parts go on alone: the bound is only known later.
        }
    }
}

std::vector<int64_t> WaysLowerBound::thresholds(int64_t a, int64_t b, int64_t c, int64_t amount)
{
    if (a <= 0 || b < a || c < b || amount < 0 || a > kMostClasses)
        return {};
    // The largest limit up to the amount whose sums fit (about limit^2 / (2bc) of them; the
    // count takes about limit / c <= 2^10 steps there).
    auto limit = static_cast<int64_t>(std::sqrt(2.0 * static_cast<double>(b) * static_cast<double>(c) * kPairSums));
    limit = std::min(limit, amount);
    while (limit > 0 && pairSumsUpTo(b, c, limit) > kPairSums)
        limit -= limit / 4 + 1;
    if (pairSumsUpTo(b, c, limit) < static_cast<uint64_t>(a))
        return {}; // fewer sums than classes cannot reach them all

    // The kThresholds smallest sums of each class modulo a, ascending (a sum is at most the
    // limit, which is at most the amount: the largest uint32 stands for none).
    constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> smallest(static_cast<size_t>(a) * kThresholds, kNone);
    for (int64_t z = 0; z * c <= limit; ++z) {
        for (int64_t sum = z * c; sum <= limit; sum += b) {
            uint32_t *const row = &smallest[static_cast<size_t>(sum % a) * kThresholds];
            auto k = static_cast<size_t>(kThresholds);
            const auto value = static_cast<uint32_t>(sum);
            if (value >= row[k - 1])
                continue;
            for (; k > 1 && row[k - 2] > value; --k)
                row[k - 1] = row[k - 2];
            row[k - 1] = value;
        }
    }
    // Remainders r from t_k on are paid by a, b and c in at least k ways: the k smallest sums
    // of r's class modulo a are at most r once r > (the largest k-th smallest of a class) - a.
    std::vector<int64_t> found;
    for (size_t k = 0; k < kThresholds; ++k) {
        uint32_t largest = 0;
        for (size_t rho = 0; rho < static_cast<size_t>(a); ++rho)
            largest = std::max(largest, smallest[rho * kThresholds + k]);
        const int64_t threshold = std::max<int64_t>(int64_t{largest} - a + 1, 0);
        if (largest == kNone || threshold >= amount)
            break;
        found.push_back(threshold);
    }
    return found;
}

WideCount WaysLowerBound::byThresholds(const std::array<int64_t, kSlotCount> &ascending, int64_t amount)
{
    // Each threshold adds the ways of the kWalked larger values up to amount - t_k, at least the
    // volume of their simplex. In floating point, with a margin far above its rounding.
    constexpr auto dimensions = static_cast<double>(kWalked);
    double logProduct = std::lgamma(dimensions + 1); // log(kWalked!)
    for (size_t i = kByFormula; i < kSlotCount; ++i)
        logProduct += std::log(static_cast<double>(ascending[i]));
    double bound = 0;
    for (const int64_t threshold : thresholds(ascending[0], ascending[1], ascending[2], amount))
        bound += std::exp(dimensions * std::log(static_cast<double>(amount - threshold)) - logProduct);
    return countBelow(bound * (1 - 1e-9));
}

} // namespace kgh
