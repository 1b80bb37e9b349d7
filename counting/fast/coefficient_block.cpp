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
#include "uninitialised_array.h"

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

namespace {

// The loops' recurrence for every coefficient up to size - 1, a(r) at a[size - 1 - r]: the first
// value's pass writes the ones of its multiples, every later one adds a(r - v) to a(r), for r
// from v up. The passes alternate between this thread and a helper, each one close behind the one
// before it (which has just brought those remainders into the cache): pass p writes only
// remainders below where pass p - 1 stands less that pass's value, since pass p - 1 still reads
// its own results that far behind it. In words narrower than 64 bits a sum that wraps around
// ends the passes: false (every count only grows from pass to pass, so the first sum that wraps
// is the first count beyond the word). progress[p]: the remainders below it are final for pass p,
// where the passes begin and where they stood when they ended (also by a throw out of
// KeepAlive::work: a later call goes on from there).
template <typename T>
bool everyUpToPasses(const std::vector<int64_t> &passes, T *a, size_t size, std::vector<size_t> &progress)
{
    std::vector<std::atomic<size_t>> done(passes.size());
    for (size_t p = 0; p < passes.size(); ++p)
        done[p].store(progress[p], std::memory_order_relaxed);
    // Left once the helper has been joined (it is destroyed first).
    struct Kept {
        std::vector<std::atomic<size_t>> &done;
        std::vector<size_t> &progress;
        ~Kept()
        {
            for (size_t p = 0; p < done.size(); ++p)
                progress[p] = done[p].load(std::memory_order_relaxed);
        }
    } kept{done, progress};
    std::atomic<bool> wrapped{false};
    HelperThread helper;
    const auto ended = [&](bool reporting) {
        return wrapped.load(std::memory_order_relaxed) ||
               (!reporting && helper.stopRequested().load(std::memory_order_relaxed));
    };
    // One stretch of a pass, where the pass before it lets it: false where it does not yet.
    const auto advance = [&](size_t pass) {
        const size_t begin = done[pass].load(std::memory_order_relaxed);
        const size_t end = std::min(size, begin + KeepAlive::kStretch);
        const auto step = static_cast<size_t>(passes[pass]);
        if (pass == 0) {
            std::fill(a + (size - end), a + (size - begin), T{0});
            for (size_t r = (begin + step - 1) / step * step; r < end; r += step)
                a[size - 1 - r] = 1;
        } else {
            const size_t needed = std::min(size, end + static_cast<size_t>(passes[pass - 1]));
            if (done[pass - 1].load(std::memory_order_acquire) < needed)
                return false;
            // In runs of at most v remainders, which never read what they write.
            T carried = 0;
            for (size_t from = std::max(begin, step); from < end;) {
                const size_t to = std::min(end, from + step);
                T *__restrict out = a + (size - to);
                const T *__restrict in = out + step;
                for (size_t i = 0; i < to - from; ++i) {
                    const T sum = static_cast<T>(out[i] + in[i]);
                    if constexpr (sizeof(T) < sizeof(uint64_t))
                        carried |= static_cast<T>(sum < in[i]);
                    out[i] = sum;
                }
                from = to;
            }
            if (carried != 0)
                wrapped.store(true, std::memory_order_relaxed);
        }
        done[pass].store(end, std::memory_order_release);
        return true;
    };
    const auto run = [&](size_t first, size_t every, bool reporting) {
        for (size_t pass = first; pass < passes.size(); pass += every) {
            while (done[pass].load(std::memory_order_relaxed) < size) {
                const bool moved = advance(pass);
                if (ended(reporting))
                    return;
                if (reporting)
                    KeepAlive::work(moved ? KeepAlive::kStretch : KeepAlive::kStretch / 8);
                if (!moved)
                    std::this_thread::yield();
            }
        }
    };
    const bool shared = passes.size() >= 2 && size >= kEveryUpToSharedFrom &&
                        std::thread::hardware_concurrency() >= 2 && helper.start([&run] { run(1, 2, false); });
    run(0, shared ? 2 : 1, true);
    helper.join();
    return !wrapped.load(std::memory_order_relaxed);
}

} // namespace

CoefficientBlock CoefficientBlock::everyUpTo(std::span<const int64_t> values, int64_t top, bool narrow)
{
    CoefficientBlock block;
    block.top_ = top;
    block.width_ = static_cast<size_t>(std::max<int64_t>(top, 0)) + 1;
    if (top >= 0)
        block.passes_ = valuesUpTo(values, top);
    block.passDone_.assign(block.passes_.size(), 0);
    if (narrow) {
        // Left uninitialised where the first pass writes every element.
        block.narrow_ = uninitialisedArray<uint32_t>(block.width_);
        if (block.passes_.empty())
            std::fill(block.narrow_.get(), block.narrow_.get() + block.width_, 0);
    } else {
        block.data_.assign(block.width_, 0);
    }
    // Without a value up to top only a(0) = 1 is not 0.
    if (top >= 0 && block.passes_.empty()) {
        if (narrow)
            block.narrow_[block.width_ - 1] = 1;
        else
            block.data_.back() = 1;
    }
    return block;
}

bool CoefficientBlock::finishPasses()
{
    if (complete())
        return true;
    const bool fits = narrow_ ? everyUpToPasses(passes_, narrow_.get(), width_, passDone_)
                              : everyUpToPasses(passes_, data_.data(), width_, passDone_);
    if (fits)
        passDone_.assign(passes_.size(), width_);
    return fits;
}

double CoefficientBlock::passesLeft() const
{
    if (passes_.empty() || complete())
        return 0;
    double left = 0;
    for (const size_t done : passDone_)
        left += static_cast<double>(width_ - done);
    return left / (static_cast<double>(width_) * static_cast<double>(passes_.size()));
}

bool CoefficientBlock::complete() const
{
    return std::all_of(passDone_.begin(), passDone_.end(), [this](size_t done) { return done == width_; });
}

void CoefficientBlock::addTo(std::vector<uint64_t> &sum, int64_t index, bool subtract) const
{
    if (index < 0)
        return;
    if (narrow_) {
        const uint64_t element = narrow_[static_cast<size_t>(top_ - index)];
        sum[0] = subtract ? sum[0] - element : sum[0] + element;
        return;
    }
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
