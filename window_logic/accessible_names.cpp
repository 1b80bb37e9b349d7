// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "accessible_names.h"

#include <array>

#include "window_ops.h"

namespace kgh {
namespace {

// Answers lookups of spoken texts by control name, in three steps: numbered value fields are built
// from their slot, Label4 takes its name from the elapsed-time helper, and the rest come from a
// constant table searched in order. Nothing here keeps state, so the calls may come in any order.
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

} // namespace

std::optional<AccessibleText> accessibleText(std::string_view control)
{
    // EB is an edit field too, but must fall through to the table, or it would be announced as a
    // coin slot instead of "Betrag".
    if (const std::optional<Edit> field = fieldNamed(control); field && *field != Edit::EB) {
        const std::string number = std::to_string(slotOf(*field));
        return AccessibleText{"M\xC3\xBCnze/Schein " + number,
                              "Wert von M\xC3\xBCnze oder Schein " + number + ", in der Einheit des Betrags"};
    }
    // Nothing is shown at this point, so the name is plain "Dauer"; elapsedTimeName supplies the
    // later ones.
    if (control == "Label4")
        return AccessibleText{elapsedTimeName(""), "Wie lange die letzte Z\xC3\xA4hlung gedauert hat"};
    for (const NamedControl &named : kNamed) {
        if (named.control == control)
            return AccessibleText{std::string(named.name), std::string(named.description)};
    }
    // Reached by the plain captions and by unknown names alike; the comparison is exact, including
    // case.
    return std::nullopt;
}

std::string elapsedTimeName(std::string_view shown)
{
    // Empty text drops the colon too, so no dangling "Dauer: " is spoken.
    return shown.empty() ? std::string("Dauer") : "Dauer: " + std::string(shown);
}

} // namespace kgh
