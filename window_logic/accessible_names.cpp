// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "accessible_names.h"

#include <array>

namespace kgh {
namespace {

// Supplies the German name and description for a control, looked up by its layout name.
// accessibleText tries the numbered value fields first, whose texts are built from their number,
// then Label4, then the table of the remaining controls. Label4 takes its name from
// elapsedTimeName, which also serves later when a time is shown, so both start with the same word.
struct NamedControl {
    std::string_view control;
    std::string_view name;
    std::string_view description;
};

// The controls that are not value fields. The buttons' names stay the captions that are seen;
// what they do is their description.
constexpr std::array<NamedControl, 7> kNamed{{
    {"EB", "Betrag", "Der Betrag, der gezahlt werden soll"},
    {"EA", "Anzahl",
     "Auf wie viele Arten sich der Betrag zahlen l\xC3\xA4sst; w\xC3\xA4hrend einer Z\xC3\xA4hlung ihr Fortschritt"},
    {"Button1", "OK", "Z\xC3\xA4hlt die Arten, den Betrag zu zahlen"},
    {"Abbrechen", "ESC", "Bricht eine laufende Z\xC3\xA4hlung ab, wie die Taste Esc"},
    {"CheckBox1", "Auflisten", "Zeigt neben den Feldern eine Liste der gefundenen Arten"},
    {"ListBox1", "Liste der Arten", "Eine Zeile je Art: ihre Nummer, dann Anzahl x Wert je M\xC3\xBCnze oder Schein"},
    {"Button2", "Info", "Zeigt Name, Version und Adressen des Programms"},
}};

// The slot of a value field's name ("E1" to "E12"), or 0.
int slotOf(std::string_view control)
{
    // Refusing a leading zero leaves one spelling for each slot: "E1" counts, "E01" and "E0" do
    // not.
    if (control.size() < 2 || control.size() > 3 || control[0] != 'E' || control[1] == '0')
        return 0;
    int slot = 0;
    for (char c : control.substr(1)) {
        // "EB" and "EA" end here with 0 and are found in the table instead.
        if (c < '0' || c > '9')
            return 0;
        // "E12" gives 1, then 1 * 10 + 2 = 12; with two digits at most, the value cannot pass 99.
        slot = slot * 10 + (c - '0');
    }
    // "E13" is well formed but lies beyond the last field.
    return slot <= 12 ? slot : 0;
}

} // namespace

std::optional<AccessibleText> accessibleText(std::string_view control)
{
    if (const int slot = slotOf(control); slot > 0) {
        const std::string number = std::to_string(slot);
        return AccessibleText{"M\xC3\xBCnze/Schein " + number,
                              "Wert von M\xC3\xBCnze oder Schein " + number + ", in der Einheit des Betrags"};
    }
    if (control == "Label4")
        return AccessibleText{elapsedTimeName(""), "Wie lange die letzte Z\xC3\xA4hlung gedauert hat"};
    for (const NamedControl &named : kNamed) {
        if (named.control == control)
            return AccessibleText{std::string(named.name), std::string(named.description)};
    }
    // Tells the caller to set nothing for this control.
    return std::nullopt;
}

std::string elapsedTimeName(std::string_view shown)
{
    // Nothing shown gives "Dauer" alone, without a dangling colon; "5 s" would give "Dauer: 5 s".
    return shown.empty() ? std::string("Dauer") : "Dauer: " + std::string(shown);
}

} // namespace kgh
