// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

#include "kgh_version.h"

namespace kgh {

// The program's name: the window's caption, the title the task bar shows, the error display's
// caption, and the first word of the info box and of --version.
inline constexpr std::string_view kTitle = "Kleingeldhof";

inline constexpr std::string_view kMakerWeb = version::kHomepage;
inline constexpr std::string_view kMakerEmail = "info@kleingeldhof.example.org";

// The info box's three lines, separated by a carriage return each.
std::string infoText();

} // namespace kgh
