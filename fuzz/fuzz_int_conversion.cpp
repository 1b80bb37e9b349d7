// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// Text to integer, as the run reads the fields: it must never crash, and must agree with a
// second reading of the same syntax that is kept as plain as possible and shares no code
// with the program's (digits are compared as text, never accumulated).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "errors.h"
#include "int_conversion.h"

namespace {

bool isDecimalDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool isHexDigit(char ch)
{
    return isDecimalDigit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// Digits without their leading zeros, "0" for zeros only.
std::string_view significant(std::string_view digits)
{
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    return digits;
}

// Digit strings of equal length compare like their numbers.
bool notAbove(std::string_view digits, std::string_view limit)
{
    return digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit);
}

std::optional<int32_t> simpleReading(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::string_view rest = text.substr(i);

    std::string_view hexDigits;
    bool hex = false;
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        hex = true;
        hexDigits = rest.substr(2);
    } else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        hex = true;
        hexDigits = rest.substr(1);
    }
    if (hex) {
        if (hexDigits.empty())
            return std::nullopt;
        for (char ch : hexDigits)
            if (!isHexDigit(ch))
                return std::nullopt;
        const std::string_view digits = significant(hexDigits);
        if (digits.size() > 8)
            return std::nullopt;
        const unsigned long bits = std::strtoul(std::string(digits).c_str(), nullptr, 16);
        return static_cast<int32_t>(static_cast<uint32_t>(bits));
    }

    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty())
        return std::nullopt;
    for (char ch : rest)
        if (!isDecimalDigit(ch))
            return std::nullopt;
    const std::string_view digits = significant(rest);
    if (!notAbove(digits, negative ? "2147483648" : "2147483647"))
        return std::nullopt;
    const long long magnitude = std::strtoll(std::string(digits).c_str(), nullptr, 10);
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

[[noreturn]] void fail(std::string_view text, const char *what)
{
    std::fprintf(stderr, "%s for the text '%.*s' (%zu bytes)\n", what, static_cast<int>(text.size()), text.data(),
                 text.size());
    std::abort();
}

void checkText(std::string_view text)
{
    const std::optional<int32_t> read = kgh::tryStrToInt(text);
    const std::optional<int32_t> expected = simpleReading(text);
    if (read != expected)
        fail(text, "tryStrToInt disagrees with the simple reading");

    try {
        const int32_t value = kgh::StrToInt(text);
        if (!read || value != *read)
            fail(text, "StrToInt returned a value where tryStrToInt did not");
    } catch (const kgh::ConversionError &error) {
        if (read)
            fail(text, "StrToInt refused a text that tryStrToInt read");
        // what() is a C string: a text holding a NUL byte shows only up to it.
        const std::string message = "'" + std::string(text) + "' is not a valid integer value";
        if (std::string_view(error.what()) != message.substr(0, message.find('\0')))
            fail(text, "the conversion error does not name the whole text");
    }
}

// Every value comes back from the ways it can be written.
void checkRoundTrips(int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(bits));
    const std::string texts[] = {
        std::to_string(value),
        "  " + std::to_string(value),
        std::string("$") + hex,
        std::string("0x000") + hex,
    };
    for (const std::string &text : texts)
        if (kgh::tryStrToInt(text) != value)
            fail(text, "a written value does not read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    checkText(text);
    if (size >= sizeof(int32_t)) {
        int32_t value;
        std::memcpy(&value, data, sizeof value);
        checkRoundTrips(value);
    }
    return 0;
}
