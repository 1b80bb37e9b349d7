// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

namespace kgh {

// What the program and the headless driver answer to --version: the name and version, then the
// copyright and licence as GNU and KDE programs print them.
std::string versionText();

// The closing line of --help: where bugs are reported.
std::string bugReportLine();

} // namespace kgh
