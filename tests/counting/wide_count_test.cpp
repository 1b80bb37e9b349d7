// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The 384-bit count against GMP: every operation on a table of operands from zero to the
// largest count, across the limb boundaries, with results wrapped at 2^384 as the count's are.

#include <gmp.h>
#include <gtest/gtest.h>

#include <compare>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "wide_count.h"

namespace {

using kgh::WideCount;

// Results on the GMP side are reduced modulo 2 to this power, to match a count that drops carries
// out of its top.
constexpr int kBits = 384;

// A GMP integer that frees itself, even when a check fails.
class Big {
public:
    explicit Big(const std::string &decimal) { mpz_init_set_str(value_, decimal.c_str(), 10); }
    Big() { mpz_init(value_); }
    ~Big() { mpz_clear(value_); }
    // A copy would hold the same limb pointer, and both destructors would clear it.
    Big(const Big &) = delete;
    Big &operator=(const Big &) = delete;

    // mpz_t is an array type and cannot be returned, so callers get a pointer that is valid only
    // while this object lives. In a call such as mpz_add(..., Big(a).get(), ...) the temporary
    // lasts until the full expression ends, which is long enough.
    mpz_ptr get() { return value_; }
    mpz_srcptr get() const { return value_; }

    // Reduced to 0 .. 2^384 - 1, then written in decimal.
    std::string wrapped()
    {
        // Rounding towards minus infinity gives a remainder that is never negative, so -1 becomes
        // 2^384 - 1, just as an unsigned count wraps below zero. The stored value is overwritten,
        // so any use of the unreduced number has to come first.
        mpz_fdiv_r_2exp(value_, value_, kBits);
        // Given a null buffer, GMP allocates the text itself, by default with malloc, hence
        // std::free. The return below copies the text before the pointer releases it.
        const std::unique_ptr<char, void (*)(void *)> text(mpz_get_str(nullptr, 10, value_), std::free);
        return text.get();
    }

private:
    mpz_t value_;
};

// Each digit multiplies what has been read by ten and adds itself: "12" gives 0 * 10 + 1 = 1, then
// 1 * 10 + 2 = 12. Characters are not checked, so the text must be decimal digits only.
WideCount fromDecimal(const std::string &decimal)
{
    WideCount count;
    for (char digit : decimal)
        count.multiplyAdd(10, static_cast<uint64_t>(digit - '0'));
    return count;
}

// Row names are the operands themselves, so a failure names its inputs.
// One operand a line, however long: clang-format would split the longest literals.
// clang-format off
const std::vector<std::string> kOperands = {
    "0",
    "1",
    "2",
    "999999999",
    "1000000000",
    "4294967295",
    "18446744073709551615",                                  // 2^64 - 1
    "18446744073709551616",                                  // 2^64
    "18446744073709551617",                                  // 2^64 + 1
    "340282366920938463463374607431768211455",               // 2^128 - 1
    "340282366920938463463374607431768211456",               // 2^128
    "6277101735386680763835789423207666416102355444464034512895", // 2^192 - 1
    "123456789012345678901234567890123456789012345678901234567890123456789",
    "100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
    "19701003098197239606139520050071806902539869635232723333974146702122860885748605305707133127442476267147387704705031",
    "39402006196394479212279040100143613805079739270465446667948293404245721771497210611414266254884915640806627990306815",
};
// clang-format on

TEST(WideCount, ReadsAndWritesDecimalText)
{
    for (const auto &a : kOperands) {
        SCOPED_TRACE(a);
        EXPECT_EQ(fromDecimal(a).toDecimal(), a);
    }
    // Worked out beside the test, so that reading and writing cannot cancel each other's faults.
    WideCount top;
    // Zero minus one borrows through every limb and wraps to 2^384 - 1. The largest count must
    // therefore stay last in the operands, where the next line and the product test look for it.
    top -= WideCount(1);
    EXPECT_EQ(top.toDecimal(), kOperands.back());
    // The shift needs the 128-bit type: 2^64 is one more than a uint64_t can hold.
    const WideCount twoTo64(kgh::UInt128(1) << 64);
    WideCount twoTo128;
    twoTo128.addProduct(twoTo64, twoTo64);
    EXPECT_EQ(twoTo128.toDecimal(), "340282366920938463463374607431768211456");
    EXPECT_EQ(WideCount(1000000000).toDecimal(), "1000000000");
    EXPECT_EQ(WideCount(999999999).toDecimal(), "999999999");
    EXPECT_EQ(WideCount().toDecimal(), "0");
}

TEST(WideCount, AddsSubtractsAndComparesLikeGmp)
{
    // Both orders of each pair are visited, which subtraction and comparison need, and each
    // operand also meets itself, where the difference is zero and the order is equal.
    for (const auto &a : kOperands) {
        for (const auto &b : kOperands) {
            SCOPED_TRACE(a + " and " + b);
            Big sum, difference;
            mpz_add(sum.get(), Big(a).get(), Big(b).get());
            mpz_sub(difference.get(), Big(a).get(), Big(b).get());

            WideCount added = fromDecimal(a);
            added += fromDecimal(b);
            EXPECT_EQ(added.toDecimal(), sum.wrapped());
            WideCount subtracted = fromDecimal(a);
            subtracted -= fromDecimal(b);
            EXPECT_EQ(subtracted.toDecimal(), difference.wrapped());

            // mpz_cmp promises only the sign of its result, not -1 or 1, so the checks below
            // compare signs. The operands are compared as they stand, since all of them lie below
            // 2^384.
            const int expected = mpz_cmp(Big(a).get(), Big(b).get());
            const auto order = fromDecimal(a) <=> fromDecimal(b);
            EXPECT_EQ(order < 0, expected < 0);
            EXPECT_EQ(order == 0, expected == 0);
            // Equality is a separate operator from the three-way comparison and could disagree
            // with it, so it is checked by itself.
            EXPECT_EQ(fromDecimal(a) == fromDecimal(b), expected == 0);
        }
    }
}

TEST(WideCount, AddsProductsLikeGmp)
{
    // The addends are nothing, a full low 64 bits that carries as soon as the product's low part
    // is not zero, and the largest count, to which a product of 1 already gives a wrapped 0.
    const std::string addends[] = {"0", "18446744073709551615", kOperands.back()};
    for (const auto &a : kOperands) {
        for (const auto &b : kOperands) {
            for (const auto &c : addends) {
                SCOPED_TRACE(c + " + " + a + " * " + b);
                Big expected(c);
                // GMP keeps the full sum, which can be nearly 768 bits long, and reduces it only
                // in wrapped(), so bits lost too early in the count would show.
                mpz_addmul(expected.get(), Big(a).get(), Big(b).get());
                WideCount count = fromDecimal(c);
                count.addProduct(fromDecimal(a), fromDecimal(b));
                EXPECT_EQ(count.toDecimal(), expected.wrapped());
            }
        }
    }
}

TEST(WideCount, MultipliesAndAddsLikeGmp)
{
    // The addend follows from the factor as a third of it, rounded down: 10 adds 3, while 0 and 1
    // add nothing. The last factor has all 64 bits set and so gives the largest carries.
    const uint64_t factors[] = {0, 1, 10, 4294967296, 18446744073709551615u};
    for (const auto &a : kOperands) {
        for (const uint64_t factor : factors) {
            SCOPED_TRACE(a + " * " + std::to_string(factor) + " + " + std::to_string(factor / 3));
            Big expected;
            mpz_mul_ui(expected.get(), Big(a).get(), factor);
            mpz_add_ui(expected.get(), expected.get(), factor / 3);
            WideCount count = fromDecimal(a);
            count.multiplyAdd(factor, factor / 3);
            EXPECT_EQ(count.toDecimal(), expected.wrapped());
        }
    }
}

TEST(WideCount, DividesLikeGmp)
{
    const uint32_t divisors[] = {1, 2, 3, 10, 1000000000, 4294967291u, 4294967295u};
    const uint64_t wideDivisors[] = {1, 7, 4294967296, 18446744073709551557u, 18446744073709551615u};
    for (const auto &a : kOperands) {
        for (const uint32_t divisor : divisors) {
            SCOPED_TRACE(a + " / " + std::to_string(divisor));
            Big quotient, remainder;
            // One call yields both results. The operands are not negative, so rounding down is the
            // same as the truncation of unsigned division.
            mpz_fdiv_qr_ui(quotient.get(), remainder.get(), Big(a).get(), divisor);
            EXPECT_EQ(fromDecimal(a).quotient(divisor).toDecimal(), quotient.wrapped());
            // A remainder is smaller than its divisor, so wrapped() leaves it unchanged here and
            // serves only to write it out.
            EXPECT_EQ(std::to_string(fromDecimal(a).remainder(divisor)), remainder.wrapped());
        }
        // Divisors that need more than 32 bits are tried for the remainder only.
        for (const uint64_t divisor : wideDivisors) {
            SCOPED_TRACE(a + " mod " + std::to_string(divisor));
            Big remainder;
            mpz_fdiv_r_ui(remainder.get(), Big(a).get(), divisor);
            EXPECT_EQ(std::to_string(fromDecimal(a).remainder64(divisor)), remainder.wrapped());
        }
    }
}

TEST(WideCount, TellsSmallCountsAndStepsOverLimbs)
{
    // With bound 0 the answer must be false for every operand, zero included.
    const uint64_t bounds[] = {0, 1, 1000000000, 18446744073709551615u};
    for (const auto &a : kOperands) {
        SCOPED_TRACE(a);
        const Big big(a);
        const WideCount count = fromDecimal(a);
        EXPECT_EQ(count.isZero(), mpz_sgn(big.get()) == 0);
        for (const uint64_t bound : bounds)
            EXPECT_EQ(count.lessThan(bound), mpz_cmp_ui(big.get(), bound) < 0) << "bound " << bound;
        // low() is the whole count only if that fits into 64 bits: 2^64 - 1 qualifies, 2^64 needs
        // 65 bits and does not. GMP reports one binary digit for zero, so zero has to be excluded
        // by its sign.
        if (mpz_sizeinbase(big.get(), 2) <= 64 && mpz_sgn(big.get()) != 0) {
            EXPECT_EQ(std::to_string(count.low()), a);
        }

        // Adding one to 2^64 - 1 must carry into the next limb, and adding one to the largest
        // count must give zero.
        Big next;
        mpz_add_ui(next.get(), big.get(), 1);
        WideCount incremented = count;
        incremented.increment();
        EXPECT_EQ(incremented.toDecimal(), next.wrapped());
    }
}

} // namespace
