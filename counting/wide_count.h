// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>

#include "int128.h"

namespace kgh {

// An unsigned count of 384 bits: wide enough for the number of ways of any amount and
// values a run can be given (at most about 2^341 leaves), so a total is never wrapped.
class WideCount {
public:
    constexpr WideCount() = default;
    constexpr WideCount(UInt128 value) // NOLINT(google-explicit-constructor)
        : limbs_{static_cast<uint64_t>(value), static_cast<uint64_t>(value >> 64)}
    {
    }

    WideCount &operator+=(const WideCount &other);
    // Wraps around below zero; callers subtract only what is known to be smaller.
    WideCount &operator-=(const WideCount &other);
    void increment()
    {
        for (auto &limb : limbs_)
            if (++limb != 0)
                break;
    }

    bool isZero() const { return *this == WideCount(); }
    bool lessThan(uint64_t bound) const;
    // The low 64 bits; exact when lessThan(2^64 - 1) holds.
    uint64_t low() const { return limbs_[0]; }

    uint32_t remainder(uint32_t divisor) const;
    uint64_t remainder64(uint64_t divisor) const;
    // this = this * factor + addend, wrapping around at 2^384.
    void multiplyAdd(uint64_t factor, uint64_t addend);
    // this += a * b, wrapping around at 2^384.
    void addProduct(const WideCount &a, const WideCount &b);
    WideCount quotient(uint32_t divisor) const;
    std::string toDecimal() const;

    friend bool operator==(const WideCount &, const WideCount &) = default;
    friend std::strong_ordering operator<=>(const WideCount &a, const WideCount &b);

private:
    // Divides in place by a non-zero divisor and returns the remainder.
    uint32_t divideInPlace(uint32_t divisor);

    std::array<uint64_t, 6> limbs_{}; // least significant first
};

} // namespace kgh
