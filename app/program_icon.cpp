#include "program_icon.h"

#include <QFont>
#include <QPainter>
#include <QPen>

namespace kgh::app {
namespace {

struct Coin {
    QPointF centre;
    qreal radius;
    QString mark;
};

} // namespace

QImage drawProgramIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 0, 255));

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Drawn on a 32-unit grid, scaled to the size asked for.
    painter.scale(size / 32.0, size / 32.0);
    // Everything drawn from here on cuts holes into the square.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);

    const Coin coins[] = {
        {QPointF(11, 11), 9, QStringLiteral("5")},
        {QPointF(24, 22), 6.5, QStringLiteral("2")},
        {QPointF(10, 25.5), 5, QStringLiteral("1")},
    };
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    for (const Coin &coin : coins) {
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(coin.centre, coin.radius, coin.radius);

        font.setPixelSize(qRound(coin.radius * 1.3));
        painter.setFont(font);
        const QRectF box(coin.centre.x() - coin.radius, coin.centre.y() - coin.radius, 2 * coin.radius,
                         2 * coin.radius);
        painter.drawText(box, Qt::AlignCenter, coin.mark);
    }
    painter.end();
    return image;
}

} // namespace kgh::app
