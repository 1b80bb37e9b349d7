// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>

#include "form1.h"
#include "form_fixture.h"
#include "push_button.h"

namespace {

// Notes what a control showed each time it was painted.
class PaintProbe : public QObject {
public:
    PaintProbe(QWidget *painted, std::function<QString()> shown) : shown_(std::move(shown))
    {
        painted->installEventFilter(this);
    }
    QStringList seen;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            seen << shown_();
        return false;
    }

private:
    std::function<QString()> shown_;
};

void onlySlotsOneAndTwo(TForm1 &form)
{
    for (const char *name : {"E3", "E4", "E5", "E6", "E7", "E8", "E9", "E10", "E11", "E12"})
        form.findChild<QLineEdit *>(QLatin1String(name))->setText(QStringLiteral("x"));
    form.E2->setText(QStringLiteral("1"));
}

} // namespace

// What the window draws while a run goes on: the clicks below return only when the run has
// ended, so every paint the probes saw by then was drawn during the run.
class DrawingTest : public FormTestCase {
    Q_OBJECT

private slots:
    void rowsAreDrawnAtEventPoints()
    {
        form = startForm<GatedForm>(0, true);
        onlySlotsOneAndTwo(*form);
        form->EB->setText(QStringLiteral("999"));
        clickOn(form->CheckBox1);
        PaintProbe list(form->ListBox1->viewport(),
                        [this] { return QString::number(form->ListBox1->model()->rowCount()); });

        form->Button1->click();

        // Drawn as the rows came (1000 of them), not once at the end.
        QStringList counts = list.seen;
        counts.removeDuplicates();
        counts.removeAll(QStringLiteral("0"));
        QVERIFY2(counts.size() > 10 && counts.last() == QStringLiteral("1000"),
                 qPrintable(counts.join(QLatin1Char(' '))));
        // The program never scrolls the list.
        QCOMPARE(form->ListBox1->indexAt(QPoint(1, 1)).row(), 0);
    }

    void figuresSetAtEventPointsAreDrawnThere_data()
    {
        QTest::addColumn<int>("every");
        QTest::addColumn<QStringList>("drawn");
        // Slots 1 and 2 take every count: 5,000,001 ways, five progress points.
        QTest::newRow("events at every progress point")
            << 1 << QStringList{"1000000", "2000000", "3000000", "4000000", "5000000"};
        // A figure set at a point without events waits for the next one that lets them through;
        // the fourth point's, set after its events, is seen though no later point lets any through.
        QTest::newRow("events at every second progress point")
            << 2 << QStringList{"1000000", "2000000", "3000000", "4000000"};
        QTest::newRow("events at no progress point") << 0 << QStringList{};
    }

    void figuresSetAtEventPointsAreDrawnThere()
    {
        QFETCH(int, every);
        QFETCH(QStringList, drawn);
        form = startForm<GatedForm>(every, true);
        onlySlotsOneAndTwo(*form);
        form->EB->setText(QStringLiteral("5000000"));
        PaintProbe ea(form->EA, [this] { return form->EA->text(); });

        form->Button1->click();

        QStringList figures;
        for (const QString &text : ea.seen) {
            if (text.endsWith(QLatin1String("000000")) && !figures.contains(text))
                figures << text;
        }
        QCOMPARE(figures, drawn);
    }

    void aRunNestedAtAnEventPointShowsItsResults()
    {
        // The outer run lets no events through after its start, where the inner one runs.
        form = startForm<GatedForm>(0, true);
        onlySlotsOneAndTwo(*form);
        form->EB->setText(QStringLiteral("3000000"));
        QTimer::singleShot(0, this, [this] {
            form->EB->setText(QStringLiteral("10"));
            form->Button1->click();
        });
        PaintProbe ea(form->EA, [this] { return form->EA->text(); });
        PaintProbe label4(form->Label4, [this] { return form->Label4->text(); });

        form->Button1->click();

        QVERIFY2(ea.seen.contains(QStringLiteral("11")), qPrintable(ea.seen.join(QLatin1Char(' '))));
        QVERIFY2(!label4.seen.filter(QStringLiteral(" ms")).isEmpty(), qPrintable(label4.seen.join(QLatin1Char(' '))));
    }

    // Between event points the window answers the window manager and repaints, and nothing
    // else: a click that reaches a handler there (as an accessibility action can) waits for the
    // next event point, timers too; a close request is noted.
    void keepingAliveRunsNoHandler()
    {
        int boxes = 0;
        closer->onBox = [&](const SeenBox &) { ++boxes; };
        bool timerFired = false;
        QTimer::singleShot(1, this, [&] { timerFired = true; });
        QTest::qSleep(5);
        QMetaObject::invokeMethod(
            this, [this] { form->Button2->click(); }, Qt::QueuedConnection);
        PaintProbe ea(form->EA, [this] { return form->EA->text(); });
        form->EA->update();

        form->logic().keepAlive();

        QCOMPARE(boxes, 0);
        QVERIFY(!timerFired);
        QCOMPARE(ea.seen.size(), 1);
        QTRY_COMPARE(boxes, 1);
        QTRY_VERIFY(timerFired);
    }
};

QTEST_MAIN(DrawingTest)
#include "drawing_test.moc"
