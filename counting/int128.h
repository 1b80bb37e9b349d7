// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

// 128-bit integers and 64-bit limb carries for the engine. UInt128 and Int128 are the
// compiler's own types where it has them (x86-64, arm64, s390x with GCC or Clang); elsewhere
// (i686, 32-bit MinGW) they are Portable128, two 64-bit halves with the same operators and
// the same wrap-around. Defining KGH_PORTABLE_INT128 takes Portable128 everywhere, so its
// path can be tested on a 64-bit machine as well.

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

#if defined(__x86_64__) && !defined(KGH_PORTABLE_INT128)
#include <immintrin.h>
#endif

namespace kgh {

// The product of two 64-bit numbers as its high and low halves.
struct Product64 {
    uint64_t high;
    uint64_t low;
};

constexpr Product64 portableMultiplyFull(uint64_t a, uint64_t b)
{
    const uint64_t aLow = a & 0xffffffffU, aHigh = a >> 32;
    const uint64_t bLow = b & 0xffffffffU, bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow;
    const uint64_t highLow = aHigh * bLow;
    const uint64_t lowHigh = aLow * bHigh;
    const uint64_t highHigh = aHigh * bHigh;
    // Each partial product is below 2^64 - 2^33 + 1, so the middle sum cannot overflow.
    const uint64_t middle = (lowLow >> 32) + (highLow & 0xffffffffU) + lowHigh;
    return {highHigh + (highLow >> 32) + (middle >> 32), (middle << 32) | (lowLow & 0xffffffffU)};
}

// A 128-bit integer in two's complement, wrapping around at 2^128 like unsigned __int128;
// Signed makes division, remainder, right shift and ordering those of __int128. As with the
// built-in types, dividing by zero, shifting by 128 or more and the signed overflow of
// minimum / -1 are the caller's to rule out.
template <bool Signed>
class Portable128 {
public:
    constexpr Portable128() = default;
    // Every integer converts, sign-extended when its type is signed, as to __int128.
    template <std::integral T>
    constexpr Portable128(T value) // NOLINT(google-explicit-constructor)
        : high_(std::is_signed_v<T> && value < 0 ? ~uint64_t{0} : 0), low_(static_cast<uint64_t>(value))
    {
    }
    constexpr Portable128(uint64_t high, uint64_t low) : high_(high), low_(low) {}
    // Between signed and unsigned the bits stay, as with the built-in types.
    template <bool OtherSigned>
    requires(OtherSigned != Signed) constexpr explicit Portable128(Portable128<OtherSigned> other)
        : high_(other.high()), low_(other.low())
    {
    }

    constexpr uint64_t high() const { return high_; }
    constexpr uint64_t low() const { return low_; }

    template <std::integral T>
    constexpr explicit operator T() const
    {
        if constexpr (std::is_same_v<T, bool>)
            return (high_ | low_) != 0;
        else
            return static_cast<T>(low_);
    }

    constexpr Portable128 operator~() const { return {~high_, ~low_}; }
    constexpr Portable128 operator-() const { return Portable128() - *this; }
    constexpr Portable128 operator+() const { return *this; }

    friend constexpr Portable128 operator+(Portable128 a, Portable128 b)
    {
        const uint64_t low = a.low_ + b.low_;
        return {a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low};
    }
    friend constexpr Portable128 operator-(Portable128 a, Portable128 b)
    {
        return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_};
    }
    friend constexpr Portable128 operator*(Portable128 a, Portable128 b)
    {
        const Product64 low = portableMultiplyFull(a.low_, b.low_);
        return {low.high + a.high_ * b.low_ + a.low_ * b.high_, low.low};
    }
    friend constexpr Portable128 operator/(Portable128 a, Portable128 b) { return divide(a, b).quotient; }
    friend constexpr Portable128 operator%(Portable128 a, Portable128 b) { return divide(a, b).remainder; }
    friend constexpr Portable128 operator&(Portable128 a, Portable128 b)
    {
        return {a.high_ & b.high_, a.low_ & b.low_};
    }
    friend constexpr Portable128 operator|(Portable128 a, Portable128 b)
    {
        return {a.high_ | b.high_, a.low_ | b.low_};
    }
    friend constexpr Portable128 operator^(Portable128 a, Portable128 b)
    {
        return {a.high_ ^ b.high_, a.low_ ^ b.low_};
    }

    friend constexpr Portable128 operator<<(Portable128 a, int shift)
    {
        if (shift == 0)
            return a;
        if (shift >= 64)
            return {a.low_ << (shift - 64), 0};
        return {(a.high_ << shift) | (a.low_ >> (64 - shift)), a.low_ << shift};
    }
    friend constexpr Portable128 operator>>(Portable128 a, int shift)
    {
        // Signed shifts bring in copies of the sign bit, as __int128's do.
        const uint64_t fill = Signed && a.isNegative() ? ~uint64_t{0} : 0;
        if (shift == 0)
            return a;
        if (shift >= 64)
            return {fill, shift == 64 ? a.high_ : (a.high_ >> (shift - 64)) | (fill << (128 - shift))};
        return {(a.high_ >> shift) | (fill << (64 - shift)), (a.low_ >> shift) | (a.high_ << (64 - shift))};
    }

    friend constexpr bool operator==(Portable128 a, Portable128 b) = default;
    friend constexpr std::strong_ordering operator<=>(Portable128 a, Portable128 b)
    {
        if (a.high_ != b.high_) {
            if constexpr (Signed)
                return static_cast<int64_t>(a.high_) <=> static_cast<int64_t>(b.high_);
            else
                return a.high_ <=> b.high_;
        }
        return a.low_ <=> b.low_;
    }

    constexpr Portable128 &operator+=(Portable128 other) { return *this = *this + other; }
    constexpr Portable128 &operator-=(Portable128 other) { return *this = *this - other; }
    constexpr Portable128 &operator*=(Portable128 other) { return *this = *this * other; }
    constexpr Portable128 &operator/=(Portable128 other) { return *this = *this / other; }
    constexpr Portable128 &operator%=(Portable128 other) { return *this = *this % other; }
    constexpr Portable128 &operator&=(Portable128 other) { return *this = *this & other; }
    constexpr Portable128 &operator|=(Portable128 other) { return *this = *this | other; }
    constexpr Portable128 &operator^=(Portable128 other) { return *this = *this ^ other; }
    constexpr Portable128 &operator<<=(int shift) { return *this = *this << shift; }
    constexpr Portable128 &operator>>=(int shift) { return *this = *this >> shift; }
    constexpr Portable128 &operator++() { return *this += 1; }
    constexpr Portable128 &operator--() { return *this -= 1; }
    constexpr Portable128 operator++(int) { return std::exchange(*this, *this + 1); }
    constexpr Portable128 operator--(int) { return std::exchange(*this, *this - 1); }

private:
    template <bool>
    friend class Portable128;

    struct Division {
        Portable128 quotient;
        Portable128 remainder;
    };

    constexpr bool isNegative() const { return Signed && static_cast<int64_t>(high_) < 0; }

    // Truncating division, as C++ divides: the remainder takes the dividend's sign.
    static constexpr Division divide(Portable128 a, Portable128 b)
    {
        using Unsigned = Portable128<false>;
        const bool negativeA = a.isNegative();
        const bool negativeB = b.isNegative();
        const auto d = Unsigned::divideMagnitudes(Unsigned(negativeA ? -a : a), Unsigned(negativeB ? -b : b));
        const Portable128 quotient(d.quotient);
        const Portable128 remainder(d.remainder);
        return {negativeA != negativeB ? -quotient : quotient, negativeA ? -remainder : remainder};
    }

    static constexpr Division divideMagnitudes(Portable128 a, Portable128 b)
    {
        if (a.high_ == 0 && b.high_ == 0)
            return {Portable128(a.low_ / b.low_), Portable128(a.low_ % b.low_)};
        if (b.high_ == 0 && b.low_ <= 0xffffffffU) {
            // Schoolbook division by a 32-bit divisor, one 32-bit digit at a time.
            const uint64_t divisor = b.low_;
            uint64_t rest = 0;
            uint64_t digits[4] = {a.high_ >> 32, a.high_ & 0xffffffffU, a.low_ >> 32, a.low_ & 0xffffffffU};
            for (uint64_t &digit : digits) {
                const uint64_t part = (rest << 32) | digit;
                digit = part / divisor;
                rest = part % divisor;
            }
            return {Portable128((digits[0] << 32) | digits[1], (digits[2] << 32) | digits[3]), Portable128(rest)};
        }
        if (a < b)
            return {Portable128(), a};
        // Shift and subtract, from the divisor aligned under the dividend's top bit.
        const int shift = leadingZeros(b) - leadingZeros(a);
        Portable128 divisor = b << shift;
        Portable128 quotient;
        for (int i = 0; i <= shift; ++i) {
            quotient = quotient << 1;
            if (a >= divisor) {
                a = a - divisor;
                quotient.low_ |= 1;
            }
            divisor = divisor >> 1;
        }
        return {quotient, a};
    }

    static constexpr int leadingZeros(Portable128 x)
    {
        return x.high_ != 0 ? std::countl_zero(x.high_) : 64 + std::countl_zero(x.low_);
    }

    uint64_t high_ = 0;
    uint64_t low_ = 0;
};

#if defined(__SIZEOF_INT128__) && !defined(KGH_PORTABLE_INT128)
// The compiler's own: the pedantic warning about the extension is the only thing to silence.
__extension__ using UInt128 = unsigned __int128;
__extension__ using Int128 = __int128;
#else
using UInt128 = Portable128<false>;
using Int128 = Portable128<true>;
#endif

// a + b + carry (0 or 1) into sum; returns the carry out (0 or 1).
constexpr unsigned char portableAddWithCarry(unsigned char carry, uint64_t a, uint64_t b, uint64_t &sum)
{
    const uint64_t partial = a + b;
    sum = partial + carry;
    return static_cast<unsigned char>((partial < a ? 1 : 0) | (sum < partial ? 1 : 0));
}

// a - b - borrow (0 or 1) into difference; returns the borrow out (0 or 1).
constexpr unsigned char portableSubWithBorrow(unsigned char borrow, uint64_t a, uint64_t b, uint64_t &difference)
{
    const uint64_t partial = a - b;
    difference = partial - borrow;
    return static_cast<unsigned char>((a < b ? 1 : 0) | (partial < borrow ? 1 : 0));
}

// The series' inner loops add long runs of limbs: on x86-64 the intrinsics make one chain of
// adc (or sbb) instructions of them, which the compilers do not reliably find on their own.
inline unsigned char addWithCarry(unsigned char carry, uint64_t a, uint64_t b, uint64_t &sum)
{
#if defined(__x86_64__) && !defined(KGH_PORTABLE_INT128)
    unsigned long long out;
    carry = _addcarry_u64(carry, a, b, &out);
    sum = out;
    return carry;
#else
    return portableAddWithCarry(carry, a, b, sum);
#endif
}

inline unsigned char subWithBorrow(unsigned char borrow, uint64_t a, uint64_t b, uint64_t &difference)
{
#if defined(__x86_64__) && !defined(KGH_PORTABLE_INT128)
    unsigned long long out;
    borrow = _subborrow_u64(borrow, a, b, &out);
    difference = out;
    return borrow;
#else
    return portableSubWithBorrow(borrow, a, b, difference);
#endif
}

} // namespace kgh
