// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "errors.h"

namespace {

// A three-byte text with a NUL in its middle must leave messageOf whole; the s suffix keeps the
// literals' full length.
TEST(ErrorDisplay, KeepsAMessageWholePastANulInTheText)
{
    using namespace std::string_literals;
    const auto failure = std::make_exception_ptr(kgh::ConversionError("1\0x"s));
    EXPECT_EQ(kgh::messageOf(failure), "'1\0x' is not a valid integer value"s);
}

} // namespace
