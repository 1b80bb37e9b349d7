#include "message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "application.h"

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

void showModalBox(QMessageBox::Icon icon, const QString &caption, std::string_view text)
{
    QMessageBox box(icon, caption, boxText(text), QMessageBox::Ok, mainWindow());
    // A message is shown as it is, even when it looks like markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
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

void showErrorDisplay(std::string_view message)
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    showModalBox(QMessageBox::Critical, kTitle, errorDisplayText(message));
}

} // namespace kgh::app
