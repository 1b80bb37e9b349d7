// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

#include "run_context.h"

namespace kgh {

// Enumerates the ways below slot's level, slot kSlotCount slowest and slot 2 fastest, slot 1
// settled by a remainder test. Subtrees the run may add in bulk are not visited. Returns false
// when the run was cancelled.
bool enumerate(RunContext &run, int slot, int32_t remainder);

// Goes on with an enumeration from a position it has reached before: in front of child
// `child` of slot's level, inside the children counts() holds of the levels above it, with
// their remainders and bounds as the run recorded them on entering them.
bool enumerateFrom(RunContext &run, int slot, int64_t child);

} // namespace kgh
