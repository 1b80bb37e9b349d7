// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The counts the fast run adds without visiting: every level, every way of finding them
// (formulas, tables, the floor sum for slot 3, blocks of series coefficients), against the
// loops' own recurrence and against large counts worked out elsewhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "coefficient_block.h"
#include "keep_alive.h"
#include "meet_in_the_middle.h"
#include "quiet_host.h"
#include "residue_meeting.h"
#include "subtree_counts.h"

namespace {

using Values = std::array<int32_t, 12>;

// The ways found on entering each level, read straight off the loops: level s runs c from 0
// to r / V(s) (none when that is negative) and hands r - c * V(s) down; slot 1 is a way when
// its value divides what is left. Remainders stay between -|r| and |r|.
class LoopRecurrence {
public:
    LoopRecurrence(const Values &values, int bound) : values_(values), bound_(bound)
    {
        const size_t width = 2 * static_cast<size_t>(bound) + 1;
        for (int slot = 1; slot <= 12; ++slot) {
            auto &level = levels_[static_cast<size_t>(slot)];
            level.resize(width);
            for (int r = -bound; r <= bound; ++r)
                level[index(r)] = slot == 1 ? WaysAtSlot1(r) : sumOfChildren(slot, r);
        }
    }

    const kgh::WideCount &ways(int slot, int r) const { return levels_[static_cast<size_t>(slot)][index(r)]; }

private:
    size_t index(int r) const { return static_cast<size_t>(r + bound_); }
    kgh::WideCount WaysAtSlot1(int r) const { return r % values_[0] == 0 ? kgh::WideCount(1) : kgh::WideCount(); }
    kgh::WideCount sumOfChildren(int slot, int r) const
    {
        const int value = values_[static_cast<size_t>(slot - 1)];
        kgh::WideCount sum;
        for (int c = 0; c <= r / value; ++c)
            sum += ways(slot - 1, r - c * value);
        return sum;
    }

    Values values_;
    int bound_;
    std::array<std::vector<kgh::WideCount>, 13> levels_;
};

struct ValueSet {
    const char *name;
    Values values;
};

// Whether a run can enter slot's level with remainder r: remainders stay between 0 and the
// amount, and a value of the other sign than the amount passes only those under its size.
// Where the values above slot 1 have one sign, every remainder is counted.
bool reachable(const Values &values, int32_t amount, int slot, int r)
{
    bool mixed = false;
    for (int s = 3; s <= 12; ++s)
        mixed = mixed || (values[static_cast<size_t>(s - 1)] > 0) != (values[1] > 0);
    if (!mixed)
        return true;
    const int64_t sign = amount < 0 ? -1 : 1;
    if (r * sign < 0 || r * sign > int64_t{amount} * sign)
        return false;
    for (int above = slot + 1; above <= 12; ++above) {
        const int64_t value = values[static_cast<size_t>(above - 1)];
        if (value * sign < 0 && r * sign >= -value * sign)
            return false;
    }
    return true;
}

// Every remainder the run can reach is counted, and every count given is right. Each level
// reports how many remainders it got wrong and the first of them, so one fault does not hide
// the others.
void expectEveryLevelAgrees(const Values &values, int32_t amount, const LoopRecurrence &expected,
                            const std::vector<int> &remainders, bool seriesOnly)
{
    const auto counts = kgh::SubtreeCounts::build(values, amount, seriesOnly);
    ASSERT_EQ(counts->levels(), 12);
    for (int slot = 1; slot <= 12; ++slot) {
        int wrong = 0;
        std::string first;
        for (const int r : remainders) {
            kgh::WideCount found;
            const bool counted = counts->ways(slot, r, found);
            if (counted ? found == expected.ways(slot, r) : !reachable(values, amount, slot, r))
                continue;
            if (wrong++ == 0)
                first = "remainder " + std::to_string(r) + ": " +
                        (!counted ? std::string("not counted")
                                  : found.toDecimal() + " instead of " + expected.ways(slot, r).toDecimal());
        }
        EXPECT_EQ(wrong, 0) << "slot " << slot << ", first at " << first;
    }
}

// A row's name for the test's name: letters and digits, the rest as underscores.
std::string testName(const std::string &name, bool seriesOnly)
{
    std::string out = name + (seriesOnly ? " series only" : " counts as chosen");
    std::replace_if(
        out.begin(), out.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return out;
}

// One row of a table, counted as the run chooses and with blocks of series coefficients only.
template <typename Row>
struct Counted {
    const Row *row;
    bool seriesOnly;
};

template <typename Row>
void PrintTo(const Counted<Row> &counted, std::ostream *out)
{
    *out << testName(counted.row->name, counted.seriesOnly);
}

template <typename Row, size_t N>
std::vector<Counted<Row>> bothWays(const Row (&table)[N])
{
    std::vector<Counted<Row>> rows;
    for (const Row &row : table)
        for (const bool seriesOnly : {false, true})
            rows.push_back({&row, seriesOnly});
    return rows;
}

template <typename Row>
std::string rowName(const testing::TestParamInfo<Counted<Row>> &info)
{
    return testName(info.param.row->name, info.param.seriesOnly);
}

const ValueSet kValueSets[] = {
    {"starting values", {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000}},
    {"ones and duplicates", {1, 1, 2, 2, 3, 3, 1, 5, 5, 7, 1, 2}},
    {"no value 1, gcd 2 above slot 1", {3, 4, 6, 8, 10, 14, 22, 26, 34, 38, 46, 58}},
    {"powers of two", {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048}},
    {"primes", {97, 101, 103, 107, 109, 113, 127, 131, 137, 139, 149, 151}},
    {"values above the amount", {2, 3, 7, 5000, 100000000, 2147483647, 9, 11, 13, 1, 17, 19}},
    {"slot 1 negative", {-7, 3, 5, 9, 12, 20, 33, 41, 55, 60, 77, 90}},
    {"slot 1 is -1", {-1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000}},
    {"all negative", {-1, -2, -5, -10, -20, -50, -100, -200, -500, -1000, -2000, -5000}},
    {"all negative, slot 1 positive", {3, -2, -7, -11, -13, -30, -31, -64, -65, -99, -100, -128}},
    {"one negative in the middle", {1, 2, 5, 10, 20, -50, 100, 200, 500, 1000, 2000, 5000}},
    {"slot 2 negative under positive ones", {3, -40, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23}},
    {"several negative among positive ones", {1, -3, 5, 10, -7, 50, -400, 200, 500, -90, 2000, 5000}},
    {"positive ones among negative ones", {-1, -2, 5, -10, -20, 3, -100, -200, 40, -1000, -2000, -5000}},
    {"a negative value larger than the amount", {1, 2, 5, 10, 20, 50, -100000, 200, 500, 1000, 2000, 5000}},
};

// Every level against the recurrence, for remainders on both sides of zero, asked in a
// random order so that blocks of coefficients are left, reused and replaced.
class AgreeWithTheLoops : public testing::TestWithParam<Counted<ValueSet>> {};

TEST_P(AgreeWithTheLoops, AtEveryLevel)
{
    constexpr int kBound = 2500;
    const ValueSet &set = *GetParam().row;
    const LoopRecurrence expected(set.values, kBound);
    const int32_t amount = set.values[1] < 0 ? -kBound : kBound;
    std::vector<int> remainders;
    for (int r = -kBound; r <= kBound; r += 7)
        remainders.push_back(r);
    std::shuffle(remainders.begin(), remainders.end(), std::mt19937(12));
    expectEveryLevelAgrees(set.values, amount, expected, remainders, GetParam().seriesOnly);
}

INSTANTIATE_TEST_SUITE_P(SubtreeCounts, AgreeWithTheLoops, testing::ValuesIn(bothWays(kValueSets)), rowName<ValueSet>);

// Random sign patterns: several values of either sign among the others, bars of every size
// (under one remainder, around the amount, above it), amounts of both signs; every level
// against the table over the remainders that the loops' recurrence is.
TEST(SubtreeCounts, RandomSignPatternsAgreeWithTheLoops)
{
    constexpr int kBound = 700;
    std::mt19937 random(16);
    for (int pattern = 0; pattern < 60; ++pattern) {
        Values values{};
        const int largest = std::uniform_int_distribution<int>(2, 3 * kBound)(random);
        for (int32_t &value : values) {
            value = std::uniform_int_distribution<int>(1, largest)(random);
            if (std::uniform_int_distribution<int>(0, 2)(random) == 0)
                value = std::uniform_int_distribution<int>(1, 6)(random);
            if (std::bernoulli_distribution(pattern % 3 == 0 ? 0.2 : 0.5)(random))
                value = -value;
        }
        const int32_t amount = std::uniform_int_distribution<int>(-kBound, kBound)(random);
        std::ostringstream name;
        name << "values";
        for (const int32_t value : values)
            name << ' ' << value;
        name << ", amount " << amount;
        SCOPED_TRACE(name.str());
        const LoopRecurrence expected(values, kBound);
        std::vector<int> remainders;
        for (int r = -kBound; r <= kBound; r += 3)
            remainders.push_back(r);
        std::shuffle(remainders.begin(), remainders.end(), random);
        expectEveryLevelAgrees(values, amount, expected, remainders, pattern % 2 == 1);
        // The whole count asked first, as a run asks it: with mixed signs from one table over the
        // remainders, before the levels from the highest bar up are built.
        kgh::WideCount whole;
        if (kgh::SubtreeCounts::build(values, amount)->ways(12, amount, whole)) {
            EXPECT_EQ(whole, expected.ways(12, amount)) << "the whole count asked first";
        }
    }
}

// The sums met in the middle, built for each split of the values, at every level and
// remainder against the recurrence: large values whose ways are few, duplicates that make
// one sum in many ways, slot 1 larger than the rest, values above the amount.
// The tuples of counts whose sum stays within an amount, told up to a limit without walking them
// where the simplex they span is larger: exact wherever they are within the limit (the volume
// is a bound from below), and beyond it wherever they are not.
TEST(SubtreeCounts, TuplesUpToAnAmountAreToldExactlyWithinTheLimit)
{
    const std::vector<std::vector<int64_t>> groups{{3, 5, 7}, {2, 3}, {11, 13, 17, 19}, {1000}};
    for (const auto &values : groups) {
        for (int64_t amount = 0; amount <= 300; ++amount) {
            uint64_t exact = 0;
            const auto count = [&](auto &self, size_t next, int64_t rest) -> void {
                if (next == values.size()) {
                    ++exact;
                    return;
                }
                for (int64_t left = rest; left >= 0; left -= values[next])
                    self(self, next + 1, left);
            };
            count(count, 0, amount);
            for (const uint64_t limit : {exact - 1, exact, exact + 1, 2 * exact}) {
                const uint64_t told = kgh::MeetInTheMiddle::tuplesUpTo(values, amount, limit);
                if (exact <= limit)
                    ASSERT_EQ(told, exact) << "amount " << amount << ", limit " << limit;
                else
                    ASSERT_GT(told, limit) << "amount " << amount << ", exact " << exact;
            }
        }
    }
}

TEST(SubtreeCounts, SumsMetInTheMiddleAgreeWithTheLoops)
{
    constexpr int kBound = 2500;
    const ValueSet sets[] = {
        {"large values, few ways", {331, 407, 512, 613, 700, 777, 859, 901, 1013, 1100, 1201, 1333}},
        {"duplicates", {300, 300, 450, 450, 600, 300, 750, 900, 450, 1050, 1200, 300}},
        {"slot 1 the largest", {1999, 211, 223, 227, 229, 233, 239, 241, 251, 257, 263, 269}},
        {"values above the amount", {401, 3000, 503, 2147483647, 607, 709, 811, 913, 2600, 1019, 1123, 1229}},
        {"slot 1 is 1", {1, 97, 389, 401, 613, 797, 907, 1009, 1201, 1301, 1409, 1511}},
    };
    for (const ValueSet &set : sets) {
        SCOPED_TRACE(set.name);
        const LoopRecurrence expected(set.values, kBound);
        const std::vector<int64_t> values(set.values.begin(), set.values.end());
        for (int split = 0; split <= 12; ++split) {
            SCOPED_TRACE(split == 0 ? std::string("split as chosen") : "split after slot " + std::to_string(split));
            const auto sums = kgh::MeetInTheMiddle::build(values, kBound, size_t{64} << 20, split);
            ASSERT_NE(sums, nullptr);
            EXPECT_EQ(sums->levels(), 12);
            for (int slot = 1; slot <= 12; ++slot) {
                for (int r = 0; r <= kBound; r += split == 0 ? 1 : 7) {
                    ASSERT_EQ(sums->ways(slot, r), expected.ways(slot, r)) << "slot " << slot << ", remainder " << r;
                    ASSERT_EQ(sums->anyWay(slot, r), !expected.ways(slot, r).isZero())
                        << "slot " << slot << ", remainder " << r;
                }
            }
        }
    }
}

// The sums met modulo one value, for every value as the modulus and several splits of the rest
// (the split as planned included), against the recurrence at every amount it reaches: a value 1
// (no residue bits), duplicates that make one sum in many ways, values above the amount, and a
// modulus whose residues need more bits than the quotients.
TEST(SubtreeCounts, SumsMetModuloAValueAgreeWithTheLoops)
{
    constexpr int kBound = 2500;
    const ValueSet sets[] = {
        {"large values, few ways", {331, 407, 512, 613, 700, 777, 859, 901, 1013, 1100, 1201, 1333}},
        {"duplicates", {300, 300, 450, 450, 600, 300, 750, 900, 450, 1050, 1200, 300}},
        {"a value 1", {1, 97, 389, 401, 613, 797, 907, 1009, 1201, 1301, 1409, 1511}},
        {"values above the amount", {401, 3000, 503, 2147483647, 607, 709, 811, 913, 2600, 1019, 1123, 1229}},
        {"one small among large", {7, 1999, 2003, 2011, 2017, 2027, 2029, 2039, 2053, 2063, 2069, 2081}},
    };
    for (const ValueSet &set : sets) {
        SCOPED_TRACE(set.name);
        const LoopRecurrence expected(set.values, kBound);
        const std::vector<int64_t> values(set.values.begin(), set.values.end());
        // The modulus, and the rest split by a mask: none in the first group, all, every other one,
        // the first five.
        for (size_t modulus = 0; modulus < values.size(); ++modulus) {
            for (const uint32_t mask : {0U, 0x7ffU, 0x555U, 0x1fU}) {
                kgh::ResiduePlan plan;
                plan.modulus = values[modulus];
                for (size_t i = 0, bit = 0; i < values.size(); ++i)
                    if (i != modulus)
                        ((mask >> bit++) & 1U ? plan.first : plan.second).push_back(values[i]);
                for (int amount = static_cast<int>(plan.modulus); amount <= kBound; amount += 7) {
                    kgh::WideCount found;
                    ASSERT_TRUE(kgh::countByResidueMeeting(plan, amount, size_t{64} << 20, found));
                    ASSERT_EQ(found, expected.ways(12, amount))
                        << "modulus " << plan.modulus << ", mask " << mask << ", amount " << amount;
                }
            }
        }
        for (int amount = 0; amount <= kBound; amount += amount < 50 ? 1 : 11) {
            const auto plan = kgh::planResidueMeeting(values, amount, size_t{64} << 20);
            // No value up to the amount: nothing to plan with.
            ASSERT_EQ(plan.has_value(), amount >= *std::min_element(values.begin(), values.end()));
            if (!plan)
                continue;
            kgh::WideCount found;
            ASSERT_TRUE(kgh::countByResidueMeeting(*plan, amount, size_t{64} << 20, found));
            ASSERT_EQ(found, expected.ways(12, amount)) << "planned, amount " << amount;
        }
    }
    // A plan is made only where its entries are estimated at most at twice those asked for (the
    // count is then worth less than another way of counting): the same plan within that.
    const std::vector<int64_t> large{83739467, 74273970, 63900633, 63158037, 50708047, 48839355,
                                     41681838, 30800026, 23846710, 22093050, 18927505, 12659816};
    const auto unbounded = kgh::planResidueMeeting(large, 2147483647, size_t{1} << 30);
    ASSERT_TRUE(unbounded.has_value());
    const auto bounded = kgh::planResidueMeeting(large, 2147483647, size_t{1} << 30,
                                                 static_cast<double>(unbounded->entries()));
    ASSERT_TRUE(bounded.has_value());
    EXPECT_EQ(bounded->entries(), unbounded->entries());
    EXPECT_FALSE(
        kgh::planResidueMeeting(large, 2147483647, size_t{1} << 30, static_cast<double>(unbounded->entries()) / 100)
            .has_value());
    // Lists that do not fit into the memory given are not counted.
    const std::vector<int64_t> small{1, 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31};
    EXPECT_FALSE(kgh::planResidueMeeting(small, 2147483647, size_t{64} << 20).has_value());
    kgh::ResiduePlan tooLong{1, {2, 3, 5}, {7, 11, 13}, 0, 0};
    kgh::WideCount found;
    EXPECT_FALSE(kgh::countByResidueMeeting(tooLong, 100000000, size_t{1} << 20, found));
}

// Every coefficient up to the amount in one table, its passes shared by two threads where it is
// long: every level at remainders across the range, against the blocks of the series alone.
TEST(SubtreeCounts, EveryCoefficientUpToTheAmountAgreesWithTheSeries)
{
    const Values values{31019, 70023, 12345, 99991, 87654, 43210, 55555, 66666, 11111, 22222, 77777, 88888};
    const int32_t amount = 6000000;
    const auto counts = kgh::SubtreeCounts::build(values, amount);
    const auto series = kgh::SubtreeCounts::build(values, amount, true);
    for (int slot = 4; slot <= 12; ++slot) {
        for (const int32_t remainder : {amount, amount - 1, 4999999, 3333333, 1234567, 12345}) {
            kgh::WideCount found;
            kgh::WideCount expected;
            ASSERT_TRUE(counts->ways(slot, remainder, found));
            ASSERT_TRUE(series->ways(slot, remainder, expected));
            EXPECT_EQ(found, expected) << "slot " << slot << ", remainder " << remainder;
        }
    }
}

// The table of every coefficient up to the amount, asked for by counts of slot 11 while the
// keep-alive throws every few stretches (as a cancel, or a click that needs the point's position,
// may): each ask goes on with the passes where the one before left them, in 32-bit words where
// the counts fit and in 64-bit ones where they do not.
TEST(SubtreeCounts, ATableOfEveryCoefficientInterruptedGoesOnAtTheNextAsk)
{
    const struct {
        const char *name;
        Values values;
        int32_t amount;
    } rows[] = {
        {"slot 1 at 1, values near 10^5 at 2*10^6: 32-bit words",
         {1, 110411, 98370, 114306, 101748, 116056, 112624, 117574, 114244, 111365, 107368, 90950},
         2000000},
        {"values near 10^4 and 10^5 at 6*10^6: 64-bit words",
         {31019, 70023, 12345, 99991, 87654, 43210, 55555, 66666, 11111, 22222, 77777, 88888},
         6000000},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto counts = kgh::SubtreeCounts::build(row.values, row.amount);
        const auto series = kgh::SubtreeCounts::build(row.values, row.amount, true);
        const int32_t remainder = row.amount - row.values[11];
        // The sums met in the middle, where they are built, are built before: their build starts
        // anew after a throw.
        bool known = false;
        counts->anyWay(11, remainder, known);
        kgh::WideCount found;
        int throws = 0;
        {
            kgh::testing::ThrowingHost window;
            const kgh::KeepAlive alive(window);
            for (bool done = false; !done && throws < 100000;) {
                try {
                    ASSERT_TRUE(counts->ways(11, remainder, found));
                    done = true;
                } catch (const std::runtime_error &) {
                    ++throws;
                }
            }
        }
        EXPECT_GT(throws, 10);
        kgh::WideCount expected;
        ASSERT_TRUE(series->ways(11, remainder, expected));
        EXPECT_EQ(found, expected);
        // The rest from the table made.
        for (const int32_t at : {row.amount - 1, row.amount / 2 + 7, 1234567}) {
            ASSERT_TRUE(counts->ways(11, at, found));
            ASSERT_TRUE(series->ways(11, at, expected));
            EXPECT_EQ(found, expected) << "remainder " << at;
        }
    }
}

// A keep-alive that throws, as a cancel may, while the passes over every coefficient are shared
// by two threads: the helper, waiting for a pass that is never made, ends and is joined.
TEST(SubtreeCounts, AnExceptionFromTheKeepAliveEndsThePassesOnBothThreads)
{
    const std::vector<int64_t> values{31019, 70023, 12345, 99991, 87654, 43210,
                                      55555, 66666, 11111, 22222, 77777, 88888};
    kgh::testing::ThrowingHost window;
    const kgh::KeepAlive alive(window);
    for (int attempt = 0; attempt < 3; ++attempt) {
        kgh::CoefficientBlock table = kgh::CoefficientBlock::everyUpTo(values, 6000000, false);
        EXPECT_THROW(table.finishPasses(), std::runtime_error);
    }
}

// Lists of millions of sums, made one after the other (each sorted in two halves on two threads)
// and both at once: bench/event-points' seed 4, whose count the sums met on equal sums give too.
TEST(SubtreeCounts, SumsMetModuloAValueAgreeOneListAfterTheOtherAndBothAtOnce)
{
    const std::vector<int64_t> values{83739467, 74273970, 63900633, 63158037, 50708047, 48839355,
                                      41681838, 30800026, 23846710, 22093050, 18927505, 12659816};
    const auto plan = kgh::planResidueMeeting(values, 2147483647, size_t{1} << 30);
    ASSERT_TRUE(plan.has_value());
    const uint64_t oneAfterTheOther = plan->firstTuples + std::max(plan->firstTuples, 2 * plan->secondTuples);
    for (const uint64_t entries : {oneAfterTheOther, 2 * plan->entries()}) {
        SCOPED_TRACE(std::to_string(entries) + " entries of memory");
        kgh::WideCount found;
        ASSERT_TRUE(kgh::countByResidueMeeting(*plan, 2147483647, static_cast<size_t>(entries * 8), found));
        EXPECT_EQ(found, kgh::WideCount(39467));
    }
}

// A keep-alive that throws, as a cancel may: the lists made on both threads end and the
// exception comes out (a helper thread still running would end the process).
TEST(SubtreeCounts, AnExceptionFromTheKeepAliveEndsTheMeetingOnBothThreads)
{
    // bench/event-points' seed 4: both lists of millions of sums, made at once.
    const std::vector<int64_t> values{83739467, 74273970, 63900633, 63158037, 50708047, 48839355,
                                      41681838, 30800026, 23846710, 22093050, 18927505, 12659816};
    const auto plan = kgh::planResidueMeeting(values, 2147483647, size_t{1} << 30);
    ASSERT_TRUE(plan.has_value());
    kgh::testing::ThrowingHost window;
    const kgh::KeepAlive alive(window);
    kgh::WideCount found;
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_THROW(kgh::countByResidueMeeting(*plan, 2147483647, size_t{1} << 30, found), std::runtime_error);
}

// Values of millions at hundreds of millions, where no block of the series fits in above a few
// levels: the small subtrees are summed child by child, the others counted as one coefficient.
// Each level's count is the whole count of its values alone (those above it made too large to
// be used), which neither sums children nor asks another level; a count the level above already
// knows at two remainders is their difference.
TEST(SubtreeCounts, LargeValuesAgreeWithTheWholeCountsOfTheirLevels)
{
    const Values values{3996191, 6971432, 6565325, 3094065, 5103408, 9683501,
                        7066048, 5976649, 7248922, 6872540, 2549695, 7080137};
    const auto counts = kgh::SubtreeCounts::build(values, 310000000);
    struct Row {
        int slot;
        int32_t remainder;
        bool kept = false; // told by the passes of a count asked before
    };
    for (const Row row :
         {Row{4, 244538945}, Row{5, 301157659}, Row{6, 244654279}, Row{7, 250000001}, Row{8, 150000000},
          Row{9, 300000000}, Row{10, 283456789}, Row{11, 299999999},
          // One count of slot 11 less, then the level below: from the two above.
          Row{11, 299999999 - 2549695}, Row{10, 299999999},
          // Neighbours of slot 9's count above, one and three counts of slot 10
          // below it, and counts a few levels below it down the counts of the
          // levels in between (each from counts of slot 9 their values apart):
          // kept from its passes.
          Row{9, 300000000 - 6872540, true}, Row{9, 300000000 - 3 * 6872540, true}, Row{8, 300000000 - 7248922, true},
          Row{7, 300000000 - 2 * 7248922, true}, Row{6, 300000000 - 7248922 - 5976649, true}}) {
        SCOPED_TRACE("slot " + std::to_string(row.slot) + ", remainder " + std::to_string(row.remainder));
        if (row.kept) {
            EXPECT_TRUE(counts->answersAtOnce(row.slot, row.remainder)) << "not kept with the count above it";
        }
        Values alone = values;
        std::fill(alone.begin() + row.slot, alone.end(), std::numeric_limits<int32_t>::max());
        kgh::WideCount expected;
        ASSERT_TRUE(kgh::SubtreeCounts::build(alone, row.remainder)->ways(12, row.remainder, expected));
        kgh::WideCount found;
        ASSERT_TRUE(counts->ways(row.slot, row.remainder, found));
        EXPECT_EQ(found, expected);
        EXPECT_FALSE(expected.isZero()) << "a level without ways shows little";
    }
}

// With one sign the whole count does not depend on the order of the values: the same values
// in several orders (as given, ascending, descending, shuffled), at an amount the loops reach
// (where the given order's recurrence is the reference) and at a large one (where every order
// must agree). Where slot 1's sign differs from the rest only slots 2..12 are reordered.
TEST(SubtreeCounts, WholeCountIsTheSameInEveryOrder)
{
    constexpr int kBound = 2500;
    struct Row {
        const char *name;
        Values values;
        bool keepSlot1;
        int32_t large;
    };
    const Row rows[] = {
        {"starting values", {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000}, false, 2147483647},
        {"duplicates and no value 1", {6, 4, 6, 9, 4, 15, 35, 21, 9, 4, 77, 6}, false, 2147483647},
        {"large values, few ways", {331, 407, 512, 613, 700, 777, 859, 901, 1013, 1100, 1201, 1333}, false, 2147483647},
        {"values above the amount",
         {401, 3000, 503, 2147483647, 607, 709, 811, 913, 2600, 1019, 1123, 1229},
         false,
         100000000},
        {"all negative", {-1, -2, -5, -10, -20, -50, -100, -200, -500, -1000, -2000, -5000}, false, 2147483647},
        {"slot 1 negative", {-7, 3, 5, 9, 12, 20, 33, 41, 55, 60, 77, 90}, true, 2147483647},
        {"all negative, slot 1 positive", {3, -2, -7, -11, -13, -30, -31, -64, -65, -99, -100, -128}, true, 2147483647},
    };
    std::mt19937 random(21);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const int32_t sign = row.values[1] < 0 ? -1 : 1;
        const std::ptrdiff_t from = row.keepSlot1 ? 1 : 0;
        std::vector<Values> orders(5, row.values);
        std::sort(orders[1].begin() + from, orders[1].end());
        std::sort(orders[2].begin() + from, orders[2].end(), std::greater<>());
        std::shuffle(orders[3].begin() + from, orders[3].end(), random);
        std::shuffle(orders[4].begin() + from, orders[4].end(), random);
        const kgh::WideCount expected = LoopRecurrence(row.values, kBound).ways(12, sign * kBound);
        kgh::WideCount largest;
        ASSERT_TRUE(kgh::SubtreeCounts::build(row.values, sign * row.large)->ways(12, sign * row.large, largest));
        for (const Values &order : orders) {
            std::ostringstream name;
            for (const int32_t value : order)
                name << value << ' ';
            SCOPED_TRACE(name.str());
            for (const bool seriesOnly : {false, true}) {
                kgh::WideCount found;
                ASSERT_TRUE(
                    kgh::SubtreeCounts::build(order, sign * kBound, seriesOnly)->ways(12, sign * kBound, found));
                EXPECT_EQ(found, expected);
                ASSERT_TRUE(
                    kgh::SubtreeCounts::build(order, sign * row.large, seriesOnly)->ways(12, sign * row.large, found));
                EXPECT_EQ(found, largest);
            }
        }
    }
}

// Above a bar, far from zero: amounts in the tens of thousands, where the blocks of series
// coefficients start well above 0 and the lower levels' blocks are derived from a higher one's.
// The table over the remainders (with the amount's sign taken off) is the loops' recurrence in
// linear time: slot 1 marks the multiples of its size, a value of the amount's sign adds the ways
// of r - v to those of r, a bar clears every remainder from its size up.
struct FarAboveABar {
    const char *name;
    Values values;
    int32_t amount;
};

const FarAboveABar kFarAboveABar[] = {
    {"amount 60000, bar 100 at slot 5", {1, 2, 5, 10, -100, 20, 50, 200, 500, 1000, 2000, 5000}, 60000},
    {"amount -45000, bar 37 at slot 7", {-1, -3, -7, -20, -50, -30, 37, -200, -500, -1000, -2000, -4999}, -45000},
    {"amount 30001, bar 3 at slot 2, odd values", {1, -3, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41}, 30001},
};

class FarAboveBars : public testing::TestWithParam<Counted<FarAboveABar>> {};

// The ways on entering each level at each remainder 0..|amount| (the amount's sign taken off),
// and the highest bar.
struct TableByRemainder {
    std::vector<std::vector<kgh::WideCount>> ways;
    int barSlot = 0;
};

TableByRemainder tableByRemainder(const FarAboveABar &row)
{
    const int64_t sign = row.amount < 0 ? -1 : 1;
    const auto size = static_cast<size_t>(int64_t{row.amount} * sign);
    TableByRemainder table{std::vector<std::vector<kgh::WideCount>>(13, std::vector<kgh::WideCount>(size + 1))};
    for (int slot = 1; slot <= 12; ++slot) {
        const int64_t value = row.values[static_cast<size_t>(slot - 1)];
        const auto step = static_cast<size_t>(value < 0 ? -value : value);
        auto &level = table.ways[static_cast<size_t>(slot)];
        const auto &below = table.ways[static_cast<size_t>(slot - 1)];
        for (size_t r = 0; r <= size; ++r) {
            if (slot == 1)
                level[r] = r % step == 0 ? kgh::WideCount(1) : kgh::WideCount();
            else if (value * sign < 0)
                level[r] = r < step ? below[r] : kgh::WideCount();
            else {
                level[r] = below[r];
                if (r >= step)
                    level[r] += level[r - step];
            }
        }
        if (slot > 1 && value * sign < 0 && step <= size)
            table.barSlot = slot;
    }
    return table;
}

// The answers that differ from the table (the remainder with the amount's sign), and the first
// of them.
struct Mismatches {
    int wrong = 0;
    std::string first;

    void check(kgh::SubtreeCounts &counts, const TableByRemainder &table, int slot, int64_t remainder)
    {
        kgh::WideCount found;
        const auto &expected =
            table.ways[static_cast<size_t>(slot)][static_cast<size_t>(remainder < 0 ? -remainder : remainder)];
        const bool counted = counts.ways(slot, static_cast<int32_t>(remainder), found);
        if ((!counted || found != expected) && wrong++ == 0)
            first = "slot " + std::to_string(slot) + ", remainder " + std::to_string(remainder) + ": " +
                    (counted ? found.toDecimal() + " instead of " + expected.toDecimal() : "not counted");
    }
};

TEST_P(FarAboveBars, AgreeWithTheTableAtEveryRemainder)
{
    const FarAboveABar &row = *GetParam().row;
    const int64_t sign = row.amount < 0 ? -1 : 1;
    const auto size = static_cast<size_t>(int64_t{row.amount} * sign);
    const TableByRemainder table = tableByRemainder(row);
    const int barSlot = table.barSlot;
    ASSERT_NE(barSlot, 0);

    // Every remainder from the amount down, as the loops meet them: each block is used down to
    // its bottom before the next one is made.
    const auto counts = kgh::SubtreeCounts::build(row.values, row.amount, GetParam().seriesOnly);
    ASSERT_EQ(counts->levels(), 12);
    for (int slot = 12; slot >= barSlot; --slot) {
        Mismatches mismatches;
        for (auto r = static_cast<int64_t>(size); r >= 0; --r)
            mismatches.check(*counts, table, slot, r * sign);
        EXPECT_EQ(mismatches.wrong, 0) << "first at " << mismatches.first;
    }
}

// The same in the order the loops ask: at each remainder from the amount down, every level from
// the highest to the bar's. Each lower level's block is then derived from the highest level's
// (one pass for each value in between) and asked down to its lowest coefficient, the first of
// them that is this level's own, before the next block of the highest level is made.
TEST_P(FarAboveBars, AgreeWithTheTableInTheLoopsOrder)
{
    const FarAboveABar &row = *GetParam().row;
    const int64_t sign = row.amount < 0 ? -1 : 1;
    const auto size = static_cast<size_t>(int64_t{row.amount} * sign);
    const TableByRemainder table = tableByRemainder(row);
    ASSERT_NE(table.barSlot, 0);
    const auto counts = kgh::SubtreeCounts::build(row.values, row.amount, GetParam().seriesOnly);
    ASSERT_EQ(counts->levels(), 12);
    Mismatches mismatches;
    for (auto r = static_cast<int64_t>(size); r >= 0; --r)
        for (int slot = 12; slot >= table.barSlot; --slot)
            mismatches.check(*counts, table, slot, r * sign);
    EXPECT_EQ(mismatches.wrong, 0) << "first at " << mismatches.first;
}

INSTANTIATE_TEST_SUITE_P(SubtreeCounts, FarAboveBars, testing::ValuesIn(bothWays(kFarAboveABar)),
                         rowName<FarAboveABar>);

// A count of the largest amount worked out elsewhere.
struct Known {
    const char *name;
    Values values;
    int32_t amount;
    const char *ways;
};

// Counts of the largest amount, from PARI/GP 2.15 (Debian's pari-gp): x^n reduced modulo the
// reversed denominator, then the first coefficients of the series ("ways" in
// bench/pari-ways.gp; the same as polcoef(1/prod(1-x^v)+O(x^(n+1)), n) where that fits into
// memory).
const Known kKnownFromPariGp[] = {
    {"1 to 12",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
     2147483647,
     "234280382188438910657051811263343670245568065279432308924718525368504409236132520678668"},
    {"primes 97 to 151",
     {97, 101, 103, 107, 109, 113, 127, 131, 137, 139, 149, 151},
     2147483647,
     "11838093831138953490723906411482707831551608577303865961623907610884538"},
    {"starting values",
     {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000},
     2147483647,
     "11222321004389104321107704919141572259059298451859440148832073034159670432"},
    {"random in 1..1000",
     {317, 982, 45, 613, 777, 129, 874, 401, 558, 936, 222, 689},
     2147483647,
     "4656799741421267541751515827352435423083874361128504465698268088"},
    {"random in 1..10^4",
     {3019, 7023, 1234, 9999, 8765, 4321, 5555, 6666, 1111, 2222, 7777, 8888},
     2147483647,
     "1792790446313842913566271702420225376981919205549233"},
    {"powers of two",
     {1, 3, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 10240},
     2147483647,
     "1510954975935383260494826630968978746300289875466498579244150123238"},
    {"starting values, 4999 for 1",
     {4999, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000},
     10000000,
     "50498181649633956362566452330447464485252627"},
    {"1 to 12, all negative",
     {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12},
     -2147483647,
     "234280382188438910657051811263343670245568065279432308924718525368504409236132520678668"},
};

// Counts where the signs are mixed, from a table over the remainders in Python with exact
// integers, level by level (slot 1 marks the multiples of its size; a value of the amount's
// sign adds the ways of r - v to those of r; a bar clears every remainder from its size up),
// with the amount's sign taken off. The bar of 100000 was cross-checked with PARI/GP 2.15:
// P = Vec(1/prod(1-x^v, v in 1 2 5 10 20 50) + O(x^100000)) and G = Vec(1/prod(1-x^v, v in 2 5
// 10 20 50) + O(x^100001)) give sum(k=0, 999, P[100k+1] * G[10^5-k+1]), the values above the bar
// all being multiples of 100; the bar of 7 with polcoef(P7/prod(1-x^v, v in 200 ... 5000) +
// O(x^(10^6+1)), 10^6), P7 the series of the values under the bar truncated to x^6.
const Known kKnownWithMixedSigns[] = {
    {"the starting values with E10 = E11 = E12 = -1",
     {1, 2, 5, 10, 20, 50, 100, 200, 500, -1, -1, -1},
     -1200,
     "1442401"},
    {"positive 7 among negative values",
     {-1, -2, -5, -10, -20, -50, 7, -200, -500, -1000, -2000, -5000},
     -1000000,
     "4250559751"},
    {"the starting values with E7 = -100000",
     {1, 2, 5, 10, 20, 50, -100000, 200, 500, 1000, 2000, 5000},
     10000000,
     "5599113017302514799357127754934115"},
};

// Counts of values up to 10^6 and beyond, some so large that the ways are few and only the sums
// met in the middle reach them (no block of the series fits). The first from PARI/GP 2.15,
// polcoef(1/prod(1-x^v)+O(x^(n+1)), n); the second from a hash join in Python of every sum up to
// the amount of the first six values with those of the last six (PARI/GP's series of 10^8
// coefficients does not fit here).
const Known kKnownFewWays[] = {
    {"random in 1..10^6",
     {339564, 993909, 158177, 414003, 682555, 50632, 75955, 861169, 561914, 98703, 383453, 611098},
     10000000,
     "45392"},
    {"random in 10^6..10^7",
     {3254257, 2058756, 5279348, 2978347, 9312021, 8541208, 8922960, 7368886, 4522457, 2574702, 9184876, 1475591},
     100000000,
     "55"},
    // Smallest first, as values are often typed: no split of this order meets in the middle
    // within its budget, the largest first does. From issue 16 (a meeting in the middle of its
    // own) and the order the values came in.
    {"random in 10^7..10^8, smallest first",
     {18470054, 22597620, 25826780, 28034063, 38179657, 44234785, 60951092, 70329669, 73383683, 76496171, 86397250,
      97455328},
     2147483647,
     "4911"},
    // Where no split of the values meets in the middle on equal sums within its budget, the sums
    // met modulo the smallest value count them (bench/event-points, seed 4). The count from
    // MeetInTheMiddle on equal sums with a budget of 1 GiB, the four smallest values below the
    // split (a walk of 1.4*10^8 look-ups, 7 s), in the order given and largest first.
    {"random in 10^7..10^8 (seed 4), smallest first",
     {12659816, 18927505, 22093050, 23846710, 30800026, 41681838, 48839355, 50708047, 63158037, 63900633, 74273970,
      83739467},
     2147483647,
     "39467"},
    {"random in 10^7..10^8 (seed 4), largest first",
     {83739467, 74273970, 63900633, 63158037, 50708047, 48839355, 41681838, 30800026, 23846710, 22093050, 18927505,
      12659816},
     2147483647,
     "39467"},
    {"random in 10^7..10^8 (seed 4), as drawn",
     {41681838, 50708047, 23846710, 63158037, 74273970, 30800026, 22093050, 18927505, 12659816, 63900633, 83739467,
      48839355},
     2147483647,
     "39467"},
};

// Whole counts too large for PARI/GP's series here, from the simple series count
// (bench/series_peer: Bostan and Mori's halving in plain loops, a program of its own), which the
// engine's blocks of coefficients agreed with as well.
const Known kKnownFromTheSeriesCount[] = {
    {"random in 1..10^6",
     {339564, 993909, 158177, 414003, 682555, 50632, 75955, 861169, 561914, 98703, 383453, 611098},
     2147483647,
     "175162264724158333433277010452"},
    {"random in 1.0*10^6..1.9*10^6",
     {1012874, 1492388, 1117858, 1801087, 1411919, 1147697, 1717083, 1045370, 1145427, 1117905, 1561210, 1243062},
     100000000,
     "26078779"},
    // Few ways at an amount where both the series and the sums met modulo a value count them.
    {"random in 10^6..10^7 (few ways)",
     {4267438, 7017563, 8837286, 1814047, 9447669, 4599098, 4719445, 5840603, 9144727, 4563090, 6520333, 8348119},
     300000000,
     "121739"},
};

// Mixed signs with large values above bars, from the table over the remainders level by level
// (bench/signed_table_peer, a program of its own): the values above the highest bar either make
// few sums up to the amount (walked, each looking up the ways that enter the bar) or need a
// block of series coefficients larger than those kept for the descents.
const Known kKnownFromTheSignedTable[] = {
    {"two bars among values near 10^6",
     {111503, 196935, 441582, 533582, -565911, 643071, 668456, -701655, 726708, 753669, 810183, 870446},
     100000000,
     "7"},
    {"a bar of 10^6 above a bar of 50",
     {1, 2, 5, 10, 20, -50, 100, 200, 500, -1000000, 1500000, 2500000},
     50000000,
     "8764014"},
    {"bars under bars of about 1.8*10^6",
     {3, 7, -11, 13, -1700000, 1900000, 2100000, -1800000, 2300000, 2900000, 3100000, 3700000},
     40000000,
     "142"},
    {"one bar of 753669 among negative values",
     {-111503, -196935, -441582, -533582, -565911, -643071, -668456, -701655, -726708, 753669, -810183, -870446},
     -30000000,
     "0"},
    {"one bar of 753669 among negative values, fewer below",
     {-111503, -196935, -441582, -1, -2, -3, -5, -7, -11, 753669, -810183, -870446},
     -3000000,
     "646487551798990559281963"},
};

// Rows counted with the counts as chosen only.
template <typename Row, size_t N>
std::vector<Counted<Row>> asChosen(const Row (&table)[N])
{
    std::vector<Counted<Row>> rows;
    for (const Row &row : table)
        rows.push_back({&row, false});
    return rows;
}

class LargeCounts : public testing::TestWithParam<Counted<Known>> {};

TEST_P(LargeCounts, AgreeWithTheCountsKnown)
{
    const Known &known = *GetParam().row;
    const auto counts = kgh::SubtreeCounts::build(known.values, known.amount, GetParam().seriesOnly);
    kgh::WideCount found;
    ASSERT_TRUE(counts->ways(12, known.amount, found));
    EXPECT_EQ(found.toDecimal(), known.ways);
}

INSTANTIATE_TEST_SUITE_P(FromPariGp, LargeCounts, testing::ValuesIn(bothWays(kKnownFromPariGp)), rowName<Known>);
INSTANTIATE_TEST_SUITE_P(WithMixedSigns, LargeCounts, testing::ValuesIn(bothWays(kKnownWithMixedSigns)),
                         rowName<Known>);
INSTANTIATE_TEST_SUITE_P(FromTheSignedTable, LargeCounts, testing::ValuesIn(bothWays(kKnownFromTheSignedTable)),
                         rowName<Known>);
INSTANTIATE_TEST_SUITE_P(FewWays, LargeCounts, testing::ValuesIn(asChosen(kKnownFewWays)), rowName<Known>);
INSTANTIATE_TEST_SUITE_P(FromTheSeriesCount, LargeCounts, testing::ValuesIn(asChosen(kKnownFromTheSeriesCount)),
                         rowName<Known>);

// A visit that ends in an error must not be counted over.
TEST(SubtreeCounts, LeaveErrorsToTheVisit)
{
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    const auto slot1MinusOne = kgh::SubtreeCounts::build({-1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000}, 7);
    kgh::WideCount ways;
    EXPECT_FALSE(slot1MinusOne->ways(1, lowest, ways));
    EXPECT_TRUE(slot1MinusOne->ways(2, lowest, ways)); // slot 2 has no iteration: no test
    EXPECT_TRUE(ways.isZero());

    const auto negativeWithMinusOne = kgh::SubtreeCounts::build(
        {-3, -2, -5, -1, -20, -50, -100, -200, -500, -1000, -2000, -5000}, lowest);
    EXPECT_TRUE(negativeWithMinusOne->ways(3, lowest, ways));
    EXPECT_FALSE(negativeWithMinusOne->ways(4, lowest, ways));
    EXPECT_FALSE(negativeWithMinusOne->ways(12, lowest, ways));

    for (const int32_t first : {0, lowest})
        EXPECT_EQ(kgh::SubtreeCounts::build({first, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000}, 7)->levels(),
                  0);
    EXPECT_EQ(kgh::SubtreeCounts::build({1, 2, 5, 0, 20, 50, 100, 200, 500, 1000, 2000, 5000}, 7)->levels(), 3);
    // A zero above a bar ends the counted levels too.
    EXPECT_EQ(kgh::SubtreeCounts::build({1, 2, 5, -10, 20, 0, 100, 200, 500, 1000, 2000, 5000}, 70)->levels(), 5);
}

} // namespace
