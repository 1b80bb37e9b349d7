// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace kgh {

// The failures of the window's own, beside those of the count (errors.h).
inline constexpr std::string_view kUnableToInsertLine = "Unable to insert a line";
inline constexpr std::string_view kTooManyNestedRuns = "Too many counting runs inside each other";

// What the error display shows for a failure's message: a period is appended when the
// message is not empty and its last character's code is above that of ".".
std::string errorDisplayText(std::string_view message);

// The same for whatever a handler let escape (messageOf, errors.h).
std::string errorDisplayText(std::exception_ptr failure);

} // namespace kgh
