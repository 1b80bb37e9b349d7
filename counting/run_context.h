#pragma once

#include <cstdint>

#include "row_format.h"
#include "window_ops.h"

namespace kgh {

// The private state of one run and what happens at each way it finds.
class RunContext {
public:
    RunContext(WindowOps &ops, WindowState &state) : ops_(ops), state_(state) {}

    WindowOps &ops() { return ops_; }
    WindowState &state() { return state_; }
    WayCounts &counts() { return counts_; }
    unsigned __int128 total() const { return total_; }

    // Counts the way held in counts(), lists it and passes a progress point when one is
    // reached. Returns false when the run was cancelled there.
    bool wayFound();

private:
    WindowOps &ops_;
    WindowState &state_;
    unsigned __int128 total_ = 0;
    int32_t chunk_ = 0;
    WayCounts counts_{};
};

} // namespace kgh
