// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "program_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace kgh::app {

// Renders the SVG resource once for each size the window icon offers, so no pixmap is scaled from
// another.
QImage drawProgramIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialised pixels, which would show wherever the drawing leaves
    // gaps.
    image.fill(Qt::transparent);
    QSvgRenderer source(QStringLiteral(":/kleingeldhof/program_icon.svg"));
    QPainter painter(&image);
    source.render(&painter);
    painter.end();
    return image;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(drawProgramIcon(size)));
    return icon;
}

} // namespace kgh::app
