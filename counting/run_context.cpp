#include "run_context.h"

#include "counting_run.h"
#include "decimal.h"

namespace kgh {

bool RunContext::wayFound()
{
    ++total_;
    ++chunk_;
    if (state_.ListMode) {
        NeueZeile(ops_, state_, chunk_, counts_);
        if (chunk_ >= kLastListedRow) {
            state_.ListMode = false;
            ops_.appendRow(kCapBlankRow);
            ops_.appendRow(kCapRow);
        }
    }
    if (chunk_ == kProgressStep) {
        chunk_ = 0;
        if (ops_.eventsDue())
            ops_.letEventsThrough();
        if (state_.StopFlag == 1) {
            ops_.setEAText(kCancelled);
            return false;
        }
        ops_.setEAText(toDecimal(total_ / static_cast<unsigned>(kProgressStep)) + "000000");
    }
    return true;
}

} // namespace kgh
