// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace kgh {

inline constexpr std::string_view kMakerWeb = "https://kleingeldhof.example.org";
inline constexpr std::string_view kMakerEmail = "info@kleingeldhof.example.org";

// The info box's three lines, separated by a carriage return each.
std::string infoText();

} // namespace kgh
