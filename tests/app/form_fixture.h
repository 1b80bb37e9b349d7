// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "form1.h"

// A window that lets events through at every n-th progress point (at none when n is 0), whatever
// the clock says, and counts with the plain enumerator, which passes every progress point. With
// afterListedRows it also lets them through after every tenth listed row, as a listing run does.
class GatedForm : public TForm1 {
public:
    explicit GatedForm(int every, bool afterListedRows = false);

private:
    bool eventsDueNow(bool gatePassed) override;

    int every_;
    bool afterListedRows_;
    int points_ = 0;
};

// A message box as the user saw it.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;

    friend bool operator==(const SeenBox &, const SeenBox &) = default;
};

// For QCOMPARE's report of a box that differs.
char *toString(const SeenBox &box);

// A text of the program as a message box shows it: a line break for each carriage return, alone
// or before a line feed.
QString asShownInABox(std::string_view text);

// The boxes the program shows: the error display and the info box, each with one "OK" button.
SeenBox errorBoxShowing(const QString &text);
SeenBox infoBoxShowing(const QString &text);

// Closes every message box that opens, with its "OK" button, after noting what it showed.
// The boxes are modal and the clicks that open them synchronous, so it polls from a timer
// that runs inside the box's own event loop.
class BoxCloser : public QObject {
    Q_OBJECT
public:
    BoxCloser();
    std::vector<SeenBox> seen;
    // Runs while the box is still open, e.g. to look at the window behind it.
    std::function<void(const SeenBox &)> onBox;

private:
    void poll();
    QTimer timer_;
};

// Shows the window and waits until it is active.
void showActive(QWidget &window);

// A freshly started window, shown and active, with the window-wide state as at program start:
// a TForm1, or a test's own kind of it, made from the arguments.
template <class Form = TForm1, class... Args>
std::unique_ptr<TForm1> startForm(Args &&...args)
{
    FormState = kgh::WindowState{};
    std::unique_ptr<TForm1> form = std::make_unique<Form>(std::forward<Args>(args)...);
    showActive(*form);
    return form;
}

// What the window's test classes derive from: a fresh window and a closer for the boxes it
// opens for each test function, both gone after it even when a check failed.
class FormTestCase : public QObject {
    Q_OBJECT
protected:
    std::unique_ptr<TForm1> form;
    std::unique_ptr<BoxCloser> closer;

    QLineEdit *field(const QString &name) const { return form->findChild<QLineEdit *>(name); }
    // The window each test function starts with.
    virtual std::unique_ptr<TForm1> startTestForm() { return startForm(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();
};

// Clicks the control like a user: with the mouse, at its centre.
void clickOn(QWidget *control);
