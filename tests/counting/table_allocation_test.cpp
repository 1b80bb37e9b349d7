// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The fast counting's tables and series of ways may not fit into memory; the run then visits every way
// and must show exactly what the plain enumerator shows.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "run_control.h"
#include "script_runner.h"

namespace {

// Blocks of at least this size are refused while it is not zero.
std::atomic<size_t> refuseFrom{0};
std::atomic<int> refused{0};

} // namespace

void *operator new(size_t size)
{
    const size_t limit = refuseFrom.load();
    if (limit != 0 && size >= limit) {
        ++refused;
        throw std::bad_alloc();
    }
    if (void *block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

// Out of line: where GCC inlines these into a caller that got the block from a new
// expression, it takes the free() for a mismatched release.
[[gnu::noinline]] void operator delete(void *block) noexcept
{
    std::free(block);
}

[[gnu::noinline]] void operator delete(void *block, size_t) noexcept
{
    std::free(block);
}

namespace {

using kgh::testing::runScript;

// Refuses large blocks for as long as it lives, even when a check fails.
class RefuseLargeBlocks {
public:
    RefuseLargeBlocks()
    {
        refused = 0;
        refuseFrom = size_t{1} << 20;
    }
    ~RefuseLargeBlocks() { refuseFrom = 0; }
    RefuseLargeBlocks(const RefuseLargeBlocks &) = delete;
    RefuseLargeBlocks &operator=(const RefuseLargeBlocks &) = delete;
};

kgh::headless::Options withEnumerator(kgh::Enumerator enumerator)
{
    kgh::headless::Options options;
    options.run.enumerator = enumerator;
    return options;
}

TEST(TableAllocation, RefusedTablesFallBackToVisitingEveryWay)
{
    // Each script makes the tables of some level hold about a million remainders (16 bytes
    // each), while visiting every way stays cheap. E4 is a value of the other sign larger than
    // the amount, which passes every remainder: with mixed signs the whole count is that of the
    // order typed (with one sign it would be counted for the values by size, largest first,
    // where the few ways make the sums met in the middle small).
    const std::string kFewWaysManyRemainders =
        "E1 1\nE2 1000\nE3 999999\nE4 -2000000\nE5 x\nE6 x\nE7 x\nE8 x\nE9 x\nE10 x\nE11 x\nE12 x\nEB 1000000\n";
    struct Case {
        std::string name;
        std::string script;
        bool refusesBlocks = true;
    };
    const Case table[] = {
        {"one run", kFewWaysManyRemainders + "ok\n"},
        // Listed from the start, the rest of the run only needs counts of small remainders.
        {"listing switched on and off at event points", kFewWaysManyRemainders + "@1 check\n@20 check\nok\n", false},
        {"a nested run with other values", kFewWaysManyRemainders + "@1 E2 999\n@1 ok\n@2 E2 1000\nok\nok\n"},
        {"slot 1 not 1", "E1 3\nE2 1000\nE3 999999\nE4 -2000000\nE5 x\nE6 x\nE7 x\nE8 x\nE9 x\nE10 x\nE11 x\nE12 x\n"
                         "EB 999999\nok\n"},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.name);
        const auto plain = runScript(c.script, withEnumerator(kgh::Enumerator::Plain));
        std::vector<std::string> fast;
        {
            const RefuseLargeBlocks refusing;
            fast = runScript(c.script, withEnumerator(kgh::Enumerator::Fast));
            if (c.refusesBlocks) {
                EXPECT_GT(refused.load(), 0) << "the counts were small enough to be built";
            }
        }
        EXPECT_EQ(fast, plain);
        EXPECT_EQ(kgh::testing::linesOf(fast, "error"), std::vector<std::string>{});
    }
}

} // namespace
