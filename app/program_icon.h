#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPainterPath>

namespace kgh::app {

// The program's icon on a 32-unit grid: a square, less the outlines of three coins marked 5, 2
// and 1. Filled in magenta it is the icon; the outlines are see-through.
QPainterPath programIconShape();

// The icon at size x size pixels: the shape filled in magenta, scaled to the size.
QImage drawProgramIcon(int size);

// The same shape as a scalable SVG document, for the icon theme's scalable size.
QByteArray programIconSvg();

// The window's icon: the drawing at 32 pixels, and at the other sizes a desktop asks for, so that
// a large task bar gets a sharp picture instead of a scaled 32-pixel one.
QIcon programIcon();

} // namespace kgh::app
