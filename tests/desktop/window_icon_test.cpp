// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QTest>

#include "application.h"
#include "form1.h"
#include "program_icon.h"

// The window's icon comes in the sizes a desktop asks for, each the drawing at that size, so a
// large task bar does not show a 32-pixel picture scaled up.
class WindowIconTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { kgh::app::setUpApplication(); }

    void iconHasTheDrawingAtEachSize_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%dx%d", size, size) << size;
    }

    void iconHasTheDrawingAtEachSize()
    {
        QFETCH(int, size);
        TForm1 form;
        const QIcon icon = form.windowIcon();
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        const QImage shown = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown.size(), QSize(size, size));
        QVERIFY(shown == kgh::app::drawProgramIcon(size).convertToFormat(QImage::Format_ARGB32));
    }
};

QTEST_MAIN(WindowIconTest)
#include "window_icon_test.moc"
