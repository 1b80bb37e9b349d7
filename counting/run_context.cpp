#include "run_context.h"

#include <algorithm>
#include <limits>
#include <new>

#include "way_tables.h"

namespace kgh {

bool RunContext::wayFound()
{
    total_.increment();
    ++chunk_;
    if (state_.ListMode) {
        ops_.NeueZeile(state_, chunk_, counts_);
        tablesChecked_ = false;
        if (chunk_ >= kLastListedRow) {
            state_.ListMode = false;
            ops_.appendRow(kCapBlankRow);
            ops_.appendRow(kCapRow);
        }
    }
    if (chunk_ == kProgressStep) {
        chunk_ = 0;
        if (ops_.eventsDue()) {
            ops_.letEventsThrough();
            tablesChecked_ = false;
        }
        if (state_.StopFlag == 1) {
            ops_.setEAText(kCancelled);
            return false;
        }
        showProgress();
    }
    return true;
}

void RunContext::showProgress()
{
    ops_.setEAText(total_.quotient(kProgressStep).toDecimal() + "000000");
}

bool RunContext::addInBulk(int slot, int32_t remainder)
{
    if (!bulk_ || state_.ListMode)
        return false;
    const WayTables *tables = currentTables();
    WideCount ways;
    return tables != nullptr && tables->ways(slot, remainder, ways) && addUnseen(ways);
}

bool RunContext::addUnseen(const WideCount &ways)
{
    const auto toNextPoint = static_cast<uint64_t>(kProgressStep - chunk_);
    if (ways.lessThan(toNextPoint)) {
        total_ += ways;
        chunk_ += static_cast<int32_t>(ways.low());
        return true;
    }
    if (state_.StopFlag == 1 || ops_.eventsDue())
        return false;
    // Progress points pass without events: each would only set the figure, the last one wins.
    total_ += ways;
    chunk_ = static_cast<int32_t>((static_cast<uint32_t>(chunk_) + ways.remainder(kProgressStep)) % kProgressStep);
    showProgress();
    return true;
}

int64_t RunContext::addChildrenInBulk(int slot, int32_t remainder, int64_t first, int32_t q)
{
    if (!bulk_ || state_.ListMode || slot < 2)
        return first;
    const WayTables *tables = currentTables();
    if (tables == nullptr || slot > tables->levels() + 1)
        return first;
    if (slot == tables->levels() + 1)
        return skipChildrenWithoutWays(*tables, slot, remainder, first, q);
    // Child c has remainder - c * value; the ways of children first..last are
    // ways(slot, remainder - first * value) - ways(slot, remainder - (last + 1) * value), as
    // long as every child's remainder is at least 0 (values changed by a nested run may
    // have left the bound too large for that).
    const int64_t value = state_.value(slot);
    const int64_t firstRemainder = remainder - first * value;
    if (q < first || remainder - static_cast<int64_t>(q) * value < 0)
        return first;
    const auto waysFrom = [&](int64_t child, WideCount &ways) {
        const int64_t from = firstRemainder - (child - first) * value;
        if (from < 0) {
            ways = WideCount();
            return true;
        }
        return tables->ways(slot, static_cast<int32_t>(from), ways);
    };
    WideCount all;
    WideCount afterAll;
    if (!waysFrom(first, all) || !waysFrom(int64_t{q} + 1, afterAll))
        return first;
    all -= afterAll;
    if (addUnseen(all))
        return int64_t{q} + 1;

    // The most leading children that stay short of the next progress point.
    const auto toNextPoint = static_cast<uint64_t>(kProgressStep - chunk_);
    int64_t shortOf = first;    // children first..shortOf-1 stay short
    int64_t reaching = q + 1LL; // children first..reaching-1 reach it
    WideCount shortWays;
    while (reaching - shortOf > 1) {
        const int64_t middle = shortOf + (reaching - shortOf) / 2;
        WideCount leading = all;
        leading += afterAll;
        WideCount after;
        if (!waysFrom(middle, after))
            return first;
        leading -= after;
        if (leading.lessThan(toNextPoint)) {
            shortOf = middle;
            shortWays = leading;
        } else {
            reaching = middle;
        }
    }
    total_ += shortWays;
    chunk_ += static_cast<int32_t>(shortWays.low());
    return shortOf;
}

int64_t RunContext::skipChildrenWithoutWays(const WayTables &tables, int slot, int32_t remainder, int64_t first,
                                            int32_t q)
{
    // A negative value above the tables: the children's remainders climb by its size from far
    // below zero, and the tables tell where ways can begin. The children before that are
    // passed over unvisited, as long as none of their remainders would wrap around.
    const int64_t value = state_.value(slot);
    const int64_t noWays = tables.noWaysAtOrBelow(slot - 1);
    const int64_t firstRemainder = remainder - first * value;
    if (value >= 0 || q < first || firstRemainder > noWays || firstRemainder < std::numeric_limits<int32_t>::min() ||
        remainder - q * value > std::numeric_limits<int32_t>::max())
        return first;
    const int64_t skipped = (noWays - firstRemainder) / -value + 1;
    return std::min<int64_t>(first + skipped, int64_t{q} + 1);
}

const WayTables *RunContext::currentTables()
{
    if (!tablesChecked_) {
        tablesChecked_ = true;
        auto &tables = state_.wayTables;
        if (!tables || !tables->builtFor(state_.V, amount_)) {
            tables.reset();
            try {
                tables = WayTables::build(state_.V, amount_);
            } catch (const std::bad_alloc &) {
                // Without tables every way is visited: slower, same result.
            }
        }
    }
    return state_.wayTables.get();
}

} // namespace kgh
