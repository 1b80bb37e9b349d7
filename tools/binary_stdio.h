// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

namespace kgh::headless {

// Puts standard input, output and error into binary mode, so that scripts are read and lines and
// messages written byte for byte as on Linux. Windows' text mode would write each "\n" as "\r\n"
// and drop the "\r" of a script's "\r\n"; elsewhere this does nothing.
void useBinaryStdio();

} // namespace kgh::headless
