// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The window as a screen reader meets it: its list read while runs fill it, and no warnings
// of Qt's accessibility layer on standard error.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QTest>

#include "form1.h"
#include "form_fixture.h"
#include "push_button.h"

namespace {

// Asks for every row of the list as a screen reader walking it would, and for the one with
// the focus.
int readList(QWidget *list)
{
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list);
    if (view == nullptr)
        return -1;
    int named = 0;
    const int children = view->childCount();
    for (int i = 0; i < children; ++i) {
        if (QAccessibleInterface *row = view->child(i); row != nullptr && !row->text(QAccessible::Name).isEmpty())
            ++named;
    }
    view->focusChild();
    return named;
}

// Records the events Qt's accessibility layer would send a screen reader, and answers each as
// a screen reader would: it asks for the object the event names.
void askForEachEventsObject(QAccessibleEvent *event)
{
    if (QAccessibleInterface *object = event->accessibleInterface())
        object->text(QAccessible::Name);
}

} // namespace

class AccessibilityTest : public FormTestCase {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QAccessible::installUpdateHandler(askForEachEventsObject);
        QAccessible::setActive(true);
    }

    void cleanupTestCase()
    {
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::setActive(false);
    }

    // The names are those of the table both windows share, given by each control's name.
    void controlsAreNamed_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("E1") << QStringLiteral("E1") << QStringLiteral("Münze/Schein 1");
        QTest::newRow("E12") << QStringLiteral("E12") << QStringLiteral("Münze/Schein 12");
        QTest::newRow("EB") << QStringLiteral("EB") << QStringLiteral("Betrag");
        QTest::newRow("EA") << QStringLiteral("EA") << QStringLiteral("Anzahl");
        QTest::newRow("Label4") << QStringLiteral("Label4") << QStringLiteral("Dauer");
        QTest::newRow("ListBox1") << QStringLiteral("ListBox1") << QStringLiteral("Liste der Arten");
        QTest::newRow("Abbrechen") << QStringLiteral("Abbrechen") << QStringLiteral("ESC");
    }

    void controlsAreNamed()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QWidget *widget = form->findChild<QWidget *>(control);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->accessibleName(), name);
        QVERIFY(!widget->accessibleDescription().isEmpty());
    }

    // Runs that list, clear and list again, with the list focused and read between them.
    void runsWithTheListWarnNothing_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::newRow("100 then 5") << QStringList{QStringLiteral("100"), QStringLiteral("5")};
        QTest::newRow("5 then 100 then 0")
            << QStringList{QStringLiteral("5"), QStringLiteral("100"), QStringLiteral("0")};
    }

    void runsWithTheListWarnNothing()
    {
        QFETCH(QStringList, amounts);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QAccessible")));
        clickOn(form->CheckBox1);
        for (const QString &amount : amounts) {
            form->EB->setText(amount);
            clickOn(form->Button1);
            form->ListBox1->setFocus();
            QTest::keyClick(form->ListBox1, Qt::Key_End);
            QVERIFY(readList(form->ListBox1) >= 0);
        }
        clickOn(form->CheckBox1);
        QVERIFY(readList(form->ListBox1) >= 0);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
