// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "row_format.h"

#include <charconv>

namespace kgh {
namespace {

void appendDecimal(std::string &out, int32_t value)
{
    // The longest value, -2147483648, takes 11 characters, so to_chars always has room here.
    char buffer[12];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null; result.ptr marks the end.
    out.append(buffer, result.ptr);
}

} // namespace

std::string formatRow(int32_t n, const WayCounts &counts, const std::array<int32_t, kSlotCount> &values)
{
    std::string row;
    row.reserve(64);
    appendDecimal(row, n);
    row += ": ";
    for (size_t i = 0; i < kSlotCount; ++i) {
        if (counts[i] == 0)
            continue;
        appendDecimal(row, counts[i]);
        row += 'x';
        appendDecimal(row, values[i]);
        // Depends on the index alone: with only slot 1 used, twice at value 5, n = 10 gives "10:
        // 2x5 " with its trailing blank.
        if (i + 1 < kSlotCount)
            row += ' ';
    }
    return row;
}

} // namespace kgh
