// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

namespace kgh::app {

// Enter or Return clicks the focused button of the main window once per press (kgh::answerKey),
// and a press must be told from a held key's repeats: this drops the presses of a held Enter or
// Return key, in the main window and in its message boxes alike. On X11, Qt flags a repeat only
// when the repeated press has already arrived by the time it handles the release before it,
// which it often has not; the two share their time stamp, though. A press counts as a repeat when
// Qt flags it, when it comes in the same millisecond as the key's last release, or while the key
// is still down (servers that repeat presses alone). On X11 a release counts whatever window got
// it, also one blocked by a message box. Installs itself once on the application.
void installHeldKeyFilter();

} // namespace kgh::app
