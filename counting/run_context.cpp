#include "run_context.h"

#include <new>

#include "way_tables.h"

namespace kgh {

bool RunContext::wayFound()
{
    total_.increment();
    ++chunk_;
    if (state_.ListMode) {
        NeueZeile(ops_, state_, chunk_, counts_);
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
    if (tables == nullptr || !tables->ways(slot, remainder, ways))
        return false;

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
