// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <string>
#include <string_view>

#include "window_ops.h"

namespace kgh {

// The field texts every start shows: E1..E12, then EB.
inline constexpr std::array<std::string_view, kSlotCount> kStartingValueTexts{
    "1", "2", "5", "10", "20", "50", "100", "200", "500", "1000", "2000", "5000"};
inline constexpr std::string_view kStartingAmountText = "100";

inline std::string_view startingText(Edit field)
{
    return field == Edit::EB ? kStartingAmountText : kStartingValueTexts[fieldIndex(field)];
}

// All the fields' starting texts, in the order of Edit.
inline std::array<std::string, kFieldCount> startingFieldTexts()
{
    std::array<std::string, kFieldCount> texts;
    for (int slot = 1; slot <= kSlotCount; ++slot)
        texts[fieldIndex(denominationField(slot))] = startingText(denominationField(slot));
    texts[fieldIndex(Edit::EB)] = startingText(Edit::EB);
    return texts;
}

} // namespace kgh
