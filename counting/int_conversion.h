// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kgh {

// Reads a field's text as a signed 32-bit integer: leading blanks, then either an optionally
// signed decimal number or a hexadecimal one after "$", "x", "X", "0x" or "0X" (32 bits taken
// as signed). Nothing may follow. Returns nothing for any other text.
std::optional<int32_t> tryStrToInt(std::string_view text);

// As tryStrToInt, but throws ConversionError naming the whole text.
int32_t StrToInt(std::string_view text);

} // namespace kgh
