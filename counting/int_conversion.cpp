// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "int_conversion.h"

#include "errors.h"

namespace kgh {
namespace {

int hexDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// Digits of the given base up to the end of the text; nothing if any character is not one
// or if the value exceeds limit. Values are kept in 64 bits, stopping once past the limit.
std::optional<uint64_t> readDigits(std::string_view digits, int base, uint64_t limit)
{
    if (digits.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (char ch : digits) {
        const int d = hexDigitValue(ch);
        if (d < 0 || d >= base)
            return std::nullopt;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<int32_t> tryStrToInt(std::string_view text)
{
    const auto start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = text.substr(start);

    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (rest.starts_with(prefix)) {
            const auto value = readDigits(rest.substr(prefix.size()), 16, 0xFFFFFFFFull);
            if (!value)
                return std::nullopt;
            return static_cast<int32_t>(static_cast<uint32_t>(*value));
        }
    }

    bool negative = false;
    if (rest.front() == '+' || rest.front() == '-') {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    const uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    const auto magnitude = readDigits(rest, 10, limit);
    if (!magnitude)
        return std::nullopt;
    const auto value = static_cast<int64_t>(*magnitude);
    return static_cast<int32_t>(negative ? -value : value);
}

int32_t StrToInt(std::string_view text)
{
    const auto value = tryStrToInt(text);
    if (!value)
        throw ConversionError(text);
    return *value;
}

} // namespace kgh
