// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QString>

#include "info_text.h"
#include "layout.h"

class QWidget;

namespace kgh::app {

// What the task bar shows for the program and the caption of the error display.
inline const QString kTitle = QString::fromUtf8(kgh::kTitle.data(), static_cast<qsizetype>(kgh::kTitle.size()));

// Title, version, icon and the window colour; call once after the QApplication exists.
void setUpApplication();

// The window's font: a sans font at 11 pixels, close to the one the layout was made for.
QFont windowFont();
// How high one line of text in that font stands in the layout: the labels and the list's rows.
inline constexpr int kLineHeight = kgh::kLineHeight;

// The first window created is the application's window: it owns the message boxes.
void setMainWindow(QWidget *window);
QWidget *mainWindow();

} // namespace kgh::app
