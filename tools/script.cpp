// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "script.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

namespace kgh::headless {
namespace {

// Turns the text of a script into ScriptLines, or throws at the first line it cannot read.
// readScript drops line endings, blank lines and comments; parseLine takes off an "@N" or "+MS"
// prefix and gives the rest to parseCommand, which tries a field's name first and then this table.
// The rest does not go back to parseLine, so prefixes cannot be combined and "@1 +5 ok" is
// refused. A word of the table has to be the whole line: "ok" with a blank after it is no command.
constexpr std::array<std::pair<std::string_view, Action>, 6> kPlainCommands{{
    {"ok", Action::Ok},
    {"esc", Action::Esc},
    {"check", Action::Check},
    {"info", Action::Info},
    {"close", Action::Close},
    {"dump", Action::Dump},
}};

std::optional<Command> parseCommand(std::string_view line)
{
    const auto space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    if (const auto field = fieldNamed(word)) {
        // Everything after the first blank is the text, further blanks included. "E1" alone and
        // "E1" with one blank both empty the field.
        const std::string_view text = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        return Command{Action::SetField, *field, std::string(text)};
    }
    for (const auto &[name, action] : kPlainCommands)
        if (line == name)
            return Command{action, Edit::EB, {}};
    return std::nullopt;
}

std::optional<ScriptLine> parseLine(std::string_view line)
{
    const bool events = line.starts_with('@');
    if (!events && !line.starts_with('+')) {
        const auto command = parseCommand(line);
        if (!command)
            return std::nullopt;
        return ScriptLine{std::nullopt, std::nullopt, *command};
    }
    const auto space = line.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    uint64_t number = 0;
    const char *digitsEnd = line.data() + space;
    const auto [end, error] = std::from_chars(line.data() + 1, digitsEnd, number);
    // The digits must reach from the sign to the blank: "@12x ok" stops at the "x", "@ ok" has no
    // digits, "@-1 ok" fails because the number is unsigned, and one past 18446744073709551615
    // gives a range error.
    if (error != std::errc() || end != digitsEnd || space == 1)
        return std::nullopt;
    const auto command = parseCommand(line.substr(space + 1));
    if (!command)
        return std::nullopt;
    if (events)
        return ScriptLine{number, std::nullopt, *command};
    return ScriptLine{std::nullopt, number, *command};
}

// A refused line as its message shows it: a long one cut where a terminal line would end, not
// inside a UTF-8 character, with its length.
std::string shownLine(const std::string &line)
{
    constexpr size_t kShown = 80;
    if (line.size() <= kShown)
        return line;
    size_t cut = kShown;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the
    // character's first byte. With a two-byte character at offsets 79 and 80, the cut goes from 80
    // to 79 and the character is left out whole.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    return line.substr(0, cut) + "... (" + std::to_string(line.size()) + " bytes)";
}

} // namespace

std::vector<ScriptLine> readScript(std::istream &in)
{
    std::vector<ScriptLine> script;
    std::string line;
    // Skipped lines are counted too, so the number in a message is the line's place in the script
    // as written.
    for (int number = 1; std::getline(in, line); ++number) {
        // getline takes off only the "\n"; the "\r" of a Windows line ending would otherwise
        // become part of a field's text or keep "ok" from matching.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only a "#" in the first place makes a comment, and a line that holds nothing but blanks
        // is not empty: it is refused.
        if (line.empty() || line.front() == '#')
            continue;
        const auto parsed = parseLine(line);
        if (!parsed)
            throw ScriptError("line " + std::to_string(number) + ": not a command: " + shownLine(line));
        script.push_back(*parsed);
    }
    return script;
}

} // namespace kgh::headless
