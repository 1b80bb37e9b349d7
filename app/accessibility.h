// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class TForm1;

namespace kgh::app {

// Gives every control of the window a name and a description for screen readers, and each
// caption its control as buddy: the captions alone do not say which of twelve fields is which.
void nameControlsForScreenReaders(TForm1 &form);

// Label4's name: what it shows, said together with what it is.
QString elapsedTimeName(const QString &shown);

} // namespace kgh::app
