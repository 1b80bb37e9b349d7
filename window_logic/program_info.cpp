// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "program_info.h"

#include "info_text.h"
#include "kgh_version.h"

namespace kgh {

// Builds the --version and --help texts from the title and version constants, each ending in a
// line feed.
std::string versionText()
{
    // kTitle is a string_view, so it is copied into a std::string for + to join the pieces.
    return std::string(kTitle) + " " + version::kFileVersion +
           "\n"
           "Copyright (c) 2026 The Kleingeldhof developers\n"
           "License MIT: <https://opensource.org/licenses/MIT>\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string bugReportLine()
{
    return std::string("Report bugs at <") + version::kBugTracker + ">.\n";
}

} // namespace kgh
