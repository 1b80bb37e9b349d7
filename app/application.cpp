// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "application.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

#include "kgh_version.h"
#include "program_icon.h"
#include "push_button.h"

namespace kgh::app {
namespace {

QPointer<QWidget> &mainWindowSlot()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

void setUpApplication()
{
    // The application name doubles as the title; a display name would make Qt append it to
    // every other caption, "Info" included.
    QCoreApplication::setApplicationName(kTitle);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(version::kFileVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral(KGH_APP_ID));
    QApplication::setWindowIcon(programIcon());

    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    QApplication::setPalette(palette);

    installHeldKeyFilter();

    // All texts of the window are German, Qt's own included (the fields' context menu, the
    // scroll bars' menu), whatever the locale. Debian ships them in qt6-translations-l10n.
    static QPointer<QTranslator> german;
    if (!german) {
        german = new QTranslator(QCoreApplication::instance());
        if (german->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(german);
    }
    // The layout is fixed left to right: Qt's -reverse option, or a translation into a language
    // written from the right, would mirror the window and cut off its controls.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

QFont windowFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    // Slightly narrowed so that "Betrag" and "Anzahl" fit the widths their labels were made for.
    font.setStretch(96);
    return font;
}

void setMainWindow(QWidget *window)
{
    mainWindowSlot() = window;
}

QWidget *mainWindow()
{
    return mainWindowSlot();
}

} // namespace kgh::app
