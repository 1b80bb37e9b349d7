#include "program_icon.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QRegularExpression>
#include <QTransform>

namespace kgh::app {
namespace {

struct Coin {
    QPointF centre;
    qreal radius;
    QString mark;
};

const QColor kMagenta(255, 0, 255);

QString number(qreal value)
{
    return QString::number(value, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// What comes before an element's point in an SVG path: its command, or a blank between a
// curve's points.
QString pathCommand(QPainterPath::ElementType type)
{
    switch (type) {
    case QPainterPath::MoveToElement:
        return QStringLiteral("M");
    case QPainterPath::LineToElement:
        return QStringLiteral("L");
    case QPainterPath::CurveToElement:
        return QStringLiteral("C");
    case QPainterPath::CurveToDataElement:
        break;
    }
    return QStringLiteral(" ");
}

} // namespace

QPainterPath programIconShape()
{
    const Coin coins[] = {
        {QPointF(11, 11), 9, QStringLiteral("5")},
        {QPointF(24, 22), 6.5, QStringLiteral("2")},
        {QPointF(10, 25.5), 5, QStringLiteral("1")},
    };
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    // Qt joins paths as polygons; on a grid 100 times finer their corners are too small to see
    // at any icon size.
    const QTransform fine = QTransform::fromScale(100, 100);
    QPainterPathStroker outline;
    outline.setWidth(2);

    QPainterPath holes;
    for (const Coin &coin : coins) {
        QPainterPath circle;
        circle.addEllipse(coin.centre, coin.radius, coin.radius);
        holes = holes.united(fine.map(outline.createStroke(circle)));

        // The mark centred in the coin as a line of text is: its advance by its line height.
        font.setPixelSize(qRound(coin.radius * 1.3));
        const QFontMetricsF metrics(font);
        const QPointF baseline(coin.centre.x() - metrics.horizontalAdvance(coin.mark) / 2,
                               coin.centre.y() - metrics.height() / 2 + metrics.ascent());
        QPainterPath mark;
        mark.addText(baseline, font, coin.mark);
        holes = holes.united(fine.map(mark));
    }
    QPainterPath square;
    square.addRect(0, 0, 3200, 3200);
    return fine.inverted().map(square.subtracted(holes));
}

QImage drawProgramIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    painter.fillPath(programIconShape(), kMagenta);
    painter.end();
    return image;
}

QByteArray programIconSvg()
{
    const QPainterPath shape = programIconShape();
    QString d;
    for (int i = 0; i < shape.elementCount(); ++i) {
        const QPainterPath::Element e = shape.elementAt(i);
        d += pathCommand(e.type) + number(e.x) + QLatin1Char(' ') + number(e.y);
    }
    const QString fillRule = shape.fillRule() == Qt::OddEvenFill ? QStringLiteral("evenodd") : QStringLiteral("nonzero");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">\n"
                          "  <path fill=\"%1\" fill-rule=\"%2\" d=\"%3\"/>\n"
                          "</svg>\n")
        .arg(kMagenta.name(), fillRule, d)
        .toUtf8();
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(drawProgramIcon(size)));
    return icon;
}

} // namespace kgh::app
