// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <QApplication>

#include "application.h"
#include "command_line.h"
#include "form1.h"

int main(int argc, char **argv)
{
    // Help, the version and wrong arguments are answered on the terminal; no argument, or only
    // Qt's own, starts the window.
    if (const auto status = kgh::app::answerCommandLine(argc, argv))
        return *status;
    QApplication app(argc, argv);
    kgh::app::setUpApplication();
    TForm1 form;
    form.show();
    return QApplication::exec();
}
