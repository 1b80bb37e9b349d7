// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "error_display.h"

#include "errors.h"

namespace kgh {

// Turns a failure into the error box's text; the exception overload reduces it to its message and
// applies the same period rule.
std::string errorDisplayText(std::string_view message)
{
    std::string shown(message);
    // Compared unsigned, since UTF-8 bytes from 0x80 up could otherwise count as negative.
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) > static_cast<unsigned char>('.'))
        shown += '.';
    return shown;
}

std::string errorDisplayText(std::exception_ptr failure)
{
    return errorDisplayText(messageOf(failure));
}

} // namespace kgh
