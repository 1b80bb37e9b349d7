// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kgh::win32 {

// The engine's texts are UTF-8; Windows takes and gives UTF-16 through the wide (W) functions.
// Converting at this boundary shows "ü" and "ö" whatever the system's ANSI code page is.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// A text of plain ASCII as a wide string at compile time, NUL-terminated; N is its length.
template <size_t N>
constexpr std::array<wchar_t, N + 1> asciiWide(std::string_view ascii)
{
    std::array<wchar_t, N + 1> wide{};
    for (size_t i = 0; i < N && i < ascii.size(); ++i)
        wide[i] = static_cast<wchar_t>(ascii[i]);
    return wide;
}

} // namespace kgh::win32
