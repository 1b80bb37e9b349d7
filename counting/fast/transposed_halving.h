// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "int128.h"
#include "keep_alive.h"

// The passes that work out coefficients of 1 / prod(1 - x^v) (coefficient_block.h), shared by
// the blocks of coefficients and the single coefficient.
namespace kgh::halving {

inline constexpr size_t kMaxLimbs = 6;

inline std::vector<int64_t> valuesUpTo(std::span<const int64_t> values, int64_t top)
{
    std::vector<int64_t> kept;
    for (const int64_t v : values)
        if (v > 0 && v <= top)
            kept.push_back(v);
    return kept;
}

inline int64_t sumOf(const std::vector<int64_t> &values)
{
    int64_t sum = 0;
    for (const int64_t v : values)
        sum += v;
    return sum;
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

// Arithmetic modulo 2^(64 * L).
template <size_t Limbs>
struct Wrapping {
    using Word = uint64_t;
    static constexpr size_t L = Limbs;
    void add(uint64_t *to, const uint64_t *from) const { addElement<L>(to, from); }
};

// to[2 j + parity] = from[j], to[2 j + 1 - parity] = 0 for j < count, where the two do not
// overlap.
template <typename W>
void spreadApart(W *to, const W *from, size_t count, size_t parity)
{
    if (parity == 0) {
        for (size_t j = 0; j < count; ++j) {
            to[2 * j] = from[j];
            to[2 * j + 1] = 0;
        }
    } else {
        for (size_t j = 0; j < count; ++j) {
            to[2 * j] = 0;
            to[2 * j + 1] = from[j];
        }
    }
}

// Thrown on a helper thread when the computation it works for has ended.
struct Stopped {};

// The coefficients a(top - j), j < width, into z[0 .. width) (elements of Ring::L limbs); z
// holds width + the sum of the values elements, or width alone where it is more than top (then
// no halving is needed). Otherwise the width is at least that sum (each halving's numerator has
// that many coefficients).
template <typename Ring>
void transposedHalving(const Ring &ring, const std::vector<int64_t> &values, int64_t top, size_t width,
                       typename Ring::Word *z, const std::atomic<bool> *stop = nullptr)
{
    using Word = typename Ring::Word;
    constexpr size_t L = Ring::L;
    const auto pass = [stop](uint64_t steps) {
        KeepAlive::work(steps);
        if (stop != nullptr && stop->load(std::memory_order_relaxed))
            throw Stopped{};
    };
    // Every loop over the vector reports its work a stretch at a time, so that the host is kept
    // alive (and a cancel, or the helper's stop, comes through) within one pass, however long.
    const auto stoppableStretches = [&pass](size_t begin, size_t end, uint64_t stepsPerElement, auto &&body) {
        for (size_t from = begin; from < end;) {
            const size_t to = end - from > KeepAlive::kStretch ? from + KeepAlive::kStretch : end;
            body(from, to);
            pass((to - from) * stepsPerElement);
            from = to;
        }
    };
    const size_t size = width + (static_cast<uint64_t>(top) >= width ? static_cast<size_t>(sumOf(values)) : 0);
    std::vector<uint8_t> bits;
    auto rest = static_cast<uint64_t>(top);
    while (rest >= width) {
        bits.push_back(static_cast<uint8_t>(rest & 1));
        rest >>= 1;
    }
    // The series of 1 / prod(1 - x^v) up to the last remainder, by division passes, then
    // reversed: u_j = g(rest - j).
    stoppableStretches(0, size, L, [z](size_t from, size_t to) { std::fill(z + from * L, z + to * L, Word{0}); });
    z[0] = 1;
    for (const int64_t v : values) {
        const auto step = static_cast<size_t>(v);
        stoppableStretches(step, static_cast<size_t>(rest) + 1, L, [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i)
                ring.add(z + i * L, z + (i - step) * L);
        });
    }
    stoppableStretches(0, static_cast<size_t>(rest + 1) / 2, L, [z, rest](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const size_t j = static_cast<size_t>(rest) - i;
            std::swap_ranges(z + i * L, z + (i + 1) * L, z + j * L);
        }
    });

    // Each halving, backwards: spread the vector onto one parity (the transposed extraction),
    // then one transposed multiplication pass per value, each shortening it by the value.
    for (size_t h = bits.size(); h-- > 0;) {
        const size_t parity = bits[h];
        // From the top down, a stretch at a time (each element moves up, onto free places).
        for (size_t high = width; high > 0;) {
            const size_t low = high > KeepAlive::kStretch ? high - KeepAlive::kStretch : 0;
            if (L == 1 && 2 * low >= high && 2 * high <= size) {
                // Apart from where they lie and all inside: a plain loop, in vector registers.
                spreadApart(z + 2 * low, z + low, high - low, parity);
                pass(high - low);
                high = low;
                continue;
            }
            for (size_t j = high; j-- > low;) {
                Word element[L];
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
            pass((high - low) * L);
            high = low;
        }
        // Two values a sweep: z[i] + z[i + a] + z[i + b] + z[i + a + b] is what the two passes
        // leave at i (every term lies above i, still as before), and the passes are bound by
        // memory, which one sweep reads and writes once.
        size_t length = size;
        size_t k = 0;
        for (; k + 1 < values.size(); k += 2) {
            const auto a = static_cast<size_t>(values[k]);
            const auto b = static_cast<size_t>(values[k + 1]);
            length -= a + b;
            stoppableStretches(0, length, 3 * L, [&](size_t from, size_t to) {
                for (size_t i = from; i < to; ++i) {
                    // Summed in registers: stored once.
                    Word element[L];
                    for (size_t k = 0; k < L; ++k)
                        element[k] = z[i * L + k];
                    ring.add(element, z + (i + a) * L);
                    ring.add(element, z + (i + b) * L);
                    ring.add(element, z + (i + a + b) * L);
                    for (size_t k = 0; k < L; ++k)
                        z[i * L + k] = element[k];
                }
            });
        }
        if (k < values.size()) {
            const auto step = static_cast<size_t>(values[k]);
            length -= step;
            stoppableStretches(0, length, L, [&](size_t from, size_t to) {
                for (size_t i = from; i < to; ++i)
                    ring.add(z + i * L, z + (i + step) * L);
            });
        }
    }
}

template <size_t... Ls>
void dispatch(size_t limbs, std::index_sequence<Ls...>, const std::vector<int64_t> &values, int64_t top, size_t width,
              uint64_t *z)
{
    ((limbs == Ls + 1 ? transposedHalving(Wrapping<Ls + 1>{}, values, top, width, z) : void()), ...);
}

} // namespace kgh::halving
