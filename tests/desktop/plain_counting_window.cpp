// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <QApplication>

#include "application.h"
#include "form1.h"

// The program's window counting with the plain enumerator, which visits every way: with values
// that find no way, a run computes between its event points for as long as the amount asks.
// scripts/xvfb-check keeps the window busy this way to see that it stays alive.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kgh::app::setUpApplication();
    TForm1 form;
    kgh::RunSettings plain;
    plain.enumerator = kgh::Enumerator::Plain;
    form.setRunSettings(plain);
    form.show();
    return QApplication::exec();
}
