// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

#include <string_view>

#include "accessible_names.h"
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

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void nameControlsForScreenReaders(TForm1 &form)
{
    giveClickingInterface(form.CheckBox1);
    form.setAccessibleDescription(fromUtf8(kgh::kFormDescription));
    // The names are the Windows window's as well; each control carries its name in the layout.
    for (QWidget *control : form.controls()) {
        if (const auto text = kgh::accessibleText(control->objectName().toStdString())) {
            control->setAccessibleName(fromUtf8(text->name));
            control->setAccessibleDescription(fromUtf8(text->description));
        }
    }
    // Each caption names its field for screen readers that read captions.
    form.Label1->setBuddy(form.E12);
    form.Label2->setBuddy(form.EB);
    form.Label3->setBuddy(form.EA);
}

QString elapsedTimeName(const QString &shown)
{
    return fromUtf8(kgh::elapsedTimeName(shown.toStdString()));
}

} // namespace kgh::app
