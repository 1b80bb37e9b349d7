// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QPushButton>

namespace kgh::app {

// A button of the main window. Enter or Return clicks it only while it has the focus, only
// without Shift, Ctrl or Alt, and only once per press: a held key must not start one run
// after another. The repeats that Qt does not flag as such are dropped before they reach any
// control (installHeldKeyFilter).
class PushButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Drops the presses of a held Enter or Return key, so that each press clicks one button once, in
// the main window and in its message boxes alike. On X11, Qt flags a repeat only when the
// repeated press has already arrived by the time it handles the release before it, which it
// often has not; the two share their time stamp, though. A press counts as a repeat when Qt
// flags it, when it comes in the same millisecond as the key's last release, or while the key
// is still down (servers that repeat presses alone). On X11 a release counts whatever window
// got it, also one blocked by a message box. Installs itself once on the application.
void installHeldKeyFilter();

} // namespace kgh::app
