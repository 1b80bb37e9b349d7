// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

#include "form1.h"
#include "push_button.h"

namespace kgh::app {
namespace {

// Qt's own check box answers a screen reader's "Toggle" by flipping its state without a click,
// so the handler that opens and closes the list would never hear of it. This one clicks, as the
// mouse and the space bar do.
class ClickingCheckBox : public QAccessibleWidget {
public:
    explicit ClickingCheckBox(QCheckBox *box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = box()->isChecked();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            text = box()->text();
        return text;
    }

    QStringList actionNames() const override { return QStringList(toggleAction()) + QAccessibleWidget::actionNames(); }

    void doAction(const QString &action) override
    {
        if (action == toggleAction()) {
            if (box()->isEnabled())
                box()->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

private:
    QCheckBox *box() const { return static_cast<QCheckBox *>(widget()); }
};

// Qt's widgets ask their own factory first, so the box's interface is put in place by hand;
// the window is not shown yet, so no screen reader holds on to the one Qt may have made.
void giveClickingInterface(QCheckBox *box)
{
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(box))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    QAccessible::registerAccessibleInterface(new ClickingCheckBox(box));
}

void describe(QWidget *control, const QString &name, const QString &description)
{
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

} // namespace

void nameControlsForScreenReaders(TForm1 &form)
{
    giveClickingInterface(form.CheckBox1);
    form.setAccessibleDescription(
        QStringLiteral("Zählt, auf wie viele Arten sich ein Betrag mit zwölf Münz- und Scheinwerten zahlen lässt"));

    // Slot 1 is written first in a listed way, so the fields are numbered by slot, not by place.
    QLineEdit *const values[] = {form.E1, form.E2, form.E3, form.E4,  form.E5,  form.E6,
                                 form.E7, form.E8, form.E9, form.E10, form.E11, form.E12};
    for (int slot = 1; slot <= 12; ++slot) {
        describe(values[slot - 1], QStringLiteral("Münze/Schein %1").arg(slot),
                 QStringLiteral("Wert von Münze oder Schein %1, in der Einheit des Betrags").arg(slot));
    }
    form.Label1->setBuddy(form.E12);

    describe(form.EB, QStringLiteral("Betrag"), QStringLiteral("Der Betrag, der gezahlt werden soll"));
    form.Label2->setBuddy(form.EB);
    describe(form.EA, QStringLiteral("Anzahl"),
             QStringLiteral("Auf wie viele Arten sich der Betrag zahlen lässt; während einer Zählung ihr Fortschritt"));
    form.Label3->setBuddy(form.EA);
    describe(form.Label4, elapsedTimeName(form.Label4->text()),
             QStringLiteral("Wie lange die letzte Zählung gedauert hat"));

    describe(form.Button1, QStringLiteral("OK"), QStringLiteral("Zählt die Arten, den Betrag zu zahlen"));
    // The name stays the caption that is seen; what the button does is its description.
    describe(form.Abbrechen, QStringLiteral("ESC"),
             QStringLiteral("Bricht eine laufende Zählung ab, wie die Taste Esc"));
    describe(form.CheckBox1, QStringLiteral("Auflisten"),
             QStringLiteral("Zeigt neben den Feldern eine Liste der gefundenen Arten"));
    describe(form.ListBox1, QStringLiteral("Liste der Arten"),
             QStringLiteral("Eine Zeile je Art: ihre Nummer, dann Anzahl x Wert je Münze oder Schein"));
    describe(form.Button2, QStringLiteral("Info"), QStringLiteral("Zeigt Name, Version und Adressen des Programms"));
}

QString elapsedTimeName(const QString &shown)
{
    return shown.isEmpty() ? QStringLiteral("Dauer") : QStringLiteral("Dauer: %1").arg(shown);
}

} // namespace kgh::app
