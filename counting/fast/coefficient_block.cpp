// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "coefficient_block.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "int128.h"

#include "keep_alive.h"

namespace kgh {
namespace {

constexpr size_t kMaxLimbs = 6;

std::vector<int64_t> valuesUpTo(std::span<const int64_t> values, int64_t top)
{
    std::vector<int64_t> kept;
    for (const int64_t v : values)
        if (v > 0 && v <= top)
            kept.push_back(v);
    return kept;
}

int64_t sumOf(const std::vector<int64_t> &values)
{
    int64_t sum = 0;
    for (const int64_t v : values)
        sum += v;
    return sum;
}

// Long passes report their work in slices, so that the run's looks at the clock (where it may
// let events through at a progress point it knows it will reach) never wait for a whole pass.
constexpr size_t kSlice = size_t{1} << 15;

template <class Body>
void inSlices(size_t begin, size_t end, size_t limbs, Body body)
{
    while (begin < end) {
        const size_t stop = end - begin > kSlice ? begin + kSlice : end;
        body(begin, stop);
        KeepAlive::work((stop - begin) * limbs);
        begin = stop;
    }
}

template <size_t L>
inline void addElement(uint64_t *to, const uint64_t *from)
{
    if constexpr (L == 1) {
        to[0] += from[0];
    } else {
        unsigned char carry = 0;
        for (size_t k = 0; k < L; ++k)
            carry = addWithCarry(carry, to[k], from[k], to[k]);
    }
}

// The coefficients a(top - j), j < width, into z[0 .. width) (elements of L limbs); z holds
// width + the sum of the values elements.
template <size_t L>
void transposedHalving(const std::vector<int64_t> &values, int64_t top, size_t width, uint64_t *z)
{
    const auto total = static_cast<size_t>(sumOf(values));
    const size_t size = width + total;
    std::vector<uint8_t> bits;
    auto rest = static_cast<uint64_t>(top);
    while (rest >= width) {
        bits.push_back(static_cast<uint8_t>(rest & 1));
        rest >>= 1;
    }
    // The series of 1 / prod(1 - x^v) up to the last remainder, by division passes, then
    // reversed: u_j = g(rest - j).
    inSlices(0, size, L, [z](size_t from, size_t to) { std::fill(z + from * L, z + to * L, uint64_t{0}); });
    z[0] = 1;
    for (const int64_t v : values) {
        const auto step = static_cast<size_t>(v);
        inSlices(step, rest + 1, L, [z, step](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i)
                addElement<L>(z + i * L, z + (i - step) * L);
        });
    }
    inSlices(0, static_cast<size_t>(rest + 1) / 2, L, [z, rest](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const size_t j = static_cast<size_t>(rest) - i;
            std::swap_ranges(z + i * L, z + (i + 1) * L, z + j * L);
        }
    });

    // Each halving, backwards: spread the vector onto one parity (the transposed extraction),
    // then one transposed multiplication pass per value, each shortening it by the value.
    for (size_t h = bits.size(); h-- > 0;) {
        const size_t parity = bits[h];
        for (size_t high = width; high > 0;) {
            const size_t low = high > kSlice ? high - kSlice : 0;
            for (size_t j = high; j-- > low;) {
                uint64_t element[L];
                for (size_t k = 0; k < L; ++k)
                    element[k] = z[j * L + k];
                const size_t to = 2 * j + parity;
                const size_t other = 2 * j + 1 - parity;
                if (other < size)
                    for (size_t k = 0; k < L; ++k)
                        z[other * L + k] = 0;
                if (to < size)
                    for (size_t k = 0; k < L; ++k)
                        z[to * L + k] = element[k];
            }
            KeepAlive::work((high - low) * L);
            high = low;
        }
        size_t length = size;
        for (const int64_t v : values) {
            const auto step = static_cast<size_t>(v);
            length -= step;
            inSlices(0, length, L, [z, step](size_t from, size_t to) {
                for (size_t i = from; i < to; ++i)
                    addElement<L>(z + i * L, z + (i + step) * L);
            });
        }
    }
}

template <size_t... Ls>
void dispatch(size_t limbs, std::index_sequence<Ls...>, const std::vector<int64_t> &values, int64_t top, size_t width,
              uint64_t *z)
{
    ((limbs == Ls + 1 ? transposedHalving<Ls + 1>(values, top, width, z) : void()), ...);
}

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
    // Left uninitialised: the passes clear it slice by slice, and only the block is kept.
    const std::unique_ptr<uint64_t[]> z(new uint64_t[(block.width_ + total) * block.limbs_]);
    dispatch(block.limbs_, std::make_index_sequence<kMaxLimbs>(), kept, top, block.width_, z.get());
    block.data_.reserve(block.width_ * block.limbs_);
    inSlices(0, block.width_, block.limbs_, [&block, &z](size_t from, size_t to) {
        block.data_.insert(block.data_.end(), z.get() + from * block.limbs_, z.get() + to * block.limbs_);
    });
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
