// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The search for the child that holds a progress point: for the first, middle and last way of
// every child, the children it leaves short of them are those a walk over the children finds, and the
// counts it asks for that are not answered at once (each may cost a block of series
// coefficients) stay within a few times those of a bisection, however the ways are spread.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "child_search.h"

namespace {

struct Spread {
    const char *name;
    int64_t children;
    std::function<uint64_t(int64_t child)> ways;
    std::function<bool(int64_t child)> atOnce;
    // The estimate of the ways from a child on, given their number; none where empty.
    std::function<double(int64_t child, uint64_t from)> estimate = {};
    // The most long asks a search may make; 0: a few times those of a bisection.
    int mostLongAsks = 0;
};

bool never(int64_t)
{
    return false;
}

const Spread kSpreads[] = {
    {"1000 children of 7 ways, none at once", 1000, [](int64_t) { return 7; }, never},
    {"1000 children, ways growing with the child", 1000, [](int64_t c) { return static_cast<uint64_t>(c + 1); }, never},
    {"1000 children, ways shrinking to none", 1000,
     [](int64_t c) { return static_cast<uint64_t>((1000 - c) * (1000 - c)); }, never},
    {"1000 children, ways in one child of 997 in every 50", 1000,
     [](int64_t c) { return c % 50 == 49 ? uint64_t{997} : 0; }, never},
    {"1000 children, one holds nearly all", 1000, [](int64_t c) { return c == 613 ? uint64_t{100000} : 1; }, never},
    {"1000 children, ways jumping from child to child", 1000,
     [](int64_t c) { return static_cast<uint64_t>((c * 7919) % 101); }, never},
    {"1000 children, every third answered at once", 1000, [](int64_t c) { return static_cast<uint64_t>(c % 13 + 1); },
     [](int64_t c) { return c % 3 == 0; }},
    {"1000 children, the first hundred answered at once", 1000, [](int64_t) { return 3; },
     [](int64_t c) { return c < 100; }},
    {"1000 children, all answered at once", 1000, [](int64_t c) { return static_cast<uint64_t>(c % 5); },
     [](int64_t) { return true; }},
    {"1000 children, ways shrinking to none, estimated exactly", 1000,
     [](int64_t c) { return static_cast<uint64_t>((1000 - c) * (1000 - c)); }, never,
     [](int64_t, uint64_t from) { return static_cast<double>(from); }, 2},
    {"1000 children, ways growing, estimated a third off and tilted", 1000,
     [](int64_t c) { return static_cast<uint64_t>(c + 1); }, never,
     [](int64_t c, uint64_t from) { return static_cast<double>(from) * (1.0 + 0.33 * static_cast<double>(c) / 1000); }},
    {"1000 children of 7 ways, an estimate that grows where they shrink", 1000, [](int64_t) { return 7; }, never,
     [](int64_t c, uint64_t) { return static_cast<double>(c + 1); }},
    {"1000 children, ways jumping, estimated smoothly", 1000,
     [](int64_t c) { return static_cast<uint64_t>((c * 7919) % 101); }, never,
     [](int64_t c, uint64_t) { return 50.0 * static_cast<double>(1000 - c); }},
    {"a single child", 1, [](int64_t) { return 5; }, never},
    {"two children", 2, [](int64_t c) { return static_cast<uint64_t>(c + 1); }, never},
};

// The children of one node from the spread: child c's ways, the ways of it and every one
// after it, and the counts asked for that are not answered at once.
class Children {
public:
    explicit Children(const Spread &spread) : spread_(spread), after_(static_cast<size_t>(spread.children) + 1)
    {
        for (int64_t c = spread.children; c-- > 0;)
            after_[static_cast<size_t>(c)] = after_[static_cast<size_t>(c) + 1] + spread.ways(c);
    }

    uint64_t from(int64_t child) const { return child >= spread_.children ? 0 : after_[static_cast<size_t>(child)]; }

    kgh::ChildWays ways(int &longAsks) const
    {
        return {[this, &longAsks](int64_t child, kgh::WideCount &out) {
                    if (!spread_.atOnce(child))
                        ++longAsks;
                    out = kgh::WideCount(from(child));
                    return true;
                },
                [this](int64_t child) { return spread_.atOnce(child); },
                spread_.estimate ? std::function<double(int64_t)>(
                                       [this](int64_t child) { return spread_.estimate(child, from(child)); })
                                 : std::function<double(int64_t)>()};
    }

private:
    const Spread &spread_;
    std::vector<uint64_t> after_;
};

class ChildSearch : public testing::TestWithParam<Spread> {};

TEST_P(ChildSearch, FindsTheChildThatAWalkFindsForEveryNumberWanted)
{
    const Spread &spread = GetParam();
    const Children children(spread);
    // The children searched: all of them, and a stretch from the middle.
    const std::vector<std::pair<int64_t, int64_t>> ranges{
        {0, spread.children - 1}, {spread.children / 3, spread.children - 1 - spread.children / 4}};
    for (const auto &[first, q] : ranges) {
        const uint64_t all = children.from(first) - children.from(q + 1);
        const double bisection = std::ceil(std::log2(static_cast<double>(q - first + 2)));
        int mostLongAsks = 0;
        // Walked child by child: the first, middle and last way of each child's ways are wanted,
        // and the children before it are left short of them.
        uint64_t before = 0;
        for (int64_t child = first; child <= q; before += spread.ways(child++)) {
            const uint64_t ways = spread.ways(child);
            for (const uint64_t wanted : {before + 1, before + (ways + 1) / 2, before + ways}) {
                if (ways == 0)
                    break;
                int longAsks = 0;
                const std::optional<kgh::LeadingChildren> leading = kgh::leadingChildrenShortOf(
                    children.ways(longAsks), kgh::WideCount(children.from(first)), kgh::WideCount(all),
                    kgh::WideCount(wanted), first, q);
                ASSERT_TRUE(leading.has_value());
                ASSERT_EQ(leading->shortOf, child) << "children " << first << ".." << q << ", " << wanted << " wanted";
                ASSERT_EQ(leading->ways, kgh::WideCount(before))
                    << "children " << first << ".." << q << ", " << wanted << " wanted";
                mostLongAsks = std::max(mostLongAsks, longAsks);
            }
        }
        EXPECT_LE(mostLongAsks, spread.mostLongAsks != 0 ? spread.mostLongAsks : 2 * bisection + 2)
            << "children " << first << ".." << q;
    }
}

INSTANTIATE_TEST_SUITE_P(Spreads, ChildSearch, testing::ValuesIn(kSpreads),
                         [](const testing::TestParamInfo<Spread> &info) {
                             std::string name = info.param.name;
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// A count that is not known ends the search without an answer.
TEST(ChildSearchUnknown, ACountNotKnownLeavesTheChildrenToBeVisited)
{
    const kgh::ChildWays unknownFrom300{[](int64_t child, kgh::WideCount &out) {
                                            out = kgh::WideCount(static_cast<uint64_t>(1000 - child));
                                            return child < 300;
                                        },
                                        [](int64_t) { return false; },
                                        {}};
    EXPECT_FALSE(kgh::leadingChildrenShortOf(unknownFrom300, kgh::WideCount(1000), kgh::WideCount(1000),
                                             kgh::WideCount(900), 0, 999)
                     .has_value());
}

} // namespace
