// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The portable 128-bit integers and limb carries, which 32-bit targets count with: division by a
// table of known quotients on every target, and, where the compiler has __int128, every
// operator against it on edge values and random ones.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "int128.h"

namespace {

using kgh::Portable128;
using Unsigned = Portable128<false>;
using Signed = Portable128<true>;

// Bit patterns with the high half first: {1, 0} is 2^64, and in the signed tables {~0ULL, ~0ULL -
// 6} is -7.
struct Parts {
    uint64_t high;
    uint64_t low;
};

// Row names are the operands.
struct DivisionCase {
    const char *name;
    Parts dividend, divisor, quotient, remainder;
};

// Compares the raw halves instead of using the class's own ==, so a mistake in that operator
// cannot hide a wrong result.
template <typename T>
void expectParts(T value, Parts expected, const char *what)
{
    EXPECT_EQ(value.high(), expected.high) << what;
    EXPECT_EQ(value.low(), expected.low) << what;
}

template <typename T>
void checkDivision(const DivisionCase &c)
{
    const T a(c.dividend.high, c.dividend.low);
    const T b(c.divisor.high, c.divisor.low);
    expectParts(a / b, c.quotient, "quotient");
    expectParts(a % b, c.remainder, "remainder");
}

// GoogleTest builds test names from the result, so row names must be unique and hold only letters,
// digits and underscores; hence minus_7 rather than -7.
std::string caseName(const char *name)
{
    return name;
}

// Each path of the division: both halves small, a 32-bit divisor, a larger one, a dividend
// below its divisor.
class UnsignedDivision : public testing::TestWithParam<DivisionCase> {};

TEST_P(UnsignedDivision, GivesTheKnownQuotientAndRemainder)
{
    checkDivision<Unsigned>(GetParam());
}

// In high_divisor, dividing the high halves alone, 0x3000000000 / 0x40, gives 0xc0000000. That
// times the divisor has the low half 0xc0000000, above the dividend's 0x3039, so the true quotient
// is one less, 0xbfffffff, and the remainder lies just under the divisor.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnsignedDivision,
    testing::Values(
        DivisionCase{"max_by_1", {~0ULL, ~0ULL}, {0, 1}, {~0ULL, ~0ULL}, {0, 0}},
        DivisionCase{"max_by_2_64", {~0ULL, ~0ULL}, {1, 0}, {0, ~0ULL}, {0, ~0ULL}},
        DivisionCase{"max_by_2_64_minus_1", {~0ULL, ~0ULL}, {0, ~0ULL}, {1, 1}, {0, 0}},
        DivisionCase{"max_by_2_32_minus_1", {~0ULL, ~0ULL}, {0, 0xffffffff}, {0x100000001, 0x100000001}, {0, 0}},
        DivisionCase{"max_by_2_32", {~0ULL, ~0ULL}, {0, 0x100000000}, {0xffffffff, ~0ULL}, {0, 0xffffffff}},
        DivisionCase{"max_by_2_32_plus_1", {~0ULL, ~0ULL}, {0, 0x100000001}, {0xffffffff, 0xffffffff}, {0, 0}},
        DivisionCase{"two_127_by_3", {0x8000000000000000, 0}, {0, 3}, {0x2aaaaaaaaaaaaaaa, 0xaaaaaaaaaaaaaaaa}, {0, 2}},
        DivisionCase{"max_by_max", {~0ULL, ~0ULL}, {~0ULL, ~0ULL}, {0, 1}, {0, 0}},
        DivisionCase{"max_minus_1_by_max", {~0ULL, ~0ULL - 1}, {~0ULL, ~0ULL}, {0, 0}, {~0ULL, ~0ULL - 1}},
        DivisionCase{"two_64_by_2_64_plus_1", {1, 0}, {1, 1}, {0, 0}, {1, 0}},
        DivisionCase{"small_by_small", {0, 1000000007}, {0, 97}, {0, 10309278}, {0, 41}},
        DivisionCase{"high_divisor", {0x3000000000, 0x3039}, {0x40, 1}, {0, 0xbfffffff}, {0x3f, 0xffffffff4000303a}},
        DivisionCase{"product_of_primes_below_2_62_plus_5",
                     {0xfffffffffffffdc, 0x1364},
                     {0, 0x3fffffffffffffc7},
                     {0, 0x3fffffffffffffa9},
                     {0, 5}}),
    [](const auto &info) { return caseName(info.param.name); });

// Truncating towards zero, the remainder with the dividend's sign; the minimum, whose
// magnitude only the unsigned type holds.
class SignedDivision : public testing::TestWithParam<DivisionCase> {};

TEST_P(SignedDivision, TruncatesTowardsZero)
{
    checkDivision<Signed>(GetParam());
}

// minus_7_by_2 expects -3 ({~0ULL, ~0ULL - 2}) and -1, since -3 * 2 - 1 = -7; rounding down would
// give -4 and 1. min_by_minus_3 has a positive quotient but the remainder -2. The minimum by -1
// has no row, because 2^127 does not fit the signed type.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignedDivision,
    testing::Values(
        DivisionCase{"minus_7_by_2", {~0ULL, ~0ULL - 6}, {0, 2}, {~0ULL, ~0ULL - 2}, {~0ULL, ~0ULL}},
        DivisionCase{"7_by_minus_2", {0, 7}, {~0ULL, ~0ULL - 1}, {~0ULL, ~0ULL - 2}, {0, 1}},
        DivisionCase{"minus_7_by_minus_2", {~0ULL, ~0ULL - 6}, {~0ULL, ~0ULL - 1}, {0, 3}, {~0ULL, ~0ULL}},
        DivisionCase{"min_by_1", {0x8000000000000000, 0}, {0, 1}, {0x8000000000000000, 0}, {0, 0}},
        DivisionCase{"min_by_minus_3",
                     {0x8000000000000000, 0},
                     {~0ULL, ~0ULL - 2},
                     {0x2aaaaaaaaaaaaaaa, 0xaaaaaaaaaaaaaaaa},
                     {~0ULL, ~0ULL - 1}},
        DivisionCase{
            "min_by_max", {0x8000000000000000, 0}, {0x7fffffffffffffff, ~0ULL}, {~0ULL, ~0ULL}, {~0ULL, ~0ULL}},
        DivisionCase{
            "max_by_min", {0x7fffffffffffffff, ~0ULL}, {0x8000000000000000, 0}, {0, 0}, {0x7fffffffffffffff, ~0ULL}},
        DivisionCase{"min_by_2_64", {0x8000000000000000, 0}, {1, 0}, {~0ULL, 0x8000000000000000}, {0, 0}},
        DivisionCase{"minus_2_64_by_3", {~0ULL, 0}, {0, 3}, {~0ULL, 0xaaaaaaaaaaaaaaab}, {~0ULL, ~0ULL}},
        DivisionCase{"minus_1_by_2_100", {~0ULL, ~0ULL}, {0x1000000000, 0}, {0, 0}, {~0ULL, ~0ULL}}),
    [](const auto &info) { return caseName(info.param.name); });

TEST(Portable128, ConvertsLikeTheBuiltInIntegers)
{
    expectParts(Unsigned(int64_t{-2}), {~0ULL, ~0ULL - 1}, "negative into unsigned, sign-extended");
    expectParts(Signed(uint64_t{~0ULL}), {0, ~0ULL}, "unsigned 64 bits, zero-extended");
    expectParts(Signed(int32_t{-1}), {~0ULL, ~0ULL}, "negative int32");
    EXPECT_EQ(static_cast<int64_t>(Signed(~0ULL, ~0ULL)), -1);
    EXPECT_EQ(static_cast<uint32_t>(Unsigned(5, 0x1234567887654321)), 0x87654321U);
    // The low half is 0 here, so a test of that half alone would call 2^64 false.
    EXPECT_TRUE(static_cast<bool>(Unsigned(1, 0)));
    EXPECT_FALSE(static_cast<bool>(Unsigned()));
    expectParts(Unsigned(Signed(-1)), {~0ULL, ~0ULL}, "signed to unsigned keeps the bits");
    EXPECT_LT(Signed(~0ULL, 0), Signed(0)) << "the high half decides the sign";
    EXPECT_GT(Unsigned(~0ULL, 0), Unsigned(0));
}

// The engine's carry chains: the carry in and out of every limb, on both paths.
struct CarryCase {
    // One carryIn serves both directions: sum is a + b + carryIn and difference is a - b -
    // carryIn, each modulo 2^64, with the bit that falls out in carryOut or borrowOut.
    const char *name;
    uint64_t a, b;
    unsigned char carryIn;
    uint64_t sum;
    unsigned char carryOut;
    uint64_t difference;
    unsigned char borrowOut;
};

class Carries : public testing::TestWithParam<CarryCase> {};

TEST_P(Carries, AddAndSubtractWithTheCarryInAndOut)
{
    const CarryCase &c = GetParam();
    uint64_t out = 0;
    EXPECT_EQ(kgh::addWithCarry(c.carryIn, c.a, c.b, out), c.carryOut);
    EXPECT_EQ(out, c.sum);
    EXPECT_EQ(kgh::portableAddWithCarry(c.carryIn, c.a, c.b, out), c.carryOut);
    EXPECT_EQ(out, c.sum);
    EXPECT_EQ(kgh::subWithBorrow(c.carryIn, c.a, c.b, out), c.borrowOut);
    EXPECT_EQ(out, c.difference);
    EXPECT_EQ(kgh::portableSubWithBorrow(c.carryIn, c.a, c.b, out), c.borrowOut);
    EXPECT_EQ(out, c.difference);
}

constexpr uint64_t kMax = ~0ULL;

// In max_max_carry_1, max + 1 already wraps to 0, so a carry can arise in either of the two
// additions. The sum is 2^65 - 1, which is max with carry 1. Downwards, max - max - 1 is -1, so
// max again with borrow 1.
INSTANTIATE_TEST_SUITE_P(Cases, Carries,
                         testing::Values(CarryCase{"0_0_carry_0", 0, 0, 0, 0, 0, 0, 0},
                                         CarryCase{"0_0_carry_1", 0, 0, 1, 1, 0, kMax, 1},
                                         CarryCase{"max_1_carry_0", kMax, 1, 0, 0, 1, kMax - 1, 0},
                                         CarryCase{"max_0_carry_1", kMax, 0, 1, 0, 1, kMax - 1, 0},
                                         CarryCase{"max_max_carry_1", kMax, kMax, 1, kMax, 1, kMax, 1},
                                         CarryCase{"0_max_carry_0", 0, kMax, 0, kMax, 0, 1, 1},
                                         CarryCase{"1_1_carry_1", 1, 1, 1, 3, 0, kMax, 1},
                                         CarryCase{"2_1_carry_1", 2, 1, 1, 4, 0, 0, 0}),
                         [](const auto &info) { return caseName(info.param.name); });

// Operands near every boundary the halves have, then random ones of every length.
std::vector<Parts> operands()
{
    std::vector<Parts> list;
    const std::array<uint64_t, 10> halves{
        0, 1, 2, 3, 0x7fffffff, 0xffffffff, 0x100000000, 0x7fffffffffffffff, 0x8000000000000000, kMax};
    for (const uint64_t high : halves)
        for (const uint64_t low : halves)
            list.push_back({high, low});
    // The fixed seed gives the same operands on each run and platform, because the standard
    // defines this generator's output. A standard distribution in place of % would lose that.
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 300; ++i) {
        // The length is drawn first, as plain 128-bit draws would nearly all be long. A length of
        // 10 clears high and shifts low right by 54; a length of 70 keeps low whole and shifts
        // high right by 58, leaving 6 bits.
        const int bits = static_cast<int>(random() % 128) + 1;
        uint64_t high = random(), low = random();
        if (bits <= 64) {
            high = 0;
            low = bits == 64 ? low : low >> (64 - bits);
        } else if (bits < 128) {
            high >>= 128 - bits;
        }
        // Negative ones too, for the signed type.
        if (random() % 4 == 0) {
            // Flipping all bits turns n into -n - 1, so a short number becomes a small negative
            // one, such as 5 into -6.
            high = ~high;
            low = ~low;
        }
        list.push_back({high, low});
    }
    return list;
}

TEST(Portable128, DivisionRebuildsTheDividendOnEveryTarget)
{
    const std::vector<Parts> list = operands();
    for (const Parts &x : list)
        for (size_t j = 0; j < list.size(); j += 7) {
            const Unsigned a(x.high, x.low), b(list[j].high, list[j].low);
            // Entry 0 of the list is {0, 0}, so a zero divisor does come up.
            if (b == 0)
                continue;
            // Checking a = q * b + r with r < b needs no reference type, so it also runs where
            // __int128 is absent. It leans on the class's own multiplication and addition, so a
            // failure here may come from those.
            const Unsigned q = a / b, r = a % b;
            ASSERT_LT(r, b) << a.high() << ':' << a.low() << " / " << b.high() << ':' << b.low();
            ASSERT_EQ(q * b + r, a) << a.high() << ':' << a.low() << " / " << b.high() << ':' << b.low();
        }
}

#if defined(__SIZEOF_INT128__)
// __extension__ keeps GCC and Clang from warning about the non-standard type under -pedantic.
__extension__ typedef unsigned __int128 NativeUnsigned;
__extension__ typedef __int128 NativeSigned;

template <typename Native, typename Portable>
Native native(Portable x)
{
    // The halves are joined unsigned and only then converted, so the top bit becomes the sign:
    // {0x8000000000000000, 0} turns into -2^127.
    return static_cast<Native>((static_cast<NativeUnsigned>(x.high()) << 64) | x.low());
}

template <typename Portable, typename Native>
void expectSame(Portable got, Native expected, const char *what, const Parts &a, const Parts &b)
{
    // A failed ASSERT leaves only this helper, so compareWithNative goes on and may report many
    // mismatches; an ASSERT written there directly ends the whole comparison.
    ASSERT_TRUE(native<Native>(got) == expected)
        << what << " of " << std::hex << a.high << ':' << a.low << " and " << b.high << ':' << b.low;
}

// The wrapping result that the portable class gives. On the signed built-in type the same
// operation would be undefined where it overflows, so it is worked out unsigned and converted.
template <typename Native>
Native wrapped(NativeUnsigned x)
{
    return static_cast<Native>(x);
}

template <typename Portable, typename Native>
void compareWithNative()
{
    const std::vector<Parts> list = operands();
    for (const Parts &pa : list) {
        const Portable a(pa.high, pa.low);
        const Native na = native<Native>(a);
        const auto ua = static_cast<NativeUnsigned>(na);
        expectSame(-a, wrapped<Native>(-ua), "negation", pa, pa);
        expectSame(~a, ~na, "complement", pa, pa);
        ASSERT_EQ(static_cast<int64_t>(a), static_cast<int64_t>(na));
        ASSERT_EQ(static_cast<uint32_t>(a), static_cast<uint32_t>(na));
        ASSERT_EQ(static_cast<bool>(a), static_cast<bool>(na));
        // Counts stop at 127, as a shift by 128 is undefined on the built-in type. From 64 on,
        // each half of the result no longer holds bits of the same half of the operand.
        for (int shift = 0; shift < 128; ++shift) {
            expectSame(a << shift, wrapped<Native>(ua << shift), "left shift", pa, {0, static_cast<uint64_t>(shift)});
            // The reference is na and not ua, so that the signed run expects copies of the sign
            // bit to come in from the left.
            expectSame(a >> shift, na >> shift, "right shift", pa, {0, static_cast<uint64_t>(shift)});
        }
        for (const Parts &pb : list) {
            const Portable b(pb.high, pb.low);
            const Native nb = native<Native>(b);
            const auto ub = static_cast<NativeUnsigned>(nb);
            expectSame(a + b, wrapped<Native>(ua + ub), "sum", pa, pb);
            expectSame(a - b, wrapped<Native>(ua - ub), "difference", pa, pb);
            expectSame(a * b, wrapped<Native>(ua * ub), "product", pa, pb);
            expectSame(a & b, na & nb, "and", pa, pb);
            expectSame(a | b, na | nb, "or", pa, pb);
            expectSame(a ^ b, na ^ nb, "xor", pa, pb);
            ASSERT_EQ(a < b, na < nb);
            ASSERT_EQ(a == b, na == nb);
            ASSERT_EQ(a >= b, na >= nb);
            // The minimum divided by -1 overflows the signed type.
            const bool overflows = Native(-1) < Native(0) && nb == Native(-1) && na == wrapped<Native>(-ua) && na != 0;
            if (nb != 0 && !overflows) {
                expectSame(a / b, na / nb, "quotient", pa, pb);
                expectSame(a % b, na % nb, "remainder", pa, pb);
            }
        }
    }
}

TEST(Portable128, UnsignedMatchesUnsignedInt128)
{
    compareWithNative<Unsigned, NativeUnsigned>();
}

TEST(Portable128, SignedMatchesInt128)
{
    compareWithNative<Signed, NativeSigned>();
}

TEST(Portable128, MixedOperandsConvertLikeInt128)
{
    const int64_t small = -5;
    const uint32_t divisor = 7;
    const Signed a(0x123, 0x456);
    // small has to be sign-extended to 128 bits before the product; zero-extended, -5 would count
    // as 2^64 - 5.
    EXPECT_TRUE(native<NativeSigned>(a * small + 3) == native<NativeSigned>(a) * small + 3);
    EXPECT_TRUE(native<NativeSigned>(a % divisor) == native<NativeSigned>(a) % divisor);
    EXPECT_TRUE(native<NativeUnsigned>((Unsigned(9) << 64) | uint64_t{4}) ==
                ((static_cast<NativeUnsigned>(9) << 64) | uint64_t{4}));
}

TEST(CarryChains, MatchTheSumOfTheWideType)
{
    const std::vector<Parts> list = operands();
    for (const Parts &x : list)
        for (const unsigned char carry : {0, 1}) {
            uint64_t sum = 0, difference = 0;
            const unsigned char carryOut = kgh::addWithCarry(carry, x.high, x.low, sum);
            const unsigned char borrowOut = kgh::subWithBorrow(carry, x.high, x.low, difference);
            const NativeUnsigned wideSum = static_cast<NativeUnsigned>(x.high) + x.low + carry;
            // This wraps modulo 2^128, so a borrow fills the high half with ones: 0 - 0 - 1 gives
            // ~0ULL there, not 1, and the check below is for nonzero. The sum's high half is the
            // carry itself, as even max + max + 1 is only 2^65 - 1.
            const NativeUnsigned wideDifference = static_cast<NativeUnsigned>(x.high) - x.low - carry;
            ASSERT_EQ(sum, static_cast<uint64_t>(wideSum));
            ASSERT_EQ(carryOut, static_cast<uint64_t>(wideSum >> 64));
            ASSERT_EQ(difference, static_cast<uint64_t>(wideDifference));
            ASSERT_EQ(borrowOut, (wideDifference >> 64) != 0 ? 1 : 0);
        }
}
#endif

} // namespace
