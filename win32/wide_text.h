// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace kgh::win32 {

// The engine's texts are UTF-8; Windows takes and gives UTF-16 through the wide (W) functions.
// Converting at this boundary shows "ü" and "ö" whatever the system's ANSI code page is.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

} // namespace kgh::win32
