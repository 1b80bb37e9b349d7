// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "accessible_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "layout.h"

namespace {

using kgh::ControlKind;

// A screen reader tells the controls apart by their names alone: every control that takes the
// focus, and Label4, which shows the time, has one, and no two share one.
TEST(AccessibleNames, EveryControlThatTakesTheFocusHasANameOfItsOwn)
{
    std::set<std::string> names;
    for (const kgh::ControlLayout &control : kgh::kControls) {
        const auto text = kgh::accessibleText(control.name);
        if (control.kind == ControlKind::Label && control.name != "Label4") {
            // The captions are read as their fields' names; a name of their own would be said twice.
            EXPECT_FALSE(text.has_value()) << control.name;
            continue;
        }
        ASSERT_TRUE(text.has_value()) << control.name;
        EXPECT_FALSE(text->description.empty()) << control.name;
        EXPECT_TRUE(names.insert(text->name).second) << control.name << " shares its name " << text->name;
    }
    EXPECT_FALSE(kgh::accessibleText("E13").has_value());
    EXPECT_FALSE(kgh::accessibleText("E0").has_value());
}

// The fields are numbered by their slot, which is not their place in the window: E12 is at the
// top left.
TEST(AccessibleNames, ValueFieldsAreNamedByTheirSlot)
{
    EXPECT_EQ(kgh::accessibleText("E1")->name, "M\xC3\xBCnze/Schein 1");
    EXPECT_EQ(kgh::accessibleText("E12")->name, "M\xC3\xBCnze/Schein 12");
    EXPECT_EQ(kgh::accessibleText("EB")->name, "Betrag");
    EXPECT_EQ(kgh::accessibleText("EA")->name, "Anzahl");
    EXPECT_EQ(kgh::accessibleText("ListBox1")->name, "Liste der Arten");
    EXPECT_EQ(kgh::elapsedTimeName(""), "Dauer");
    EXPECT_EQ(kgh::elapsedTimeName("12 ms"), "Dauer: 12 ms");
}

} // namespace
