// The counts the fast run adds without visiting: every level, every way of finding them
// (formulas, tables, the floor sum for slot 3, blocks of series coefficients), against the
// loops' own recurrence and against large counts worked out elsewhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <random>
#include <string>
#include <vector>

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
    // A negative value among positive ones: from its slot up, remainders below zero are left
    // to the visit.
    int capSlot = 0;
};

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
    {"one negative in the middle", {1, 2, 5, 10, 20, -50, 100, 200, 500, 1000, 2000, 5000}, 6},
    {"slot 2 negative under positive ones", {3, -40, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23}, 2},
};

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

// Every level against the recurrence, for remainders on both sides of zero, asked in a
// random order so that blocks of coefficients are left, reused and replaced. Each level reports
// how many remainders it got wrong and the first of them, so one fault does not hide the others.
class AgreeWithTheLoops : public testing::TestWithParam<Counted<ValueSet>> {};

TEST_P(AgreeWithTheLoops, AtEveryLevel)
{
    constexpr int kBound = 2500;
    const ValueSet &set = *GetParam().row;
    const LoopRecurrence expected(set.values, kBound);
    const int32_t amount = set.values[1] < 0 ? -kBound : kBound;
    const auto counts = kgh::SubtreeCounts::build(set.values, amount, GetParam().seriesOnly);
    ASSERT_EQ(counts->levels(), 12);
    std::vector<int> remainders;
    for (int r = -kBound; r <= kBound; r += 7)
        remainders.push_back(r);
    std::shuffle(remainders.begin(), remainders.end(), std::mt19937(12));
    for (int slot = 1; slot <= 12; ++slot) {
        int wrong = 0;
        std::string first;
        for (const int r : remainders) {
            kgh::WideCount found;
            const bool known = counts->ways(slot, r, found);
            const bool leftToTheVisit = set.capSlot != 0 && slot >= set.capSlot && r < 0;
            if (leftToTheVisit ? !known : known && found == expected.ways(slot, r))
                continue;
            if (wrong++ == 0)
                first = "remainder " + std::to_string(r) + ": " +
                        (!known ? std::string("not known")
                                : found.toDecimal() + " instead of " + expected.ways(slot, r).toDecimal());
        }
        EXPECT_EQ(wrong, 0) << "slot " << slot << ", first at " << first;
    }
}

INSTANTIATE_TEST_SUITE_P(SubtreeCounts, AgreeWithTheLoops, testing::ValuesIn(bothWays(kValueSets)), rowName<ValueSet>);

// Counts of the largest amount, from PARI/GP 2.15 (Debian's pari-gp): x^n reduced modulo the
// reversed denominator, then the first coefficients of the series ("ways" in
// bench/pari-ways.gp; the same as polcoef(1/prod(1-x^v)+O(x^(n+1)), n) where that fits into
// memory).
struct Known {
    const char *name;
    Values values;
    int32_t amount;
    const char *ways;
};

const Known kKnownCounts[] = {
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

class LargeCounts : public testing::TestWithParam<Counted<Known>> {};

TEST_P(LargeCounts, AgreeWithPariGp)
{
    const Known &known = *GetParam().row;
    const auto counts = kgh::SubtreeCounts::build(known.values, known.amount, GetParam().seriesOnly);
    kgh::WideCount found;
    ASSERT_TRUE(counts->ways(12, known.amount, found));
    EXPECT_EQ(found.toDecimal(), known.ways);
}

INSTANTIATE_TEST_SUITE_P(SubtreeCounts, LargeCounts, testing::ValuesIn(bothWays(kKnownCounts)), rowName<Known>);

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
    // A negative value too large for a cap ends the counted levels like a zero.
    EXPECT_EQ(kgh::SubtreeCounts::build({1, 2, 5, -100000, 20, 50, 100, 200, 500, 1000, 2000, 5000}, 7)->levels(), 3);
}

} // namespace
