// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>

namespace kgh::app {

// Answers the command line before any window system is opened. The program takes no arguments
// of its own besides --help, --help-all and --version; Qt's own options (-platform, -style, ...)
// pass to the application object. Returns the exit status once help or the version has been
// printed (0) or a wrong argument reported (2), or nothing when the window is to start.
std::optional<int> answerCommandLine(int argc, char **argv);

} // namespace kgh::app
