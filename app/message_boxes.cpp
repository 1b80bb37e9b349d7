// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "message_boxes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QStyle>
#include <QWidget>

#include <string>

#include "application.h"
#include "box_text.h"

namespace kgh::app {
namespace {

// The texts separate lines with a carriage return; Qt breaks lines at a line feed only.
QString boxText(std::string_view text)
{
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // The program separates lines with a carriage return; one pasted with its line feed is still
    // one line break.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// The window manager writes the caption in the title bar between the box's icon and its close
// button, and cuts it short in a narrow box. Its font is its own: the caption is measured bold
// in the title font, with a title bar's height for each of the icon, the button and the space
// around them.
void widenForCaption(QMessageBox &box)
{
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const int titleBar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const int wanted = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 4 * titleBar;
    // The box takes the smallest width its layout allows when it is shown, and the row of
    // buttons spans the layout.
    auto *buttons = box.findChild<QDialogButtonBox *>();
    if (buttons == nullptr || box.layout() == nullptr)
        return;
    const QMargins margins = box.layout()->contentsMargins();
    buttons->setMinimumWidth(wanted - margins.left() - margins.right());
}

// The text fitted to the screen the box shows on, measured in the box's font.
std::string fittedToScreen(const QMessageBox &box, std::string_view text)
{
    const QScreen *screen = box.parentWidget() != nullptr ? box.parentWidget()->screen()
                                                          : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return std::string(text);
    const QFontMetrics metrics(box.font());
    return kgh::fitBoxTextToScreen(text, screen->availableGeometry().width(), [&metrics](std::string_view line) {
        return metrics.horizontalAdvance(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    });
}

// Qt keeps a fixed spacer and an indent before the text of a box without an icon, as if room
// were kept for the icon: the text would start about 30 pixels in. Taken out, the text starts at the box's margin, as
// the system's box without an icon shows it.
void alignTextWithoutIcon(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (grid == nullptr || box.icon() != QMessageBox::NoIcon)
        return;
    for (int i = 0; i < grid->count(); ++i) {
        if (QSpacerItem *spacer = grid->itemAt(i)->spacerItem())
            spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    grid->setHorizontalSpacing(0);
    // The text's own indent, which keeps it off the icon, too.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        label->setIndent(0);
        label->setContentsMargins(0, 0, 0, 0);
    }
    grid->invalidate();
}

void showModalBox(QMessageBox::Icon icon, const QString &caption, std::string_view text)
{
    // Only a close button in the title bar, as the platform's message box has: a box is
    // neither minimised nor maximised.
    constexpr Qt::WindowFlags kTitleBar = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    QMessageBox box(icon, caption, QString(), QMessageBox::Ok, mainWindow());
    box.setText(boxText(fittedToScreen(box, text)));
    // A message is shown as it is, even when it looks like markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // After the modality, which takes the customised title bar back.
    box.setWindowFlags(kTitleBar);
    // A plain "OK", whatever icons the style gives the buttons of dialogs.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    widenForCaption(box);
    alignTextWithoutIcon(box);
    // Not every window system activates the owner again when the box goes away; the window
    // that was active gets the focus back, on the control that had it.
    const QPointer<QWidget> active = QApplication::activeWindow();
    box.exec();
    if (active && active->isVisible())
        active->activateWindow();
}

} // namespace

void showInfoBox(std::string_view text)
{
    showModalBox(QMessageBox::NoIcon, QStringLiteral("Info"), text);
}

void showErrorDisplay(std::string_view text)
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    showModalBox(QMessageBox::Critical, kTitle, text);
}

} // namespace kgh::app
