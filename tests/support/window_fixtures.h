// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "starting_texts.h"
#include "window_ops.h"

namespace kgh::testing {

// The edit fields by their names in the window, in the order of Edit: E1..E12, then EB.
inline constexpr std::array<std::string_view, kFieldCount> kFieldNames{"E1", "E2", "E3",  "E4",  "E5",  "E6", "E7",
                                                                       "E8", "E9", "E10", "E11", "E12", "EB"};

// The values every start shows, as numbers for the tests that compute with them.
inline constexpr std::array<int32_t, kSlotCount> kStartingValues{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000};

// The info box's text, its lines separated by a carriage return each.
inline constexpr std::string_view kInfoText =
    "Kleingeldhof 1.0\rWeb: https://kleingeldhof.example.org\rE-Mail: info@kleingeldhof.example.org";

// The fields' texts as a start shows them: E1..E12, then EB.
inline std::array<std::string, kFieldCount> startingFields()
{
    return startingFieldTexts();
}

} // namespace kgh::testing
