// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "errors.h"

#include <new>

namespace kgh {

namespace {

std::string conversionMessage(std::string_view text)
{
    constexpr std::string_view tail = "' is not a valid integer value";
    std::string message;
    // The extra 1 is the opening quote, as the closing one is in the tail: "abc" needs 3 + 30 + 1
    // = 34 characters.
    message.reserve(text.size() + tail.size() + 1);
    message += '\'';
    message.append(text);
    message.append(tail);
    return message;
}

} // namespace

ConversionError::ConversionError(std::string_view text) : ProgramError(conversionMessage(text)) {}

// Rethrows the failure to sort it by type, so it must not be null. Derived types have to be caught
// before std::exception, or its what() would answer for them.
std::string messageOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ProgramError &e) {
        return e.message();
    } catch (const std::bad_alloc &) {
        return "Out of memory";
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "Unknown failure";
    }
}

} // namespace kgh
