// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "coefficient_block.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "helper_thread.h"
#include "transposed_halving.h"

namespace kgh {

using namespace halving;

namespace {

// Below this many coefficients a second thread costs more than it saves.
constexpr size_t kEveryUpToSharedFrom = size_t{1} << 22;

} // namespace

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
    const std::vector<int64_t> passes = valuesUpTo(values, top);
    const size_t size = a.size();
    // One pass a value: a(r) += a(r - v) for r from v up. The passes alternate between this
    // thread and a helper, each one close behind the one before it (which has just brought those
    // remainders into the cache): pass p writes only remainders below where pass p - 1 stands
    // less that pass's value, since pass p - 1 still reads its own results that far behind it.
    // done[p]: the remainders below it are final for pass p.
    std::vector<std::atomic<size_t>> done(passes.size());
    for (std::atomic<size_t> &d : done)
        d.store(0, std::memory_order_relaxed);
    HelperThread helper;
    const auto run = [&](size_t first, size_t every, bool reporting) {
        for (size_t pass = first; pass < passes.size(); pass += every) {
            const auto step = static_cast<size_t>(passes[pass]);
            for (size_t begin = 0; begin < size; begin += KeepAlive::kStretch) {
                const size_t end = std::min(size, begin + KeepAlive::kStretch);
                if (pass > 0) {
                    const size_t needed = std::min(size, end + static_cast<size_t>(passes[pass - 1]));
                    while (done[pass - 1].load(std::memory_order_acquire) < needed) {
                        if (!reporting && helper.stopRequested().load(std::memory_order_relaxed))
                            return;
                        std::this_thread::yield();
                        if (reporting)
                            KeepAlive::work(KeepAlive::kStretch / 8);
                    }
                }
                // In runs of at most v remainders, which never read what they write.
                for (size_t from = std::max(begin, step); from < end;) {
                    const size_t to = std::min(end, from + step);
                    uint64_t *__restrict out = a.data() + (size - to);
                    const uint64_t *__restrict in = out + step;
                    for (size_t i = 0; i < to - from; ++i)
                        out[i] += in[i];
                    from = to;
                }
                done[pass].store(end, std::memory_order_release);
                if (reporting)
                    KeepAlive::work(end - begin);
                else if (helper.stopRequested().load(std::memory_order_relaxed))
                    return;
            }
        }
    };
    const bool shared = passes.size() >= 2 && size >= kEveryUpToSharedFrom &&
                        std::thread::hardware_concurrency() >= 2 && helper.start([&run] { run(1, 2, false); });
    run(0, shared ? 2 : 1, true);
    helper.join();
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
