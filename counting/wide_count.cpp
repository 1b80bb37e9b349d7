// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "wide_count.h"

#include <algorithm>

namespace kgh {

WideCount &WideCount::operator+=(const WideCount &other)
{
    unsigned char carry = 0;
    // The carry moves from the least significant limb upwards; what leaves the top limb is
    // dropped, so a sum wraps at 2^384.
    for (size_t i = 0; i < limbs_.size(); ++i)
        carry = addWithCarry(carry, limbs_[i], other.limbs_[i], limbs_[i]);
    return *this;
}

WideCount &WideCount::operator-=(const WideCount &other)
{
    unsigned char borrow = 0;
    for (size_t i = 0; i < limbs_.size(); ++i)
        borrow = subWithBorrow(borrow, limbs_[i], other.limbs_[i], limbs_[i]);
    return *this;
}

bool WideCount::lessThan(uint64_t bound) const
{
    // A single non-zero limb above the lowest already means at least 2^64, more than any bound can
    // be.
    return std::all_of(limbs_.begin() + 1, limbs_.end(), [](uint64_t limb) { return limb == 0; }) && limbs_[0] < bound;
}

uint32_t WideCount::divideInPlace(uint32_t divisor)
{
    uint64_t rest = 0;
    // Long division from the top limb down. rest stays below the divisor, so each partial quotient
    // fits in 64 bits; the divisor must not be zero.
    for (size_t i = limbs_.size(); i-- > 0;) {
        const UInt128 part = (UInt128(rest) << 64) | limbs_[i];
        limbs_[i] = static_cast<uint64_t>(part / divisor);
        rest = static_cast<uint64_t>(part % divisor);
    }
    return static_cast<uint32_t>(rest);
}

uint64_t WideCount::remainder64(uint64_t divisor) const
{
    UInt128 rest = 0;
    for (size_t i = limbs_.size(); i-- > 0;)
        rest = ((rest << 64) | limbs_[i]) % divisor;
    return static_cast<uint64_t>(rest);
}

void WideCount::multiplyAdd(uint64_t factor, uint64_t addend)
{
    uint64_t carry = addend;
    for (auto &limb : limbs_) {
        // Cannot overflow: (2^64 - 1)^2 + (2^64 - 1) is below 2^128.
        const UInt128 product = UInt128(limb) * factor + carry;
        limb = static_cast<uint64_t>(product);
        carry = static_cast<uint64_t>(product >> 64);
    }
}

// Schoolbook multiplication straight into this count, so neither a nor b may be this object: its
// limbs change while they are still being read.
void WideCount::addProduct(const WideCount &a, const WideCount &b)
{
    for (size_t i = 0; i < limbs_.size(); ++i) {
        if (a.limbs_[i] == 0)
            continue;
        uint64_t carry = 0;
        for (size_t j = 0; i + j < limbs_.size(); ++j) {
            // The largest case, (2^64 - 1)^2 + 2 * (2^64 - 1), is exactly 2^128 - 1 and just fits.
            const UInt128 sum = UInt128(a.limbs_[i]) * b.limbs_[j] + limbs_[i + j] + carry;
            limbs_[i + j] = static_cast<uint64_t>(sum);
            carry = static_cast<uint64_t>(sum >> 64);
        }
    }
}

uint32_t WideCount::remainder(uint32_t divisor) const
{
    WideCount copy = *this;
    return copy.divideInPlace(divisor);
}

WideCount WideCount::quotient(uint32_t divisor) const
{
    WideCount copy = *this;
    copy.divideInPlace(divisor);
    return copy;
}

std::string WideCount::toDecimal() const
{
    constexpr uint32_t kChunk = 1000000000; // nine digits at a time
    WideCount rest = *this;
    std::string digits;
    do {
        uint32_t part = rest.divideInPlace(kChunk);
        const bool last = rest.isZero();
        // Lower chunks keep their leading zeros, the last one drops them, and i == 0 makes zero
        // give "0". 1000000005 yields part 5, written as 5 and eight zeros, then part 1, written
        // as 1; reversed, that reads 1000000005.
        for (int i = 0; i < 9 && (!last || part != 0 || i == 0); ++i) {
            digits += static_cast<char>('0' + part % 10);
            part /= 10;
        }
    } while (!rest.isZero());
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::strong_ordering operator<=>(const WideCount &a, const WideCount &b)
{
    // Limbs are stored least significant first, so the highest one that differs decides.
    for (size_t i = a.limbs_.size(); i-- > 0;)
        if (a.limbs_[i] != b.limbs_[i])
            return a.limbs_[i] <=> b.limbs_[i];
    return std::strong_ordering::equal;
}

} // namespace kgh
