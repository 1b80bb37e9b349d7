// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "program_icon.h"

// The icon theme's files must be the window's icon, one file per size rendered from the SVG source,
// and the scalable one the same picture at every size, whichever renderer draws it.
class InstalledIconsTest : public QObject {
    Q_OBJECT

private slots:
    void iconFileIsTheDrawingAtItsSize_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 22, 32, 48, 64, 128, 256})
            QTest::addRow("%dx%d", size, size) << size;
    }

    void iconFileIsTheDrawingAtItsSize()
    {
        QFETCH(int, size);
        const QString file = QStringLiteral(KGH_ICON_THEME_DIR "/%1x%1/apps/" KGH_APP_ID ".png").arg(size);
        QImage installed;
        QVERIFY2(installed.load(file, "PNG"), qPrintable(file + QStringLiteral(" is not a PNG image")));
        QCOMPARE(installed.size(), QSize(size, size));
        QVERIFY2(installed.hasAlphaChannel(), "the coins' outlines must be see-through");

        // PNG keeps straight alpha, so both sides are compared in that form.
        const QImage drawn = kgh::app::drawProgramIcon(size).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(installed.convertToFormat(QImage::Format_ARGB32) == drawn);
    }

    void scalableIconIsTheDrawing_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 32, 48, 256})
            QTest::addRow("%dx%d", size, size) << size;
    }

    // Rendered by librsvg, as GTK desktops render it, the SVG must give what Qt's renderer made of
    // it for the window: the same see-through outlines and marks, within the blur of either's
    // edges. A feature one of them lacks (a mask, a filter) would show here.
    void scalableIconIsTheDrawing()
    {
        QFETCH(int, size);
        const QString renderer = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
        if (renderer.isEmpty())
            QSKIP("rsvg-convert (librsvg2-bin) is not installed");
        const QString file = QStringLiteral(KGH_ICON_THEME_DIR "/scalable/apps/" KGH_APP_ID ".svg");
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString rendered = work.filePath(QStringLiteral("icon.png"));
        QProcess rsvg;
        rsvg.start(renderer, {QStringLiteral("-w"), QString::number(size), QStringLiteral("-h"), QString::number(size),
                              QStringLiteral("-o"), rendered, file});
        QVERIFY(rsvg.waitForFinished(30000));
        QVERIFY2(rsvg.exitStatus() == QProcess::NormalExit && rsvg.exitCode() == 0,
                 rsvg.readAllStandardError().constData());

        QImage svg;
        QVERIFY(svg.load(rendered, "PNG"));
        QCOMPARE(svg.size(), QSize(size, size));
        svg = svg.convertToFormat(QImage::Format_ARGB32);
        const QImage drawn = kgh::app::drawProgramIcon(size).convertToFormat(QImage::Format_ARGB32);
        int seeThrough = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QColor a = svg.pixelColor(x, y);
                const QColor b = drawn.pixelColor(x, y);
                if (qAbs(a.alpha() - b.alpha()) > 64)
                    QFAIL(qPrintable(QStringLiteral("at %1,%2 the SVG's alpha is %3, the drawing's %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(a.alpha())
                                         .arg(b.alpha())));
                if (a.alpha() == 255)
                    QCOMPARE(a.rgb(), QColor(255, 0, 255).rgb());
                seeThrough += a.alpha() < 128;
            }
        }
        QVERIFY(seeThrough > size * size / 20);
    }

    // The marks are outlines: the icon looks the same whatever fonts the machine has.
    void scalableIconNeedsNoFont()
    {
        QFile svg(QStringLiteral(KGH_ICON_THEME_DIR "/scalable/apps/" KGH_APP_ID ".svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray document = svg.readAll();
        QVERIFY(document.contains("<path"));
        for (const char *needsAFont : {"<text", "font-family", "font:", "<font"})
            QVERIFY2(!document.contains(needsAFont), needsAFont);
    }
};

QTEST_MAIN(InstalledIconsTest)
#include "installed_icons_test.moc"
