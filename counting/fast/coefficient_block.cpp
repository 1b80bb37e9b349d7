// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "coefficient_block.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "transposed_halving.h"

namespace kgh {

using namespace halving;

int CoefficientBlock::boundBits(std::span<const int64_t> values, int64_t top)
{
    // Every count but that of the largest value is at most top / v; the largest one is then
    // settled by the rest.
    std::vector<int64_t> kept = valuesUpTo(values, top);
    if (kept.size() < 2)
        return 1;
    std::sort(kept.begin(), kept.end());
    // Also at most the volume of the simplex that holds the unit cubes of those counts:
    // (top + their values' sum)^n / (n! * their product).
    long double product = 0;
    long double simplex = 0;
    long double sum = 0;
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
        const auto v = static_cast<long double>(kept[i]);
        product += std::log2(static_cast<long double>(top / kept[i]) + 1);
        simplex -= std::log2(v) + std::log2(static_cast<long double>(i + 1));
        sum += v;
    }
    simplex += static_cast<long double>(kept.size() - 1) * std::log2(static_cast<long double>(top) + sum);
    return static_cast<int>(std::ceil(std::min(product, simplex))) + 2;
}

uint64_t CoefficientBlock::footprintBytes(std::span<const int64_t> values, int64_t top, uint64_t width)
{
    const std::vector<int64_t> kept = valuesUpTo(values, top);
    const auto total = static_cast<uint64_t>(sumOf(kept));
    const uint64_t limbs = std::min(kMaxLimbs, static_cast<size_t>(boundBits(values, top)) / 64 + 1);
    return (std::max(width, total) + total) * limbs * sizeof(uint64_t);
}

CoefficientBlock CoefficientBlock::compute(std::span<const int64_t> values, int64_t top, size_t width)
{
    CoefficientBlock block;
    const std::vector<int64_t> kept = valuesUpTo(values, top);
    const auto total = static_cast<size_t>(sumOf(kept));
    block.top_ = top;
    block.width_ = std::max({width, total, size_t{1}});
    block.limbs_ = std::min(kMaxLimbs, static_cast<size_t>(boundBits(values, top)) / 64 + 1);
    if (top < 0) {
        block.data_.assign(block.width_ * block.limbs_, 0);
        return block;
    }
    // Left uninitialised: the passes clear it stretch by stretch, and only the block is kept.
    const std::unique_ptr<uint64_t[]> z(new uint64_t[(block.width_ + total) * block.limbs_]);
    dispatch(block.limbs_, std::make_index_sequence<kMaxLimbs>(), kept, top, block.width_, z.get());
    block.data_.reserve(block.width_ * block.limbs_);
    KeepAlive::inStretches(0, block.width_, block.limbs_, [&block, &z](size_t from, size_t to) {
        block.data_.insert(block.data_.end(), z.get() + from * block.limbs_, z.get() + to * block.limbs_);
    });
    return block;
}

CoefficientBlock CoefficientBlock::everyUpTo(std::span<const int64_t> values, int64_t top)
{
    CoefficientBlock block;
    block.top_ = top;
    block.width_ = static_cast<size_t>(std::max<int64_t>(top, 0)) + 1;
    std::vector<uint64_t> &a = block.data_;
    a.assign(block.width_, 0);
    if (top < 0)
        return block;
    // a(r) lies at a[top - r]; a(0) = 1.
    a.back() = 1;
    for (const int64_t v : valuesUpTo(values, top)) {
        const auto step = static_cast<size_t>(v);
        // a(r) += a(r - v) for r from v up, in runs of at most v remainders, which never read
        // what they write.
        KeepAlive::inStretches(step, a.size(), 1, [&a, step](size_t from, size_t to) {
            while (from < to) {
                const size_t end = std::min(to, from + step);
                const size_t n = end - from;
                uint64_t *__restrict out = a.data() + (a.size() - end);
                const uint64_t *__restrict in = out + step;
                for (size_t i = 0; i < n; ++i)
                    out[i] += in[i];
                from = end;
            }
        });
    }
    return block;
}

void CoefficientBlock::addTo(std::vector<uint64_t> &sum, int64_t index, bool subtract) const
{
    if (index < 0)
        return;
    const uint64_t *element = data_.data() + static_cast<size_t>(top_ - index) * limbs_;
    unsigned char carry = 0;
    for (size_t k = 0; k < limbs_; ++k)
        carry = subtract ? subWithBorrow(carry, sum[k], element[k], sum[k])
                         : addWithCarry(carry, sum[k], element[k], sum[k]);
}

WideCount countFromLimbs(const std::vector<uint64_t> &limbs)
{
    WideCount count;
    for (size_t k = limbs.size(); k-- > 0;) {
        count.multiplyAdd(uint64_t{1} << 32, 0);
        count.multiplyAdd(uint64_t{1} << 32, 0);
        count += WideCount(limbs[k]);
    }
    return count;
}

} // namespace kgh
