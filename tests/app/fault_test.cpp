// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// Failures in the middle of runs: a handler that fails at an event point, and closing the
// window while a box of a nested run is open. The program must show the failure, let the
// run around it go on, and lose no box.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>
#include <string>

#include "application.h"
#include "form1.h"
#include "form_fixture.h"
#include "push_button.h"
#include "script_runner.h"
#include "window_fixtures.h"

namespace {

// A window whose every event point lets events through, so that a test can say at which one
// something happens, and whose list panel cannot be resized.
class ProbedForm : public TForm1 {
private:
    bool eventsDueNow(bool) override { return true; }
    // Never reached while the window is being created: the creation event runs in TForm1's own
    // constructor.
    void setFormWidth(int) override { throw std::runtime_error("the panel is stuck"); }
};

// Runs the action at the n-th event point from now: a posted call is handled at the next point.
void atEventPoint(int n, std::function<void()> action)
{
    QTimer::singleShot(0, qApp, [n, action = std::move(action)]() mutable {
        if (n <= 1)
            action();
        else
            atEventPoint(n - 1, std::move(action));
    });
}

const QString kInfoText = asShownInABox(kgh::testing::kInfoText);

// Field settings as driver script lines, e.g. "E1 1\nEB 100\n".
using Fields = QList<QPair<QString, QString>>;

std::string scriptLines(const Fields &fields, int eventPoint = 0)
{
    std::string lines;
    for (const auto &[name, text] : fields) {
        const QString prefix = eventPoint > 0 ? QStringLiteral("@%1 ").arg(eventPoint) : QString();
        lines += (prefix + name + QLatin1Char(' ') + text + QLatin1Char('\n')).toStdString();
    }
    return lines;
}

} // namespace

class FaultTest : public FormTestCase {
    Q_OBJECT

private:
    void setFields(const Fields &fields)
    {
        for (const auto &[name, text] : fields)
            field(name)->setText(text);
    }

    std::unique_ptr<TForm1> startTestForm() override { return startForm<ProbedForm>(); }

private slots:
    void failingHandlerAtAnEventPoint_data()
    {
        QTest::addColumn<Fields>("outer");   // the fields of the outer run
        QTest::addColumn<bool>("listing");   // listing on from the start
        QTest::addColumn<int>("eventPoint"); // 1 is the one right after the start
        QTest::addColumn<QString>("handler");
        QTest::addColumn<Fields>("changed"); // fields changed just before the handler runs
        QTest::addColumn<QString>("message");

        const Fields hundred{{"EB", "100"}};
        // Slot 2 takes every count from 0 up; the second event point is the first million.
        const Fields pastAMillion{{"E3", "x"},  {"E4", "x"},  {"E5", "x"}, {"E6", "x"},
                                  {"E7", "x"},  {"E8", "x"},  {"E9", "x"}, {"E10", "x"},
                                  {"E11", "x"}, {"E12", "x"}, {"E2", "1"}, {"EB", "1000100"}};
        struct Point {
            const char *name;
            Fields outer;
            bool listing;
            int eventPoint;
        };
        const Point points[] = {
            {"at the start", hundred, false, 1},
            {"at the tenth row", hundred, true, 2},
            {"at the first million", pastAMillion, false, 2},
        };
        for (const Point &p : points) {
            QTest::addRow("%s: OK with an amount that is not a number", p.name)
                << p.outer << p.listing << p.eventPoint << "ok" << Fields{{"EB", "abc"}}
                << "'abc' is not a valid integer value.";
            QTest::addRow("%s: OK with slot 12 at 0", p.name)
                << p.outer << p.listing << p.eventPoint << "ok" << Fields{{"E12", "0"}} << "Division by zero.";
            QTest::addRow("%s: the check box, whose panel is stuck", p.name)
                << p.outer << p.listing << p.eventPoint << "check" << Fields{} << "the panel is stuck.";
        }
    }

    void failingHandlerAtAnEventPoint()
    {
        QFETCH(Fields, outer);
        QFETCH(bool, listing);
        QFETCH(int, eventPoint);
        QFETCH(QString, handler);
        QFETCH(Fields, changed);
        QFETCH(QString, message);
        setFields(outer);
        if (listing) {
            // Listing without the panel, which cannot be resized here.
            FormState.ListMode = true;
            form->CheckBox1->setChecked(true);
        }
        atEventPoint(eventPoint, [&] {
            setFields(changed);
            clickOn(handler == "ok" ? static_cast<QWidget *>(form->Button1) : form->CheckBox1);
        });

        clickOn(form->Button1);

        QVERIFY(!closer->seen.empty());
        QCOMPARE(closer->seen.front().text, message);
        QCOMPARE(closer->seen.front().caption, QStringLiteral("Kleingeldhof"));
        QCOMPARE(FormState.runsInProgress, 0);

        // The outer run went on to its end, as a run whose handler did not fail would have.
        std::string script = listing ? "check\n" : "";
        script += scriptLines(outer) + scriptLines(changed, eventPoint);
        script += QStringLiteral("@%1 %2\nok\n").arg(eventPoint).arg(handler).toStdString();
        kgh::headless::Options plain;
        plain.run.enumerator = kgh::Enumerator::Plain;
        const auto expected = kgh::testing::linesOf(kgh::testing::runScript(script, plain), "EA");
        QVERIFY(!expected.empty());
        QCOMPARE(form->EA->text().toStdString(), expected.back());
        if (closer->seen.size() == 1) {
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d+ ms$")).match(form->Label4->text()).hasMatch(),
                     qPrintable(form->Label4->text()));
        }

        // And the program goes on.
        setFields({{"E12", "5000"}, {"EB", "5"}});
        closer->seen.clear();
        form->Button1->click();
        QVERIFY(closer->seen.empty());
        QCOMPARE(form->Label4->text().endsWith(QStringLiteral(" ms")), true);
    }

    void closingWhileABoxOfANestedRunIsOpen_data()
    {
        QTest::addColumn<QString>("nested"); // what the nested run does
        QTest::addColumn<QStringList>("boxes");
        // Whether the window stayed when it was closed while each box was open.
        QTest::addColumn<QList<bool>>("stayed");
        QTest::addColumn<QString>("result");
        QTest::newRow("info box") << "info" << QStringList{kInfoText} << QList<bool>{true} << "4563";
        QTest::newRow("error box: amount not a number")
            << "abc" << QStringList{QStringLiteral("'abc' is not a valid integer value.")} << QList<bool>{true}
            << "4563";
        // The outer run divides by the value the nested run left and fails as well; its box
        // comes once no run is in progress any more, so a close then takes effect at once.
        QTest::newRow("error boxes: division by zero in both runs")
            << "zero" << QStringList{QStringLiteral("Division by zero."), QStringLiteral("Division by zero.")}
            << QList<bool>{true, false} << "";
    }

    void closingWhileABoxOfANestedRunIsOpen()
    {
        QFETCH(QString, nested);
        QFETCH(QStringList, boxes);
        QFETCH(QList<bool>, stayed);
        QFETCH(QString, result);
        QList<bool> visibleAfterClose;
        closer->onBox = [&](const SeenBox &) {
            form->close();
            visibleAfterClose << form->isVisible();
        };
        atEventPoint(1, [&] {
            if (nested == "info")
                atEventPoint(1, [&] { clickOn(form->Button2); });
            else if (nested == "abc")
                form->EB->setText(QStringLiteral("abc"));
            else
                form->E12->setText(QStringLiteral("0"));
            clickOn(form->Button1);
        });

        clickOn(form->Button1);

        QStringList seen;
        for (const SeenBox &box : closer->seen)
            seen << box.text;
        QCOMPARE(seen, boxes);
        QCOMPARE(visibleAfterClose, stayed);
        QCOMPARE(form->EA->text(), result);
        QCOMPARE(FormState.runsInProgress, 0);
        // Closed once the outermost run had returned.
        QVERIFY(!form->isVisible());
    }
};

QTEST_MAIN(FaultTest)
#include "fault_test.moc"
