#pragma once

#include <array>
#include <string_view>

#include "window_ops.h"

namespace kgh {

// The field texts every start shows: E1..E12, then EB.
inline constexpr std::array<std::string_view, kSlotCount> kStartingValueTexts{
    "1", "2", "5", "10", "20", "50", "100", "200", "500", "1000", "2000", "5000"};
inline constexpr std::string_view kStartingAmountText = "100";

} // namespace kgh
