// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The one coefficient worked out alone (residues modulo several words, on two threads where
// memory allows, in words of 64, 32, 16 or 8 bits) against the same coefficient read from a block of the series.

#include <gtest/gtest.h>

#include <algorithm>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

#include "coefficient_block.h"
#include "keep_alive.h"
#include "quiet_host.h"

namespace {

kgh::WideCount fromTable(const kgh::CoefficientBlock &table, int64_t index)
{
    std::vector<uint64_t> sum(table.limbs(), 0);
    table.addTo(sum, index, false);
    return kgh::countFromLimbs(sum);
}

kgh::WideCount fromBlock(const std::vector<int64_t> &values, int64_t top)
{
    return fromTable(kgh::CoefficientBlock::compute(values, top, 1), top);
}

struct Row {
    const char *name;
    std::vector<int64_t> values;
    int64_t top;
    size_t budgetBytes;
};

TEST(SingleCoefficient, AgreesWithTheBlock)
{
    const size_t ample = size_t{64} << 20;
    const std::vector<int64_t> starting{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000};
    const std::vector<int64_t> random10k{3019, 7023, 1234, 9999, 8765, 4321, 5555, 6666, 1111, 2222, 7777, 8888};
    const Row rows[] = {
        {"1 to 12 at the largest amount: five moduli", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 2147483647, ample},
        {"random in 1..10^4 at the largest amount: three moduli", random10k, 2147483647, ample},
        // Where two residues do not fit into memory at once, one thread works them out in turn.
        {"1 to 12 at 10^4, memory for one residue at a time",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         10000,
         (78 + 78) * 8 + 8},
        {"starting values at 10^7, memory for one residue at a time", starting, 10000000, (8888 + 8888) * 8 + 800},
        // Where 64-bit words do not fit, narrower ones: more residues, less memory each.
        {"1 to 12 at 10^4 in 16-bit words", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 10000, (78 + 78) * 2},
        {"starting values at 10^7 in 16-bit words, two at once", starting, 10000000, 2 * (8888 + 8888) * 2},
        {"random in 1..10^4 at 10^7 in 16-bit words", random10k, 10000000, (66580 + 66580) * 2 + 100},
        {"one modulus of 16 bits", {97, 101, 103, 107, 109, 113}, 1000, (630 + 630) * 2},
        {"primes 97 to 151 at 20000 in 32-bit words",
         {97, 101, 103, 107, 109, 113, 127, 131, 137, 139, 149, 151},
         20000,
         (1464 + 1464) * 4},
        {"1 to 12 at 1000 in 8-bit words", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1000, (78 + 78) * 1},
        {"primes 97 to 151 at 20000 in 8-bit words, two at once",
         {97, 101, 103, 107, 109, 113, 127, 131, 137, 139, 149, 151},
         20000,
         2 * (1464 + 1464) * 1},
        {"below the values' sum, in two limbs",
         {1, 2, 3, 5, 7, 11, 1000003, 2000003, 3000017, 5000011, 7000003, 9000011},
         3000037,
         ample},
        // A few small values and large ones with few tuples of counts under the top: the small
        // values' coefficient at what each tuple leaves, summed.
        {"large values' tuples: 4000 reached three ways, the top on it", {1, 2, 3, 1000, 2000, 5000}, 4000, ample},
        {"large values' tuples: the top at the smallest large value", {1, 2, 3, 1000, 2000, 5000}, 1000, ample},
        {"large values' tuples: the top between two sums", {1, 2, 3, 1000, 2000, 5000}, 3999, ample},
        {"large values' tuples, the small values' part in halvings",
         {1, 2, 3, 5, 7, 11, 100003, 200003, 300017},
         900001,
         ample},
        {"one modulus, large values", {97, 101, 103, 107, 109, 113}, 100000, ample},
        {"one modulus, the top below the values' sum", {97, 101, 103, 107, 109, 113}, 600, ample},
        {"values above the top left out", {3, 7, 2147483647, 1000000, 11}, 999999, ample},
        {"top below every value", {300, 400}, 299, ample},
        {"top 0", {300, 400}, 0, ample},
        {"top at a value", {300, 400, 7}, 400, ample},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        kgh::WideCount single;
        ASSERT_TRUE(kgh::CoefficientBlock::single(row.values, row.top, row.budgetBytes, single));
        EXPECT_EQ(single.toDecimal(), fromBlock(row.values, row.top).toDecimal());
    }
}

// The passes of the one coefficient leave those a little below it as well: each one asked for
// that they reach (the values' sum below the top, or every one where the top is below that sum),
// against the block; none below 0 or at or above the top, and none where the count is a sum over
// the large values' tuples instead.
TEST(SingleCoefficient, TellsTheCoefficientsJustBelowItsTop)
{
    const size_t ample = size_t{64} << 20;
    const std::vector<int64_t> random10k{3019, 7023, 1234, 9999, 8765, 4321, 5555, 6666, 1111, 2222, 7777, 8888};
    const struct {
        const char *name;
        std::vector<int64_t> values;
        int64_t top;
        size_t budgetBytes;
        int64_t reach; // how far below the top they are told
    } rows[] = {
        {"random in 1..10^4 at 10^7 in residues", random10k, 10000000, ample, 66580},
        {"random in 1..10^4 at 10^7, one residue at a time", random10k, 10000000, (66580 + 66580) * 2 + 100, 66580},
        {"below the values' sum, in limbs", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 70, ample, 71},
        {"large values' tuples",
         {1, 2, 3, 5, 7, 11, 1000003, 2000003, 3000017, 5000011, 7000003, 9000011},
         3000037,
         ample,
         0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<int64_t> asked{row.top + 1, row.top, -3};
        for (const int64_t below : {1, 7, 23, 1000, 33290, 66579, 66580, 200000})
            asked.push_back(row.top - below);
        kgh::WideCount single;
        std::vector<std::pair<int64_t, kgh::WideCount>> found;
        ASSERT_TRUE(kgh::CoefficientBlock::single(row.values, row.top, row.budgetBytes, single, asked, &found));
        EXPECT_EQ(single.toDecimal(), fromBlock(row.values, row.top).toDecimal());
        std::vector<int64_t> told;
        for (const auto &[m, ways] : found) {
            told.push_back(m);
            EXPECT_EQ(ways.toDecimal(), fromBlock(row.values, m).toDecimal()) << "a(" << m << ")";
        }
        std::vector<int64_t> reached;
        for (const int64_t m : asked)
            if (m >= 0 && m < row.top && row.top - m < row.reach)
                reached.push_back(m);
        EXPECT_EQ(told, reached);
    }
}

TEST(SingleCoefficient, LeavesWhatDoesNotFitUncounted)
{
    kgh::WideCount ways;
    // Each residue needs twice the values' sum in bytes at least.
    EXPECT_FALSE(kgh::CoefficientBlock::single({{3019, 7023, 1234, 9999}}, 1000000, 2 * 21275 - 1, ways));
    EXPECT_TRUE(kgh::CoefficientBlock::single({{3019, 7023, 1234, 9999}}, 1000000, 2 * 21275, ways));
}

// A keep-alive that throws, as a cancel may: the work on both threads ends and the exception
// comes out (a helper thread still running would end the process).
TEST(SingleCoefficient, AnExceptionFromTheKeepAliveEndsBothThreads)
{
    kgh::testing::ThrowingHost window;
    const kgh::KeepAlive alive(window);
    kgh::WideCount ways;
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_THROW(kgh::CoefficientBlock::single({{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 120000}}, 2147483647,
                                                   size_t{64} << 20, ways),
                     std::runtime_error);
}

struct TableRow {
    const char *name;
    std::vector<int64_t> values;
    int64_t top;
    bool fitsIn32Bits;
};

// Every coefficient up to a top in one table, in 32-bit and in 64-bit words, against the series
// at remainders across the range. Where a count passes 2^32 the narrow table says it does not
// fit (the wide one still agrees).
TEST(EveryCoefficient, AgreesWithTheSeriesInEitherWord)
{
    const TableRow rows[] = {
        // Long enough for the passes to be shared by two threads.
        {"values near 10^6 at 6*10^6, two threads",
         {1000003, 1999993, 1234567, 1500007, 1099997, 1777777, 1333331, 1900009, 1010101, 1654321, 1444447, 1888889},
         6000000,
         true},
        {"values near 10^5 at 6*10^6: counts beyond 2^32, two threads",
         {31019, 70023, 12345, 99991, 87654, 43210, 55555, 66666, 11111, 22222, 77777, 88888},
         6000000,
         false},
        {"1 to 12 at 300: the last counts beyond 2^32, one thread",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         300,
         false},
        {"1 to 12 at 100", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 100, true},
        {"values above the top left out", {3, 7, 2147483647, 1000, 11}, 999, true},
        {"top below every value", {300, 400}, 299, true},
        {"top 0", {300, 400}, 0, true},
    };
    for (const TableRow &row : rows) {
        SCOPED_TRACE(row.name);
        const int64_t stride = std::max<int64_t>(1, row.top / 97);
        const kgh::CoefficientBlock series = kgh::CoefficientBlock::compute(row.values, row.top,
                                                                            static_cast<size_t>(row.top) + 1);
        for (const bool narrow : {true, false}) {
            kgh::CoefficientBlock table = kgh::CoefficientBlock::everyUpTo(row.values, row.top, narrow);
            const bool fits = table.finishPasses();
            ASSERT_EQ(fits, row.fitsIn32Bits || !narrow) << (narrow ? "32-bit" : "64-bit") << " words";
            if (!fits)
                continue;
            for (int64_t index = row.top; index >= 0; index -= index > row.top - 3 ? 1 : stride)
                ASSERT_EQ(fromTable(table, index).toDecimal(), fromTable(series, index).toDecimal())
                    << (narrow ? "32-bit" : "64-bit") << " words, index " << index;
            EXPECT_EQ(fromTable(table, 0), kgh::WideCount(1));
        }
    }
}

// A keep-alive that throws every few stretches, as a cancel or a click that needs the point's
// position may: the passes (on both threads) go on where they stood at the next call, and the
// table is that of passes never interrupted.
TEST(EveryCoefficient, PassesInterruptedByAThrowGoOnWhereTheyStood)
{
    const std::vector<int64_t> values{1000003, 1999993, 1234567, 1500007, 1099997, 1777777,
                                      1333331, 1900009, 1010101, 1654321, 1444447, 1888889};
    const int64_t top = 6000000;
    for (const bool narrow : {true, false}) {
        SCOPED_TRACE(narrow ? "32-bit words" : "64-bit words");
        kgh::CoefficientBlock whole = kgh::CoefficientBlock::everyUpTo(values, top, narrow);
        ASSERT_TRUE(whole.finishPasses());
        kgh::CoefficientBlock table = kgh::CoefficientBlock::everyUpTo(values, top, narrow);
        int throws = 0;
        {
            kgh::testing::ThrowingHost window;
            const kgh::KeepAlive alive(window);
            for (bool done = false; !done && throws < 1000000;) {
                try {
                    ASSERT_TRUE(table.finishPasses());
                    done = true;
                } catch (const std::runtime_error &) {
                    ++throws;
                }
            }
        }
        EXPECT_GT(throws, 10);
        EXPECT_EQ(table.passesLeft(), 0.0);
        for (int64_t index = top; index >= 0; index -= 4999)
            ASSERT_EQ(fromTable(table, index), fromTable(whole, index)) << "index " << index;
    }
}

// The processor time of the whole process (all its threads), in seconds: unlike the time on the
// clock, it does not grow while the machine runs something else.
double processSeconds()
{
#ifdef _WIN32
    FILETIME creation;
    FILETIME exit;
    FILETIME kernel;
    FILETIME user;
    if (GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user) == 0)
        return 0;
    const auto seconds = [](const FILETIME &time) {
        return static_cast<double>(uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
#else
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
#endif
}

// The helper thread is told to stop when the work on the calling thread throws, and stops at
// its next pass: a cancelled call takes a small share of the processor time the whole count
// takes. A helper that is not stopped works out all of its residues before it is joined, about
// half of the whole count's work, so five cancelled calls would take more than the whole count
// (the five keep the measure well above the clock's resolution).
TEST(SingleCoefficient, TheHelperThreadStopsSoonAfterTheKeepAliveThrows)
{
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one processor: the count takes no helper thread";
    const std::vector<int64_t> values{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 250000};
    const int64_t top = 2147483647;
    const size_t budget = size_t{64} << 20;
    double start = processSeconds();
    kgh::WideCount ways;
    ASSERT_TRUE(kgh::CoefficientBlock::single(values, top, budget, ways)); // outside a run: nothing throws
    const double whole = processSeconds() - start;

    kgh::testing::ThrowingHost window;
    const kgh::KeepAlive alive(window);
    start = processSeconds();
    for (int call = 0; call < 5; ++call)
        EXPECT_THROW(kgh::CoefficientBlock::single(values, top, budget, ways), std::runtime_error);
    const double cancelled = processSeconds() - start;
    EXPECT_LT(cancelled, whole) << "processor time: the whole count " << whole << " s, five cancelled ones "
                                << cancelled << " s";
}

} // namespace
