#pragma once

#include <QImage>

namespace kgh::app {

// The program's icon at size x size pixels: a magenta square in which the outlines of three
// coins marked 5, 2 and 1 are see-through. Drawn at 32 for the window; other sizes scale the
// same drawing.
QImage drawProgramIcon(int size);

} // namespace kgh::app
