// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The counts of ways the fast run adds without visiting, for random values (positive, slot 1
// negative, all negative, or signs mixed at random) and amounts up to 100000, against the
// table of ways over the remainders, level by level.
//
// Input: a byte of flags, with mixed signs two bytes that give each slot above 1 its sign,
// twelve values of two bytes (three with large bars), the amount in three bytes, the slot,
// then one byte for each further remainder to ask (counted down from the amount).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "subtree_counts.h"

namespace {

constexpr int64_t kMaxAmount = 100000;

class Reader {
public:
    Reader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    uint64_t take(int bytes)
    {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | (at_ < size_ ? data_[at_++] : 0);
        return value;
    }
    bool done() const { return at_ >= size_; }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reader input(data, size);
    const auto flags = static_cast<unsigned>(input.take(1));
    const bool seriesOnly = (flags & 1) != 0;
    const bool allNegative = (flags & 2) != 0;
    const bool firstNegative = (flags & 4) != 0;
    static constexpr uint64_t kLargest[] = {12, 300, 5000, 65535};
    // Mixed signs: values of the other sign than the amount are bars; large ones reach
    // beyond the amount, where they pass every remainder.
    const bool mixedSigns = (flags & 32) != 0;
    const bool largeValues = (flags & 64) != 0;
    const bool negativeAmount = (flags & 128) != 0;
    const uint64_t largest = largeValues ? 2 * kMaxAmount : kLargest[(flags >> 3) & 3];
    const auto signs = static_cast<unsigned>(mixedSigns ? input.take(2) : 0);

    std::array<int64_t, 12> sizes{};
    for (int64_t &v : sizes)
        v = 1 + static_cast<int64_t>(input.take(largeValues ? 3 : 2) % largest);
    const auto amount = static_cast<int64_t>(input.take(3) % (kMaxAmount + 1));
    const int slot = 1 + static_cast<int>(input.take(1) % 12);

    // The remainders' sign: that of the amount.
    const int64_t sign = mixedSigns ? (negativeAmount ? -1 : 1) : (allNegative ? -1 : 1);
    std::array<int32_t, 12> values{};
    std::array<bool, 12> bars{};
    for (size_t i = 0; i < 12; ++i) {
        if (i == 0)
            values[i] = static_cast<int32_t>(sizes[i] * (firstNegative ? -1 : 1));
        else if (mixedSigns)
            values[i] = static_cast<int32_t>(sizes[i] * ((signs >> i & 1) != 0 ? -1 : 1));
        else
            values[i] = static_cast<int32_t>(sizes[i] * sign);
        bars[i] = i > 0 && values[i] * sign < 0;
    }
    const auto counts = kgh::SubtreeCounts::build(values, static_cast<int32_t>(sign * amount), seriesOnly);
    if (counts->levels() != 12)
        std::abort();

    // Slot 1 takes the multiples of its size; a value of the remainders' sign adds the ways of
    // r - v to those of r, a bar ends every remainder from its size up.
    std::vector<kgh::WideCount> table(static_cast<size_t>(amount) + 1);
    for (size_t r = 0; r < table.size(); r += static_cast<size_t>(sizes[0]))
        table[r] = kgh::WideCount(1);
    bool mixed = false;
    for (size_t i = 1; i < static_cast<size_t>(slot); ++i) {
        const auto size = static_cast<size_t>(sizes[i]);
        if (bars[i]) {
            for (size_t r = size; r < table.size(); ++r)
                table[r] = kgh::WideCount();
            continue;
        }
        for (size_t r = size; r < table.size(); ++r)
            table[r] += table[r - size];
    }
    for (size_t i = 2; i < 12; ++i)
        mixed = mixed || bars[i] != bars[1];
    // Where the signs are mixed, a remainder of a bar's size or more cannot reach the levels
    // below it, and need not be counted there.
    int64_t reachable = amount;
    for (auto i = static_cast<size_t>(slot); mixed && i < 12; ++i)
        if (bars[i])
            reachable = std::min(reachable, sizes[i] - 1);

    // With one sign the whole count does not depend on the order of slots 2..12.
    if (slot == 12 && !mixedSigns) {
        std::array<int32_t, 12> reordered = values;
        for (size_t i = 11; i > 1; --i)
            std::swap(reordered[i], reordered[1 + input.take(1) % i]);
        kgh::WideCount inOrder;
        kgh::WideCount other;
        const bool counted = counts->ways(12, static_cast<int32_t>(sign * amount), inOrder);
        const bool otherCounted = kgh::SubtreeCounts::build(reordered, static_cast<int32_t>(sign * amount), seriesOnly)
                                      ->ways(12, static_cast<int32_t>(sign * amount), other);
        if (counted != otherCounted || inOrder != other) {
            std::fprintf(stderr, "whole count %s, reordered %s\n", counted ? inOrder.toDecimal().c_str() : "none",
                         otherCounted ? other.toDecimal().c_str() : "none");
            std::abort();
        }
    }

    int64_t remainder = amount;
    do {
        kgh::WideCount found;
        const bool counted = counts->ways(slot, static_cast<int32_t>(sign * remainder), found);
        if ((!counted && remainder <= reachable) || (counted && found != table[static_cast<size_t>(remainder)])) {
            std::fprintf(stderr, "slot %d, remainder %lld: %s, table %s\n", slot,
                         static_cast<long long>(sign * remainder), counted ? found.toDecimal().c_str() : "not counted",
                         table[static_cast<size_t>(remainder)].toDecimal().c_str());
            std::abort();
        }
        remainder -= static_cast<int64_t>(input.take(1)) * 97;
    } while (!input.done() && remainder >= 0);
    return 0;
}
