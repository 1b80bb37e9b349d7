// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "script_runner.h"

#include <sstream>

#include "script.h"
#include "window_fixtures.h"

namespace kgh::testing {

std::vector<std::string> runScript(std::string_view script, const headless::Options &options)
{
    std::istringstream in{std::string(script)};
    const auto lines = headless::readScript(in);

    std::vector<std::string> output;
    std::istringstream printed{headless::playCaptured(lines, options)};
    // The newline that ends the output adds no empty last entry, while a blank line in between is
    // kept: "a\n\nb\n" gives "a", "" and "b".
    for (std::string line; std::getline(printed, line);)
        output.push_back(line);
    return output;
}

std::vector<std::string> runScriptPlain(std::string_view script)
{
    headless::Options plain;
    plain.run.enumerator = Enumerator::Plain;
    return runScript(script, plain);
}

std::string fieldLines(const std::vector<std::string> &texts)
{
    std::ostringstream lines;
    // The position picks the name, so a thirteenth text sets EB, and a fourteenth makes at() throw
    // std::out_of_range.
    for (size_t i = 0; i < texts.size(); ++i)
        lines << kFieldNames.at(i) << ' ' << texts[i] << '\n';
    return lines.str();
}

std::vector<std::string> linesOf(const std::vector<std::string> &output, std::string_view kind)
{
    std::vector<std::string> found;
    // The blank belongs to the prefix so that kind "E1" does not match a line "E10 5"; a line
    // holding the kind alone is left out.
    const std::string prefix = std::string(kind) + ' ';
    for (const auto &line : output)
        if (line.starts_with(prefix))
            found.push_back(line.substr(prefix.size()));
    return found;
}

} // namespace kgh::testing
