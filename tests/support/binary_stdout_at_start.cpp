// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// Linked into each test program on Windows: GoogleTest's lists and reports then end their lines
// with "\n" alone, as on Linux. CTest takes the test names from such a list, and a "\r" left at
// the end of each would become part of the name.

#include "binary_stdio.h"

namespace {

const bool binaryStdio = (kgh::headless::useBinaryStdio(), true);

} // namespace
