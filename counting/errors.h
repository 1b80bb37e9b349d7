// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kgh {

// A failure that ends a handler and reaches the error display with its message.
class ProgramError : public std::runtime_error {
public:
    explicit ProgramError(const std::string &message) : std::runtime_error(message), message_(message) {}

    // The whole message: what() would end it at a NUL that a field's text may hold.
    const std::string &message() const { return message_; }

private:
    std::string message_;
};

// The amount (or any field read without a fallback) is not a number.
class ConversionError : public ProgramError {
public:
    explicit ConversionError(std::string_view text);
};

inline constexpr std::string_view kDivisionByZero = "Division by zero";
inline constexpr std::string_view kIntegerOverflow = "Integer overflow";

// The message of whatever a handler let escape, for the error display.
std::string messageOf(std::exception_ptr failure);

} // namespace kgh
