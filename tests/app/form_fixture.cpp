// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "form_fixture.h"

#include "application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

BoxCloser::BoxCloser()
{
    connect(&timer_, &QTimer::timeout, this, &BoxCloser::poll);
    // A poll every 20 ms starts with construction, but it only fires while some event loop is
    // running.
    timer_.start(20);
}

void BoxCloser::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    // The cast also gives null for a modal widget that is not a message box, so such a widget
    // stays open.
    if (!box || !box->isVisible())
        return;
    SeenBox shown{box->windowTitle(), box->text(), box->icon(), {}};
    // Button texts carry the mnemonic marker, so "&OK" is noted as "OK".
    for (QAbstractButton *button : box->buttons())
        shown.buttons << button->text().remove(QLatin1Char('&'));
    seen.push_back(shown);
    // Called after the box is noted and before the click that ends it, so the handler finds it in
    // `seen` already.
    if (onBox)
        onBox(shown);
    box->button(QMessageBox::Ok)->click();
}

char *toString(const SeenBox &box)
{
    // QTest releases the text with delete[], hence a copy from qstrdup.
    return qstrdup(qPrintable(QStringLiteral("caption \"%1\", text \"%2\", icon %3, buttons %4")
                                  .arg(box.caption, box.text)
                                  .arg(int(box.icon))
                                  .arg(box.buttons.join(QLatin1Char(',')))));
}

QString asShownInABox(std::string_view text)
{
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Pairs go first: "12\r\n34" becomes "12\n34", while replacing lone returns first would leave
    // two breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

SeenBox errorBoxShowing(const QString &text)
{
    return {QStringLiteral("Kleingeldhof"), text, QMessageBox::Critical, {QStringLiteral("OK")}};
}

SeenBox infoBoxShowing(const QString &text)
{
    return {QStringLiteral("Info"), text, QMessageBox::NoIcon, {QStringLiteral("OK")}};
}

void showActive(QWidget &window)
{
    window.show();
    // A timeout only warns; the test goes on with the inactive window.
    if (!QTest::qWaitForWindowActive(&window))
        qWarning("the window did not become active");
}

void clickOn(QWidget *control)
{
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

void FormTestCase::initTestCase()
{
    kgh::app::setUpApplication();
    // Closing the window is tested; later tests must not lose their windows to a quit.
    QApplication::setQuitOnLastWindowClosed(false);
}

void FormTestCase::init()
{
    // The closer comes before the window and outlives it in cleanup(), so a box opened in between
    // is still answered.
    closer = std::make_unique<BoxCloser>();
    form = startTestForm();
}

void FormTestCase::cleanup()
{
    form.reset();
    closer.reset();
}

GatedForm::GatedForm(int every, bool afterListedRows) : every_(every), afterListedRows_(afterListedRows)
{
    kgh::RunSettings plain;
    plain.enumerator = kgh::Enumerator::Plain;
    setRunSettings(plain);
}

// The window's own gate is still asked first, so that what it draws at a point stays as in use.
bool GatedForm::eventsDueNow(bool)
{
    // In list mode with afterListedRows_ the left side decides alone and points_ stands still.
    // Otherwise every_ = 2 gives false, true, false, true; the test for > 0 also keeps 0 out of
    // the modulo.
    return (afterListedRows_ && FormState.ListMode) || (every_ > 0 && ++points_ % every_ == 0);
}
