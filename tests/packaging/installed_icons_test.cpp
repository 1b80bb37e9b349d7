#include <QImage>
#include <QTest>

#include "program_icon.h"

// The icon theme's files must be the window's icon drawing, one file per size.
class InstalledIconsTest : public QObject
{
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
};

QTEST_MAIN(InstalledIconsTest)
#include "installed_icons_test.moc"
