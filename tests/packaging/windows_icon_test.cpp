// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <algorithm>

#include <QFile>
#include <QImage>
#include <QList>
#include <QTest>
#include <QtEndian>

#include "program_icon.h"

// The Windows program's icon (.ico) must hold the window's icon at each size Windows picks from at
// 100 to 200 % scale and for Explorer's large views, each image rendered from the SVG source at
// its own size (a smaller one scaled up would look blocky), the large one stored as PNG.
//
// The file is read here without Qt's ICO reader, as Windows reads it: a directory of images, each
// either a PNG file or a 32-bit bitmap with its height doubled for the mask.
namespace {

struct IconImage {
    int width = 0;
    int height = 0;
    bool png = false;
    QImage image;
    QString error;
};

quint16 u16(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 u32(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// A 32-bit bitmap as icons keep it: BITMAPINFOHEADER, rows bottom-up, blue, green, red, alpha.
QImage readBitmap(const QByteArray &dib, int width, int height, QString *error)
{
    const qsizetype header = 40;
    if (dib.size() < header || u32(dib, 0) != header) {
        *error = QStringLiteral("no BITMAPINFOHEADER");
        return {};
    }
    const qint32 dibWidth = static_cast<qint32>(u32(dib, 4));
    const qint32 dibHeight = static_cast<qint32>(u32(dib, 8));
    if (dibWidth != width || dibHeight != 2 * height || u16(dib, 12) != 1 || u16(dib, 14) != 32 || u32(dib, 16) != 0) {
        *error = QStringLiteral("bitmap is %1 x %2, %3 bits, compression %4 instead of %5 x %6, 32 bits, none")
                     .arg(dibWidth)
                     .arg(dibHeight)
                     .arg(u16(dib, 14))
                     .arg(u32(dib, 16))
                     .arg(width)
                     .arg(2 * height);
        return {};
    }
    const qsizetype row = qsizetype(width) * 4;
    if (dib.size() < header + row * height) {
        *error = QStringLiteral("bitmap data cut short");
        return {};
    }
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const char *source = dib.constData() + header + row * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const auto *p = reinterpret_cast<const uchar *>(source + 4 * x);
            image.setPixel(x, y, qRgba(p[2], p[1], p[0], p[3]));
        }
    }
    return image;
}

QList<IconImage> readIcon(const QByteArray &file, QString *error)
{
    if (file.size() < 6 || u16(file, 0) != 0 || u16(file, 2) != 1) {
        *error = QStringLiteral("not an icon file");
        return {};
    }
    const int count = u16(file, 4);
    if (file.size() < 6 + 16 * qsizetype(count)) {
        *error = QStringLiteral("directory cut short");
        return {};
    }
    QList<IconImage> images;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * qsizetype(i);
        IconImage image;
        // A byte holds 1 to 255; 0 stands for 256.
        image.width = uchar(file[entry]) == 0 ? 256 : uchar(file[entry]);
        image.height = uchar(file[entry + 1]) == 0 ? 256 : uchar(file[entry + 1]);
        const quint32 size = u32(file, entry + 8);
        const quint32 offset = u32(file, entry + 12);
        if (offset > quint32(file.size()) || size > quint32(file.size()) - offset) {
            image.error = QStringLiteral("image data outside the file");
        } else if (u16(file, entry + 4) != 1 || u16(file, entry + 6) != 32) {
            image.error = QStringLiteral("directory says %1 planes, %2 bits instead of 1, 32")
                              .arg(u16(file, entry + 4))
                              .arg(u16(file, entry + 6));
        } else {
            const QByteArray data = file.mid(offset, size);
            image.png = data.startsWith("\x89PNG\r\n\x1a\n");
            if (image.png) {
                if (!image.image.loadFromData(data, "PNG"))
                    image.error = QStringLiteral("PNG data does not load");
            } else {
                image.image = readBitmap(data, image.width, image.height, &image.error);
            }
        }
        images.append(image);
    }
    return images;
}

} // namespace

class WindowsIconTest : public QObject {
    Q_OBJECT

    QList<IconImage> images;

private slots:
    void initTestCase()
    {
        QFile file(QStringLiteral(KGH_WINDOWS_ICON_FILE));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName() + QStringLiteral(" does not open")));
        QString error;
        images = readIcon(file.readAll(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Each size once and in rising order: Windows takes the first image that fits, and a size
    // twice would leave one of them unused.
    void holdsTheSizesWindowsAsksFor()
    {
        QList<int> sizes;
        for (const IconImage &image : images)
            sizes.append(image.width);
        QCOMPARE(sizes, QList<int>({16, 20, 24, 32, 40, 48, 64, 256}));
    }

    void imageIsTheDrawingAtItsSize_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("png");
        for (int size : {16, 20, 24, 32, 40, 48, 64})
            QTest::addRow("%dx%d bitmap", size, size) << size << false;
        QTest::addRow("256x256 PNG") << 256 << true;
    }

    void imageIsTheDrawingAtItsSize()
    {
        QFETCH(int, size);
        QFETCH(bool, png);
        const auto found = std::find_if(images.cbegin(), images.cend(),
                                        [size](const IconImage &image) { return image.width == size; });
        QVERIFY2(found != images.cend(), "no image of this size");
        QVERIFY2(found->error.isEmpty(), qPrintable(found->error));
        QCOMPARE(found->height, size);
        QCOMPARE(found->png, png);
        QCOMPARE(found->image.size(), QSize(size, size));
        // Icons keep straight alpha, so both sides are compared in that form.
        const QImage drawn = kgh::app::drawProgramIcon(size).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(found->image.convertToFormat(QImage::Format_ARGB32) == drawn, "not the drawing at this size");
    }
};

QTEST_MAIN(WindowsIconTest)
#include "windows_icon_test.moc"
