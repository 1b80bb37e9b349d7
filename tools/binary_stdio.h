// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

namespace kgh::headless {

// Puts standard input and output into binary mode, so that scripts are read and lines written
// byte for byte as on Linux. Windows' text mode would write each "\n" as "\r\n" and drop the
// "\r" of a script's "\r\n"; elsewhere this does nothing.
void useBinaryStdio();

} // namespace kgh::headless
