// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "least_sums_bound.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kgh {
namespace {

// At least the number of combinations of counts of `walked` (ascending) that pay at most
// `amount`: the volume of the simplex they span, grown by the sum of the values (each such
// combination's unit cube lies in it).
double combinationsAtMost(const int64_t *walked, size_t count, int64_t amount)
{
    double logVolume = -std::lgamma(static_cast<double>(count) + 1);
    double reach = static_cast<double>(amount);
    for (size_t i = 0; i < count; ++i)
        reach += static_cast<double>(walked[i]);
    for (size_t i = 0; i < count; ++i)
        logVolume += std::log(reach) - std::log(static_cast<double>(walked[i]));
    return std::exp(logVolume);
}

} // namespace

LeastSumsBound::LeastSumsBound(const std::array<int32_t, kSlotCount> &values, int32_t amount, int summed)
{
    if (amount < 0 || std::any_of(values.begin(), values.end(), [](int32_t v) { return v <= 0; }))
        return;
    std::copy(values.begin(), values.end(), ascending_.begin());
    std::sort(ascending_.begin(), ascending_.end());
    amount_ = amount;
    classes_ = ascending_[0];
    if (classes_ > LeastSumsByClass::kMostClasses)
        return;
    if (summed > 0) {
        summed_ = std::min(summed, kSlotCount - 1);
        usable_ = true;
        return;
    }
    // The fewest walked values whose walk and passes stay within the steps allowed. The walk is
    // counted at half: it goes by bands of rests and finds most of its ways in the first ones,
    // and its estimate is a bound (the simplex grown by the values' sum).
    for (int summed = 1; summed < kSlotCount; ++summed) {
        const double passes = 2.0 * static_cast<double>(summed - 1) * static_cast<double>(classes_);
        const double walk = combinationsAtMost(&ascending_[static_cast<size_t>(summed)],
                                               static_cast<size_t>(kSlotCount - summed), amount_);
        if (passes + walk / 2 <= static_cast<double>(kMostSteps)) {
            summed_ = summed;
            usable_ = true;
            break;
        }
    }
}

LeastSumsBound::~LeastSumsBound() = default;

uint64_t LeastSumsBound::grow(const WideCount &wanted, uint64_t steps)
{
    if (!usable_ || done_)
        return 0;
    uint64_t worked = 0;
    if (!sums_) {
        sums_.emplace(classes_, std::vector<int64_t>(ascending_.begin() + 1, ascending_.begin() + summed_), amount_);
        worked += static_cast<uint64_t>(classes_) / 8;
    }
    if (!sums_->done())
        worked += sums_->pass(steps > worked ? steps - worked : 0);
    if (sums_->done())
        worked += walkCombinations(wanted, steps > worked ? steps - worked : 0);
    return worked;
}

void LeastSumsBound::chooseBands()
{
    // The rests from which at least a half, a quarter, ... of the classes have their least sum,
    // from a histogram of those sums; below the last one, every rest.
    constexpr size_t kBuckets = 1024;
    std::array<int64_t, kBuckets + 1> below{}; // below[i]: classes whose least sum is under edge i
    const auto edge = [this](size_t i) { return static_cast<int64_t>(i) * (amount_ + 1) / int64_t{kBuckets}; };
    const uint32_t *const least = sums_->least();
    for (int64_t r = 0; r < classes_; ++r) {
        if (least[r] == LeastSumsByClass::kNone)
            continue;
        const auto bucket = static_cast<size_t>(int64_t{least[r]} * int64_t{kBuckets} / (amount_ + 1));
        ++below[bucket + 1];
    }
    for (size_t i = 1; i <= kBuckets; ++i)
        below[i] += below[i - 1];
    bands_.clear();
    bands_.push_back(amount_ + 1);
    for (int64_t share = 2; share <= kFewestShare; share *= 2) {
        size_t i = 0;
        while (i < kBuckets && below[i] * share < classes_)
            ++i;
        const int64_t from = edge(i);
        if (from < bands_.back() && from > 0)
            bands_.push_back(from);
    }
    bands_.push_back(0);
    band_ = 0;
    startBand();
}

void LeastSumsBound::startBand()
{
    ++band_;
    counts_.fill(0);
    rest_ = amount_;
    startFastValue();
}

void LeastSumsBound::startFastValue()
{
    // The counts of the fastest value whose rest lies in this band: below its upper end.
    const int64_t fast = ascending_[static_cast<size_t>(summed_)];
    const int64_t high = bands_[band_ - 1];
    const int64_t skipped = rest_ >= high ? (rest_ - high) / fast + 1 : 0;
    fastRest_ = rest_ - skipped * fast;
    fastClass_ = fastRest_ >= 0 ? fastRest_ % classes_ : 0;
}

uint64_t LeastSumsBound::walkCombinations(const WideCount &wanted, uint64_t steps)
{
    uint64_t worked = 0;
    if (bands_.empty()) {
        chooseBands();
        worked += static_cast<uint64_t>(classes_) / 8;
    }
    const int64_t a = classes_;
    const uint32_t *const least = sums_->least();
    const int64_t *const walked = &ascending_[static_cast<size_t>(summed_)];
    const int walkedCount = kSlotCount - summed_;
    const int64_t fast = walked[0];
    const int64_t fastStride = fast % a;
    while (worked < steps && WideCount(bound_) < wanted) {
        const int64_t low = bands_[band_];
        // The combinations with the fastest value's counts left, in a stretch.
        const uint64_t stretch = std::min<uint64_t>(steps - worked, 4096);
        uint64_t k = 0;
        ClassesAhead ahead(least, a, fastClass_, -fastStride, ClassesAhead::kLead);
        for (; k < stretch && fastRest_ >= low; ++k) {
            ahead.next();
            bound_ += static_cast<int64_t>(least[fastClass_]) <= fastRest_ ? 1 : 0;
            fastRest_ -= fast;
            fastClass_ -= fastStride;
            if (fastClass_ < 0)
                fastClass_ += a;
        }
        worked += k;
        if (fastRest_ >= low)
            continue;
        ++worked;
        // The next combination of the slower ones: one more of the smallest that leaves a rest
        // in this band or above it.
        int i = 1;
        while (i < walkedCount && rest_ - walked[i] < low) {
            rest_ += counts_[static_cast<size_t>(i)] * walked[i];
            counts_[static_cast<size_t>(i)] = 0;
            ++i;
        }
        if (i < walkedCount) {
            ++counts_[static_cast<size_t>(i)];
            rest_ -= walked[i];
            startFastValue();
        } else if (band_ + 1 < bands_.size()) {
            startBand();
        } else {
            done_ = true;
            sums_.reset();
            break;
        }
    }
    return worked;
}

} // namespace kgh
