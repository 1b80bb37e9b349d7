// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kgh {

// What a screen reader says for a control: its name, then what it is for. UTF-8.
struct AccessibleText {
    std::string name;
    std::string description;
};

// The window's own description.
inline constexpr std::string_view kFormDescription =
    "Z\xC3\xA4hlt, auf wie viele Arten sich ein Betrag mit zw\xC3\xB6lf M\xC3\xBCnz- und Scheinwerten zahlen l\xC3\xA4sst";

// The name and description of a control of the window, by its name in the layout; nothing for
// the captions Label1 to Label3, which screen readers read as the names of their fields. The
// twelve value fields are named by their slot ("Münze/Schein 1" is E1), since slot 1 is written
// first in a listed way; Label4 is named after what it shows (elapsedTimeName).
std::optional<AccessibleText> accessibleText(std::string_view control);

// Label4's name: what it shows, said together with what it is ("Dauer: 12 ms").
std::string elapsedTimeName(std::string_view shown);

} // namespace kgh
