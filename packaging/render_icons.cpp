// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// Renders the program's icon from its SVG source as PNG files at the sizes the build asks for, so
// the icons that go into the icon theme are the window's own.
//
//   kgh_render_icons SIZE FILE [SIZE FILE ...]

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QTextStream>

#include "program_icon.h"

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.size() % 2 != 0) {
        err << "usage: kgh_render_icons SIZE FILE [SIZE FILE ...]\n";
        return 2;
    }
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const QString &file = args[i + 1];
        bool ok = false;
        const int size = args[i].toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            err << "kgh_render_icons: '" << args[i] << "' is not an icon size from 1 to 1024\n";
            return 2;
        }
        if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
            err << "kgh_render_icons: cannot make the folder of " << file << "\n";
            return 1;
        }
        if (!kgh::app::drawProgramIcon(size).save(file, "PNG")) {
            err << "kgh_render_icons: cannot write " << file << "\n";
            return 1;
        }
    }
    return 0;
}
