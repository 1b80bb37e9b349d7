// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "application.h"
#include "form1.h"
#include "form_fixture.h"
#include "push_button.h"
#include "window_fixtures.h"

namespace {

QString rowText(const TForm1 &form, int row)
{
    const QAbstractItemModel *rows = form.ListBox1->model();
    return rows->data(rows->index(row, 0)).toString();
}

int rowCount(const TForm1 &form)
{
    return form.ListBox1->model()->rowCount();
}

// Runs the action at the next event point, which a click on "OK" reaches right after its start.
void atNextEventPoint(std::function<void()> action)
{
    QTimer::singleShot(0, qApp, std::move(action));
}

const QString kInfoText = asShownInABox(kgh::testing::kInfoText);

} // namespace

class RunTest : public FormTestCase {
    Q_OBJECT

private slots:
    void completeRun_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("ways");
        QTest::newRow("100") << "E1"
                             << "1"
                             << "100"
                             << "4563";
        QTest::newRow("1000000") << "E1"
                                 << "1"
                                 << "1000000"
                                 << "2630071243903688748777945330783969551";
        QTest::newRow("5, E1 emptied") << "E1"
                                       << ""
                                       << "5"
                                       << "1";
        QTest::newRow("-1") << "E1"
                            << "1"
                            << "-1"
                            << "1";
        QTest::newRow("5, E3 as 0x5") << "E3"
                                      << "0x5"
                                      << "5"
                                      << "4";
        QTest::newRow("400: progress points pass") << "E1"
                                                   << "1"
                                                   << "400"
                                                   << "1960497";
    }

    void completeRun()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, fieldText);
        QFETCH(QString, amount);
        QFETCH(QString, ways);
        field(fieldName)->setText(fieldText);
        form->EB->setText(amount);

        clickOn(form->Button1);

        QCOMPARE(form->EA->text(), ways);
        // A number wider than the field shows from its first digit.
        QCOMPARE(form->EA->cursorPosition(), 0);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+ ms$")).match(form->Label4->text()).hasMatch(),
                 qPrintable(form->Label4->text()));
        // Label4 grows to the left from its right edge.
        QCOMPARE(form->Label4->geometry().right() + 1, 192);
        QCOMPARE(form->Label4->width(), form->Label4->fontMetrics().horizontalAdvance(form->Label4->text()));
        QCOMPARE(FormState.runsInProgress, 0);
        QCOMPARE(rowCount(*form), 0);
    }

    void errorDisplay_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        // An amount that cannot be read ends the run before it touches EA and Label4; a
        // failure while counting leaves them as the run had set them at its start.
        QTest::addColumn<bool>("textsKept");
        QTest::newRow("abc") << "E1"
                             << "1"
                             << "abc"
                             << "'abc' is not a valid integer value." << true;
        QTest::newRow("empty amount") << "E1"
                                      << "1"
                                      << ""
                                      << "'' is not a valid integer value." << true;
        QTest::newRow("<b>x</b>") << "E1"
                                  << "1"
                                  << "<b>x</b>"
                                  << "'<b>x</b>' is not a valid integer value." << true;
        QTest::newRow("Münze") << "E1"
                               << "1"
                               << "Münze"
                               << "'Münze' is not a valid integer value." << true;
        QTest::newRow("E12 = 0") << "E12"
                                 << "0"
                                 << "100"
                                 << "Division by zero." << false;
        QTest::newRow("E12 = -1, -2147483648") << "E12"
                                               << "-1"
                                               << "-2147483648"
                                               << "Integer overflow." << false;
    }

    void errorDisplay()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, fieldText);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(bool, textsKept);
        clickOn(form->Button1);
        const QString eaBefore = textsKept ? form->EA->text() : QString();
        const QString label4Before = textsKept ? form->Label4->text() : QString();

        field(fieldName)->setText(fieldText);
        form->EB->setText(amount);
        clickOn(form->Button1);

        QCOMPARE(closer->seen.size(), size_t(1));
        QCOMPARE(closer->seen.front(), errorBoxShowing(message));
        QCOMPARE(form->EA->text(), eaBefore);
        QCOMPARE(form->Label4->text(), label4Before);
        // The program goes on, with the focus where it was.
        QTRY_COMPARE(QApplication::focusWidget(), form->Button1);
        QCOMPARE(FormState.runsInProgress, 0);
    }

    void listing_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("listingStays");
        QTest::newRow("99998: one way short of the cap") << "99998" << 99999 << true;
        QTest::newRow("99999: the cap") << "99999" << 100002 << false;
    }

    void listing()
    {
        QFETCH(QString, amount);
        QFETCH(int, rows);
        QFETCH(bool, listingStays);
        // Slot 2 takes every count from 0 up; the other slots take no part.
        for (const char *name : {"E3", "E4", "E5", "E6", "E7", "E8", "E9", "E10", "E11", "E12"})
            field(name)->setText(QStringLiteral("x"));
        form->E2->setText(QStringLiteral("1"));
        form->EB->setText(amount);
        clickOn(form->CheckBox1);

        clickOn(form->Button1);

        QCOMPARE(rowCount(*form), rows);
        QCOMPARE(rowText(*form, 0), QStringLiteral("1: %1x1 ").arg(amount));
        QCOMPARE(rowText(*form, 1), QStringLiteral("2: %1x1 1x1 ").arg(amount.toInt() - 1));
        if (!listingStays) {
            QCOMPARE(rowText(*form, rows - 3), QStringLiteral("100000: 99999x1 "));
            QCOMPARE(rowText(*form, rows - 2), QStringLiteral(" "));
            QCOMPARE(rowText(*form, rows - 1), QStringLiteral("Es sind max. 100000 Zeilen möglich"));
        }
        QCOMPARE(FormState.ListMode, listingStays);
        QVERIFY(form->CheckBox1->isChecked());
        QCOMPARE(form->ListBox1->visualRect(form->ListBox1->model()->index(0, 0)).height(), kgh::app::kLineHeight);
        // The program never scrolls the list.
        QCOMPARE(form->ListBox1->indexAt(QPoint(1, 1)).row(), 0);

        clickOn(form->CheckBox1);
        QCOMPARE(rowCount(*form), rows);
    }

    void listRefusingARowEndsTheRun()
    {
        form = startForm(5);
        clickOn(form->CheckBox1);

        clickOn(form->Button1);

        QCOMPARE(closer->seen.size(), size_t(1));
        QCOMPARE(closer->seen.front().text, QStringLiteral("Unable to insert a line."));
        QCOMPARE(rowCount(*form), 5);
        QCOMPARE(rowText(*form, 4), QStringLiteral("5: 92x1 4x2 "));
        QCOMPARE(form->EA->text(), QStringLiteral("Bitte warten"));
        QCOMPARE(form->Label4->text(), QString());
    }

    void infoBox()
    {
        clickOn(form->Button2);
        QCOMPARE(closer->seen.size(), size_t(1));
        QCOMPARE(closer->seen.front(), infoBoxShowing(kInfoText));
    }

    void runWaitsWhileTheInfoBoxIsOpen()
    {
        QString eaWhileOpen = QStringLiteral("(box not seen)");
        closer->onBox = [&](const SeenBox &) { eaWhileOpen = form->EA->text(); };
        atNextEventPoint([&] { clickOn(form->Button2); });

        clickOn(form->Button1);

        QCOMPARE(closer->seen.size(), size_t(1));
        QCOMPARE(closer->seen.front().text, kInfoText);
        QCOMPARE(eaWhileOpen, QString());
        QCOMPARE(form->EA->text(), QStringLiteral("4563"));
    }

    void secondOkRunsInsideTheFirst()
    {
        form->EB->setText(QStringLiteral("10"));
        clickOn(form->CheckBox1);
        int depthInside = 0;
        atNextEventPoint([&] {
            depthInside = FormState.runsInProgress;
            clickOn(form->Button1);
        });

        clickOn(form->Button1);

        QCOMPARE(depthInside, 1);
        // The inner run emptied the list and listed its 11 ways, then the outer run its own.
        QCOMPARE(rowCount(*form), 22);
        QCOMPARE(rowText(*form, 10), QStringLiteral("11: 1x10 "));
        QCOMPARE(rowText(*form, 11), QStringLiteral("1: 10x1 "));
        QCOMPARE(form->EA->text(), QStringLiteral("11"));
        QCOMPARE(FormState.runsInProgress, 0);
    }

    void runsInsideRunsAreBounded()
    {
        form->EB->setText(QStringLiteral("5"));
        // Clicks "OK" at every event point, so that each run starts another inside it. A timer
        // does not fire again inside its own handler, hence a new one for each click.
        bool clicking = true;
        std::function<void()> clickAgain = [&] {
            // A user cannot click the window while a message box is open.
            if (!clicking || QApplication::activeModalWidget())
                return;
            QTimer::singleShot(0, this, clickAgain);
            form->Button1->click();
        };
        int deepest = 0;
        closer->onBox = [&](const SeenBox &) {
            clicking = false;
            deepest = FormState.runsInProgress;
        };
        QTimer::singleShot(0, this, clickAgain);

        clickOn(form->Button1);

        QCOMPARE(closer->seen.size(), size_t(1));
        QCOMPARE(closer->seen.front().text, QStringLiteral("Too many counting runs inside each other."));
        QCOMPARE(deepest, 100);
        QCOMPARE(form->EA->text(), QStringLiteral("4"));
        QCOMPARE(FormState.runsInProgress, 0);
    }

    void eaShowsTheLatestFigureAtEventPoints_data()
    {
        QTest::addColumn<int>("every");
        // EA as the window shows it at each event point, the first being the one right after the
        // start; a figure is set after the events of its own point.
        QTest::addColumn<QStringList>("atEventPoints");
        // How often EA's text changes in the whole run: once per event point that has a new
        // figure to show, once for the figure set right after a point's events (it is shown
        // there), and once at the end, however many progress points are passed.
        QTest::addColumn<int>("changes");
        QTest::newRow("events at every progress point")
            << 1 << QStringList{"", "", "1000000", "2000000", "3000000", "4000000"} << 6;
        QTest::newRow("events at every second progress point") << 2 << QStringList{"", "1000000", "3000000"} << 5;
        QTest::newRow("events at no progress point") << 0 << QStringList{""} << 1;
    }

    void eaShowsTheLatestFigureAtEventPoints()
    {
        QFETCH(int, every);
        QFETCH(QStringList, atEventPoints);
        QFETCH(int, changes);
        form = startForm<GatedForm>(every);
        QVERIFY(form->isActiveWindow());
        // Slots 1 and 2 take every count: 5,000,001 ways, past five progress points.
        for (const char *name : {"E3", "E4", "E5", "E6", "E7", "E8", "E9", "E10", "E11", "E12"})
            field(name)->setText(QStringLiteral("x"));
        form->E2->setText(QStringLiteral("1"));
        form->EB->setText(QStringLiteral("5000000"));
        QStringList seen;
        // A zero timer fires once at each event point.
        QTimer atEachPoint;
        atEachPoint.setInterval(0);
        connect(&atEachPoint, &QTimer::timeout, this, [&] { seen << form->EA->text(); });
        atEachPoint.start();
        const QSignalSpy changed(form->EA, &QLineEdit::textChanged);

        form->Button1->click();
        atEachPoint.stop();

        QCOMPARE(seen, atEventPoints);
        QCOMPARE(form->EA->text(), QStringLiteral("5000001"));
        QCOMPARE(form->EA->cursorPosition(), 0);
        QCOMPARE(changed.count(), changes);
    }

    void cancelAtEventPoints_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("ESC clicked") << false;
        QTest::newRow("Esc key in EB") << true;
    }

    void cancelAtEventPoints()
    {
        QFETCH(bool, byKey);
        form->EB->setText(QStringLiteral("500"));
        form->EB->setFocus();
        atNextEventPoint([&] {
            if (byKey)
                QTest::keyClick(form->EB, Qt::Key_Escape);
            else
                clickOn(form->Abbrechen);
        });

        form->Button1->click();

        QCOMPARE(form->EA->text(), QStringLiteral("Abbruch"));
        QCOMPARE(form->Label4->text(), QString());
    }

    void cancelWhileIdleIsForgotten()
    {
        clickOn(form->Abbrechen);
        form->EB->setText(QStringLiteral("500"));
        clickOn(form->Button1);
        QCOMPARE(form->EA->text(), QStringLiteral("6295435"));
    }

    void closingDuringARunWaitsForItsEnd()
    {
        form->EB->setText(QStringLiteral("400"));
        bool visibleAfterClose = false;
        atNextEventPoint([&] {
            form->close();
            visibleAfterClose = form->isVisible();
        });
        // Still answering after the close: the check box opens the panel at the next event point.
        QTimer::singleShot(0, this, [&] { clickOn(form->CheckBox1); });

        clickOn(form->Button1);

        QVERIFY(visibleAfterClose);
        QCOMPARE(form->EA->text(), QStringLiteral("1960497"));
        QCOMPARE(form->frameGeometry().width(), 427);
        QVERIFY(!form->isVisible());
    }

    void closingWhileIdleCloses()
    {
        QVERIFY(form->close());
        QVERIFY(!form->isVisible());
    }
};

QTEST_MAIN(RunTest)
#include "run_test.moc"
