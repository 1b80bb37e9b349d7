#pragma once

#include <cstdint>

#include "run_context.h"

namespace kgh {

// Visits every way one by one, slot 12 slowest and slot 2 fastest, slot 1 settled by a
// remainder test. Returns false when the run was cancelled.
bool enumeratePlainly(RunContext &run, int slot, int32_t remainder);

} // namespace kgh
