// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include "application.h"
#include "form1.h"
#include "form_fixture.h"
#include "program_icon.h"
#include "push_button.h"

#include <xcb/xcb.h>

namespace {

// Drives the program's main window with simulated mouse, key and native X events and compares
// layout, focus, clicks, message boxes, menus and icon with fixed expectations. Slots ending in
// _data fill a table, and the slot of the same name runs once for each row. Tests that expect a
// message box put a callback in closer->onBox; it runs while the box is open, inside the very call
// that opened it, so results are stored in locals and checked after that call returns. KeySteps
// relies on the same nesting: its position is shared by the code outside the box and the callback
// inside it.
QString captionOf(QWidget *control)
{
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    return {};
}

// Tests compare focus by object name, so a failure prints which control had it. With no focus
// widget the text "(none)" makes the comparison fail instead of a null pointer being read.
QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(none)");
}

// Sends a window system's key events for Return to a window, e.g. "P0 R660r P660r R900": a
// press (P) or release (R) at a time stamp in milliseconds after base, flagged as an
// auto-repeat by Qt where an "r" follows.
class KeySteps {
public:
    // Steps must be parted by exactly one space, because split keeps empty parts. A doubled space
    // would give an empty step, which sendNext would send as a release at time base.
    KeySteps(const QString &steps, quint64 base) : steps_(steps.split(QLatin1Char(' '))), base_(base) {}

    bool done() const { return next_ >= steps_.size(); }
    // Reads the step without using it up. Call it only while done() is false, since at() needs a
    // valid index.
    QString nextStep() const { return steps_.at(next_); }

    void sendNext(QWindow *window)
    {
        // The position moves on before the event is sent. Sending a press may open a box, and the
        // callback then calls sendNext on this same object while this call is still running;
        // moving on afterwards would let it send the same step twice.
        QString step = steps_.at(next_++);
        // The trailing "r" has to go before the time is read, or the number would not parse and
        // the time would become 0. "R660r" becomes "R660" with the flag set.
        const bool flagged = step.endsWith(QLatin1Char('r'));
        if (flagged)
            step.chop(1);
        const auto type = step.startsWith(QLatin1Char('P')) ? QEvent::KeyPress : QEvent::KeyRelease;
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), flagged);
        // mid(1) drops the P or R. With base 1100000, "R660" is stamped 1100660.
        event.setTimestamp(base_ + step.mid(1).toULongLong());
        // The event goes to the window, not to a widget, so Qt itself picks the receiver as it
        // does for real keys. The call is synchronous: if the key opens a modal box, it returns
        // after that box has closed.
        QCoreApplication::sendEvent(window, &event);
    }

    void sendRest(QWindow *window)
    {
        // done() is asked again before each step, so steps that a box's callback has sent in the
        // meantime are not repeated.
        while (!done())
            sendNext(window);
    }

private:
    QStringList steps_;
    // Index of the next step to send. It only grows, and equals the size of steps_ once all are
    // sent.
    qsizetype next_ = 0;
    quint64 base_;
};

// The release of Return as it reaches the program when a message box blocks the window that has
// the keyboard: Qt drops the key event, the X server's event comes all the same. QTest's key
// events carry no scan code, hence the key code 0.
void releaseReturnBehindABox(QWindow *blocked)
{
    QTest::keyRelease(blocked, Qt::Key_Return);
    xcb_key_release_event_t release{};
    release.response_type = XCB_KEY_RELEASE;
    release.detail = 0;
    release.time = 1; // long before any press of the test
    qintptr result = 0;
    // Hands the event straight to the installed native event filters, under the type name Qt uses
    // for xcb events. The event lives on this stack frame, so a filter may use it only during the
    // call.
    QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &release, &result);
}

// A style whose dialog buttons carry icons, as some desktops' styles do.
class ButtonIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // QDialogButtonBox, which holds a message box's buttons, asks for this hint when it
        // decides whether standard buttons get icons. Every other hint is passed on to the wrapped
        // style.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The 18 controls Tab reaches with the list closed, starting at E7. It is the creation order
// without the labels and without ListBox1, which is hidden then.
const QStringList kTabOrderClosed{"E7",      "E6", "E5",  "E4",  "E3",  "E2", "E1",        "EB",        "EA",
                                  "Button1", "E8", "E12", "E11", "E10", "E9", "Abbrechen", "CheckBox1", "Button2"};

} // namespace

class WindowTest : public FormTestCase {
    Q_OBJECT

private:
    // Searches the whole tree under the window and gives null for an unknown name, so the names in
    // the test tables must match the object names exactly.
    QWidget *control(const QString &name) const { return form->findChild<QWidget *>(name); }

private slots:
    void startUpLayout_data()
    {
        // The tag of each row is also the object name that startUpLayout looks up, so a tag can't
        // be reworded freely. The right and bottom edges in this table also decide the sizes in
        // scrollBars_data.
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("visible");
        // In the order the controls are created.
        QTest::newRow("Label1") << QRect(8, 8, 85, 13) << "Münzen/Scheine:" << true;
        QTest::newRow("Label2") << QRect(8, 104, 31, 13) << "Betrag" << true;
        QTest::newRow("Label3") << QRect(72, 104, 32, 13) << "Anzahl" << true;
        QTest::newRow("Label4") << QRect(189, 104, 3, 13) << "" << true;
        QTest::newRow("E7") << QRect(56, 48, 41, 21) << "100" << true;
        QTest::newRow("E6") << QRect(104, 48, 41, 21) << "50" << true;
        QTest::newRow("E5") << QRect(152, 48, 41, 21) << "20" << true;
        QTest::newRow("E4") << QRect(8, 72, 41, 21) << "10" << true;
        QTest::newRow("E3") << QRect(56, 72, 41, 21) << "5" << true;
        QTest::newRow("E2") << QRect(104, 72, 41, 21) << "2" << true;
        QTest::newRow("E1") << QRect(152, 72, 41, 21) << "1" << true;
        QTest::newRow("EB") << QRect(8, 120, 57, 21) << "100" << true;
        QTest::newRow("EA") << QRect(72, 120, 121, 21) << "" << true;
        QTest::newRow("Button1") << QRect(8, 152, 185, 25) << "OK" << true;
        QTest::newRow("E8") << QRect(8, 48, 41, 21) << "200" << true;
        QTest::newRow("E12") << QRect(8, 24, 41, 21) << "5000" << true;
        QTest::newRow("E11") << QRect(56, 24, 41, 21) << "2000" << true;
        QTest::newRow("E10") << QRect(104, 24, 41, 21) << "1000" << true;
        QTest::newRow("E9") << QRect(152, 24, 41, 21) << "500" << true;
        QTest::newRow("Abbrechen") << QRect(8, 184, 97, 17) << "ESC" << true;
        QTest::newRow("CheckBox1") << QRect(128, 184, 65, 17) << "Auflisten" << true;
        // The list has its place from the start but stays hidden until CheckBox1 opens the panel.
        // Its right edge is 208 + 201 = 409, beyond the other controls, which end at 193.
        QTest::newRow("ListBox1") << QRect(208, 8, 201, 217) << "" << false;
        QTest::newRow("Button2") << QRect(8, 208, 97, 17) << "Info" << true;
    }

    void startUpLayout()
    {
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(bool, visible);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        QWidget *shown = control(name);
        QVERIFY(shown);
        QCOMPARE(shown->geometry(), geometry);
        QCOMPARE(captionOf(shown), caption);
        // isVisibleTo asks whether the control would show if the window did, so the result depends
        // on the control's own state and not on whether the window is on screen yet.
        QCOMPARE(shown->isVisibleTo(form.get()), visible);
        // Every caption fits its control in the window's font.
        if (qobject_cast<QLabel *>(shown) || qobject_cast<QPushButton *>(shown))
            QVERIFY2(shown->fontMetrics().horizontalAdvance(caption) <= geometry.width(), qPrintable(caption));
        // A check box is no QPushButton, so the check above skips it. Its indicator takes up part
        // of the 65 pixels, so the style is asked how much is left for the text.
        if (auto *box = qobject_cast<QCheckBox *>(shown)) {
            QStyleOptionButton option;
            option.initFrom(box);
            const QRect textArea = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            QVERIFY(box->fontMetrics().horizontalAdvance(caption) <= textArea.width());
        }
    }

    void startUpState()
    {
        // The controls are created in the order of the layout.
        QStringList created;
        // Only direct children are wanted; a recursive search would also bring in the inner
        // widgets of the list, such as its viewport and scroll bars.
        for (QWidget *child : form->clientArea()->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            created << child->objectName();
        QCOMPARE(created,
                 QStringList({"Label1", "Label2", "Label3", "Label4",    "E7",        "E6",       "E5",     "E4",
                              "E3",     "E2",     "E1",     "EB",        "EA",        "Button1",  "E8",     "E12",
                              "E11",    "E10",    "E9",     "Abbrechen", "CheckBox1", "ListBox1", "Button2"}));

        QCOMPARE(Form1, form.get());
        QCOMPARE(form->windowTitle(), QStringLiteral("Kleingeldhof"));
        QCOMPARE(form->frameGeometry(), QRect(210, 103, 208, 259));
        QVERIFY(!form->isMaximized() && !form->isMinimized());
        QVERIFY(!form->windowIcon().isNull());
        QVERIFY(form->EA->isReadOnly());
        QVERIFY(!form->CheckBox1->isChecked());
        QCOMPARE(FormState.ListMode, false);
        QCOMPARE(form->ListBox1->model()->rowCount(), 0);
        QCOMPARE(form->E7->font().pixelSize(), 11);
        // QFontInfo tells which font is really used after matching, while QFont would only repeat
        // the family asked for. A system without this font therefore fails here and not through
        // odd text widths.
        QCOMPARE(QFontInfo(form->E7->font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(form->palette().color(QPalette::Window), form->palette().color(QPalette::Button));

        // The window must start with the focus in E7 and its text selected, so that typing
        // replaces the 100 at once.
        QCOMPARE(focusName(), QStringLiteral("E7"));
        QCOMPARE(form->E7->selectedText(), QStringLiteral("100"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.0.1.0"));
    }

    void tabOrder_data()
    {
        QTest::addColumn<bool>("listOpen");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("list closed") << false << kTabOrderClosed;
        QStringList open = kTabOrderClosed;
        // An open list comes between CheckBox1 and Button2, which makes 19 stops in place of 18.
        open.insert(open.indexOf("Button2"), "ListBox1");
        QTest::newRow("list open") << true << open;
    }

    void tabOrder()
    {
        QFETCH(bool, listOpen);
        QFETCH(QStringList, order);
        if (listOpen)
            clickOn(form->CheckBox1);
        form->E7->setFocus();

        // The start is noted first, then one name per key press. With 18 stops that gives 19
        // names, the last being E7 again, which proves that the chain closes into a ring.
        QStringList forward{focusName()};
        for (int i = 0; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward << focusName();
        }
        QCOMPARE(forward, order + QStringList{"E7"});

        // Goes on from E7, where the forward round ended. Each name is put in front, so the first
        // press gives Button2, E7 and the finished list reads in forward order, to be compared
        // with the same expectation.
        QStringList backward{focusName()};
        for (int i = 0; i < order.size(); ++i) {
            // Shift+Tab reaches Qt as the key Backtab with Shift held, so both are sent.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward.prepend(focusName());
        }
        QCOMPARE(backward, order + QStringList{"E7"});
    }

    void fieldSelectsAllOnlyFromTheKeyboard()
    {
        // Focus is set on the field before E5 so that E5 gets it through a real Tab press, with
        // the focus reason that goes with it.
        form->E6->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("E5"));
        QCOMPARE(form->E5->selectedText(), QStringLiteral("20"));

        // A click gives focus with a different reason, and the text must stay unselected so that
        // the click can place the cursor.
        clickOn(form->E12);
        QCOMPARE(focusName(), QStringLiteral("E12"));
        QCOMPARE(form->E12->selectedText(), QString());
    }

    void keys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        // Object name of the one button that must be clicked exactly once; an empty name means
        // that none of the three may be clicked.
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("focusAfter");
        const auto none = Qt::KeyboardModifiers();
        QTest::newRow("Enter on OK") << "Button1" << int(Qt::Key_Return) << none << false << "Button1"
                                     << "Button1";
        QTest::newRow("keypad Enter on OK")
            << "Button1" << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false << "Button1"
            << "Button1";
        QTest::newRow("Enter on ESC") << "Abbrechen" << int(Qt::Key_Return) << none << false << "Abbrechen"
                                      << "Abbrechen";
        QTest::newRow("Enter on Info") << "Button2" << int(Qt::Key_Return) << none << false << "Button2"
                                       << "Button2";
        QTest::newRow("Shift+Enter on OK")
            << "Button1" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << ""
            << "Button1";
        QTest::newRow("Ctrl+Enter on OK")
            << "Button1" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << ""
            << "Button1";
        QTest::newRow("Alt+Enter on OK") << "Button1" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier)
                                         << false << ""
                                         << "Button1";
        // The only row with autoRepeat set: a repeat of a held key on its own must not click the
        // button.
        QTest::newRow("held Enter on OK") << "Button1" << int(Qt::Key_Return) << none << true << ""
                                          << "Button1";
        QTest::newRow("Enter in EB") << "EB" << int(Qt::Key_Return) << none << false << ""
                                     << "EB";
        QTest::newRow("Enter on the check box") << "CheckBox1" << int(Qt::Key_Return) << none << false << ""
                                                << "CheckBox1";
        QTest::newRow("Enter in the list") << "ListBox1" << int(Qt::Key_Return) << none << false << ""
                                           << "ListBox1";
        QTest::newRow("Esc in E7") << "E7" << int(Qt::Key_Escape) << none << false << "Abbrechen"
                                   << "E7";
        QTest::newRow("Esc in EA") << "EA" << int(Qt::Key_Escape) << none << false << "Abbrechen"
                                   << "EA";
        QTest::newRow("Esc on OK") << "Button1" << int(Qt::Key_Escape) << none << false << "Abbrechen"
                                   << "Button1";
        QTest::newRow("Esc on the check box") << "CheckBox1" << int(Qt::Key_Escape) << none << false << "Abbrechen"
                                              << "CheckBox1";
        QTest::newRow("Esc in the list") << "ListBox1" << int(Qt::Key_Escape) << none << false << "Abbrechen"
                                         << "ListBox1";
        QTest::newRow("Shift+Esc in E7") << "E7" << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                         << false << ""
                                         << "E7";
        // From a button the arrow keys walk along the Tab order. Right and Down go from Button1 to
        // E8, Left and Up go back to EA.
        QTest::newRow("Right on OK") << "Button1" << int(Qt::Key_Right) << none << false << ""
                                     << "E8";
        QTest::newRow("Down on OK") << "Button1" << int(Qt::Key_Down) << none << false << ""
                                    << "E8";
        QTest::newRow("Left on OK") << "Button1" << int(Qt::Key_Left) << none << false << ""
                                    << "EA";
        QTest::newRow("Up on OK") << "Button1" << int(Qt::Key_Up) << none << false << ""
                                  << "EA";
        // ListBox1 is the next stop here only because keys() opens the panel first.
        QTest::newRow("Down on the check box") << "CheckBox1" << int(Qt::Key_Down) << none << false << ""
                                               << "ListBox1";
        QTest::newRow("Up on the check box") << "CheckBox1" << int(Qt::Key_Up) << none << false << ""
                                             << "Abbrechen";
        // In a field the arrow key belongs to the text cursor, so the focus stays.
        QTest::newRow("Right in E7") << "E7" << int(Qt::Key_Right) << none << false << ""
                                     << "E7";
        QTest::newRow("Down in the list") << "ListBox1" << int(Qt::Key_Down) << none << false << ""
                                          << "ListBox1";
    }

    void keys()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, autoRepeat);
        QFETCH(QString, clicked);
        QFETCH(QString, focusAfter);

        // The list takes part only while the panel is open; rows give the arrow keys something to do.
        form->EB->setText(QStringLiteral("5"));
        clickOn(form->CheckBox1);
        clickOn(form->Button1);

        // The spies are made after the click on Button1 above, so that this click isn't counted.
        // They are held by pointer because a QSignalSpy, being a QObject, can't be copied.
        std::map<QString, std::unique_ptr<QSignalSpy>> spies;
        for (QAbstractButton *button :
             {static_cast<QAbstractButton *>(form->Button1), static_cast<QAbstractButton *>(form->Abbrechen),
              static_cast<QAbstractButton *>(form->Button2)})
            spies[button->objectName()] = std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked);

        // The reason matters: fields treat focus from the keyboard differently from a click, as
        // fieldSelectsAllOnlyFromTheKeyboard shows.
        control(focus)->setFocus(Qt::TabFocusReason);
        QCOMPARE(focusName(), focus);
        // QTest::keyClick has no way to flag an auto-repeat, so this press is built by hand. No
        // release follows, as the key counts as still held.
        if (autoRepeat) {
            QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), true);
            QApplication::sendEvent(QApplication::focusWidget(), &press);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        }

        // All three buttons are checked, so a key that clicks a wrong button as well as the right
        // one fails too.
        for (const auto &[name, spy] : spies)
            QCOMPARE(spy->count(), name == clicked ? 1 : 0);
        // After a message box the focus comes back once the window is active again.
        QTRY_COMPARE(focusName(), focusAfter);
    }

    // How a held Return key reaches the program: the X server repeats it as a release and a press
    // with one time stamp, which Qt flags as repeats only when it sees the press in time; some
    // servers repeat presses alone.
    static void addHolds()
    {
        // Shared by both held-key tests. The one on OK reads steps and clicks, the one on Info
        // reads steps and closedBy.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("clicks");       // of "OK"
        QTest::addColumn<QString>("closedBy"); // the step that closed the info box, if any
        QTest::newRow("P0 R90") << "P0 R90" << 1 << "";
        // Two separate taps: 210 milliseconds lie between the release at 90 and the press at 300,
        // so the second press is new. It clicks OK again, or closes the info box.
        QTest::newRow("P0 R90 P300 R400") << "P0 R90 P300 R400" << 2 << "P300";
        QTest::newRow("held: repeats flagged") << "P0 R660r P660r R700r P700r R740r P740r R900" << 1 << "";
        QTest::newRow("held: first repeat unflagged") << "P0 R660 P660 R700r P700r R740 P740 R900" << 1 << "";
        // The presses at 660, 700 and 740 have no release before them, so they all belong to the
        // hold that began at 0.
        QTest::newRow("held: presses alone") << "P0 P660 P700 P740 R900" << 1 << "";
        // The release and press at 660 share a time stamp and so do those at 700, hence they are
        // repeats. The release at 900 ends the hold, and the press at 1200 starts a second one,
        // whose pair at 1860 is a repeat again.
        QTest::newRow("held twice") << "P0 R660 P660 R700 P700 R900 P1200 R1860 P1860 R2000" << 2 << "P1200";
    }

    // Each row's keys come later than all before, as a server's time stamps do.
    static quint64 nextBase()
    {
        // Being static, the base carries on over all rows of both tests. The first call returns
        // 1100000, and the step of 100000 is far more than the longest row's 2000.
        static quint64 base = 1000000;
        return base += 100000;
    }

    void heldEnterOnOk_data() { addHolds(); }

    void heldEnterOnOk()
    {
        QFETCH(QString, steps);
        QFETCH(int, clicks);
        const QSignalSpy runs(form->Button1, &QAbstractButton::clicked);
        form->Button1->setFocus(Qt::TabFocusReason);
        KeySteps keys(steps, nextBase());

        // Every key goes to the main window, as no box is expected here.
        keys.sendRest(form->windowHandle());

        QCOMPARE(runs.count(), clicks);
    }

    void heldEnterOnInfo_data() { addHolds(); }

    void heldEnterOnInfo()
    {
        QFETCH(QString, steps);
        QFETCH(QString, closedBy);
        const QSignalSpy opened(form->Button2, &QAbstractButton::clicked);
        form->Button2->setFocus(Qt::TabFocusReason);
        KeySteps keys(steps, nextBase());
        // The keys after the first press go to the box it opens, until one closes it.
        QString closedAt = QStringLiteral("(no box)");
        // Runs inside the sendNext below that opens the box, and takes over the remaining keys
        // until the box is gone.
        closer->onBox = [&](const SeenBox &) {
            QWidget *box = QApplication::activeModalWidget();
            // Empty now means that a box came but no key closed it, which is what the rows with an
            // empty closedBy expect. If no box comes, "(no box)" stays and the comparison fails.
            closedAt.clear();
            while (!keys.done() && box->isVisible()) {
                // Read before sending, because sendNext moves on to the following step.
                const QString step = keys.nextStep();
                keys.sendNext(box->windowHandle());
                if (!box->isVisible())
                    closedAt = step;
            }
        };

        // Sends the first press only. For "P0 R90 P300 R400" it opens the box, the callback sends
        // R90 and P300, which closes it, and R400 is left for the window.
        keys.sendNext(form->windowHandle());
        // The keys after the box has closed go to the window again.
        keys.sendRest(form->windowHandle());

        // Button2 has the focus again after the box closes, so the rest of a hold reaches it. In
        // the "held twice" row the repeat at 1860 must not open a second box.
        QCOMPARE(opened.count(), 1);
        QCOMPARE(closedAt, closedBy);
    }

    // A quick tap on a focused button that opens a box is released before the box has the
    // keyboard: Qt drops the release, which goes to the window the box blocks, but the X server
    // still delivers it to the program. The next press, on the box or after it, is a new one.
    void enterAfterABox_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("closeKey"); // pressed on the box; after Esc, Enter on the button
        QTest::newRow("Info, Enter") << "Button2"
                                     << "100" << int(Qt::Key_Return);
        QTest::newRow("Info, Esc, Enter") << "Button2"
                                          << "100" << int(Qt::Key_Escape);
        QTest::newRow("OK with amount abc, Enter") << "Button1"
                                                   << "abc" << int(Qt::Key_Return);
        QTest::newRow("OK with amount abc, Esc, Enter") << "Button1"
                                                        << "abc" << int(Qt::Key_Escape);
    }

    void enterAfterABox()
    {
        QFETCH(QString, button);
        QFETCH(QString, amount);
        QFETCH(int, closeKey);
        auto *focused = form->findChild<QPushButton *>(button);
        form->EB->setText(amount);
        focused->setFocus(Qt::TabFocusReason);
        int boxes = 0;
        bool closedByKey = false;
        closer->onBox = [&](const SeenBox &) {
            // In the Esc rows a second box appears, opened by the Enter that follows. It is only
            // counted; this callback sends it no keys.
            if (++boxes > 1)
                return;
            QWidget *box = QApplication::activeModalWidget();
            // The late release has to come before the closing key, since the test is about whether
            // the next press still counts as a new one.
            releaseReturnBehindABox(form->windowHandle());
            QTest::keyClick(box->windowHandle(), Qt::Key(closeKey));
            // Kept in a local and verified later: a failing check in here would leave only the
            // callback, not the test.
            closedByKey = !box->isVisible();
        };

        // The tap's press: it opens the box, and returns once the box has closed.
        QTest::keyPress(form->windowHandle(), Qt::Key_Return);

        QVERIFY(closedByKey);
        // Esc has closed the box, so Enter must now work on the button. The focus returns only
        // when the window is active again, and a key sent earlier could miss the button.
        if (closeKey == Qt::Key_Escape) {
            QTRY_COMPARE(QApplication::focusWidget(), focused);
            QTest::keyClick(form->windowHandle(), Qt::Key_Return);
        }
        // After Esc the Enter opens a second box. When Enter itself closed the box, that same key
        // must not click the button again, so there is just one.
        QCOMPARE(boxes, closeKey == Qt::Key_Escape ? 2 : 1);
    }

    void checkBoxSwitchesPanelAndWidth()
    {
        clickOn(form->CheckBox1);
        QCOMPARE(form->frameGeometry().width(), 427);
        QVERIFY(form->ListBox1->isVisible());
        QCOMPARE(FormState.ListMode, true);

        // An odd width shows that switching sets a fixed width and doesn't add or subtract the
        // panel's: from 300 the window goes to 208, not to 300 - 219 = 81.
        form->resize(300, form->height());
        clickOn(form->CheckBox1);
        QCOMPARE(form->frameGeometry().width(), 208);
        QVERIFY(!form->ListBox1->isVisible());
        QCOMPARE(FormState.ListMode, false);

        form->resize(150, form->height());
        // Switching by the space bar must do the same as a click, here from a window narrower than
        // either fixed width.
        QTest::keyClick(form->CheckBox1, Qt::Key_Space);
        QCOMPARE(form->frameGeometry().width(), 427);
        QCOMPARE(FormState.ListMode, true);
        // The height is the user's; only the width is set.
        QCOMPARE(form->frameGeometry().height(), 259);
        QCOMPARE(form->frameGeometry().topLeft(), QPoint(210, 103));
    }

    void scrollBars_data()
    {
        QTest::addColumn<bool>("listOpen");
        QTest::addColumn<QSize>("clientSize");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        // 193x225 is the smallest size that shows everything: Button1 ends at 8 + 185 = 193 and
        // Button2 at 208 + 17 = 225.
        QTest::newRow("closed, 193x225") << false << QSize(193, 225) << false << false;
        // One pixel too narrow brings the horizontal bar, which takes height from the exact 225,
        // so the vertical bar appears as well. The next row is the same the other way round.
        QTest::newRow("closed, 192x225") << false << QSize(192, 225) << true << true;
        QTest::newRow("closed, 193x224") << false << QSize(193, 224) << true << true;
        QTest::newRow("closed, 600x400") << false << QSize(600, 400) << false << false;
        QTest::newRow("open, 409x225") << true << QSize(409, 225) << false << false;
        // Here the height of 400 leaves room for the horizontal bar, so it comes alone.
        QTest::newRow("open, 408x400") << true << QSize(408, 400) << true << false;
        QTest::newRow("open, 500x224") << true << QSize(500, 224) << false << true;
    }

    void scrollBars()
    {
        QFETCH(bool, listOpen);
        QFETCH(QSize, clientSize);
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        if (listOpen)
            clickOn(form->CheckBox1);
        form->resize(clientSize);
        // The new size takes effect once the window system has answered, so it is waited for
        // before the bars are looked at.
        QTRY_COMPARE(form->clientArea()->size(), clientSize);
        // The scroll area shows or hides its bars in a queued call.
        QCoreApplication::processEvents();
        QCOMPARE(form->clientArea()->horizontalScrollBar()->isVisible(), horizontal);
        QCOMPARE(form->clientArea()->verticalScrollBar()->isVisible(), vertical);
        // Nothing stretches or moves with the window.
        QCOMPARE(form->Button1->geometry(), QRect(8, 152, 185, 25));
    }

    void contextMenusAreGerman_data()
    {
        QTest::addColumn<QString>("control");
        // The entries as shown, without their shortcuts; "" stands for a separator.
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("E7") << "E7" << QStringList{"Rückgängig", "Wiederherstellen", "", "Ausschneiden",   "Kopieren",
                                                   "Einfügen",   "Löschen",          "", "Alles auswählen"};
        // EA is read-only, so the entries that would change its text are absent.
        QTest::newRow("EA") << "EA" << QStringList{"Kopieren", "", "Alles auswählen"};
        QTest::newRow("the list's scroll bar") << "ListBox1 scroll bar"
                                               << QStringList{"Hierher scrollen",
                                                              "",
                                                              "Anfang",
                                                              "Ende",
                                                              "",
                                                              "Eine Seite nach oben",
                                                              "Eine Seite nach unten",
                                                              "",
                                                              "Nach oben scrollen",
                                                              "Nach unten scrollen"};
    }

    void contextMenusAreGerman()
    {
        QFETCH(QString, control);
        QFETCH(QStringList, entries);
        // A list long enough to scroll, in the open panel.
        form->EB->setText(QStringLiteral("100"));
        clickOn(form->CheckBox1);
        clickOn(form->Button1);
        // The fetched string hides the method called control, hence the this-> below. The scroll
        // bar is reached through the list, as its row name is no object name.
        QWidget *target = control.endsWith(QStringLiteral("scroll bar")) ? form->ListBox1->verticalScrollBar()
                                                                         : this->control(control);
        // The list lays out its rows, and shows its scroll bar, in a queued call.
        QTRY_VERIFY(target->isVisible());

        // Stays in place if no menu ever opens, so the comparison can't succeed by accident.
        QStringList shown = {QStringLiteral("(no menu)")};
        const auto readAndClose = [&] {
            // May run many times, from the timer and directly. Without an open menu it returns
            // before clearing the list, so a late call doesn't lose entries already read.
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            shown.clear();
            for (QAction *action : menu->actions()) {
                // Cuts the text at the tab that parts it from the shortcut and drops the mnemonic
                // mark: "&Kopieren", a tab and "Ctrl+C" becomes "Kopieren".
                if (action->isVisible())
                    shown << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
            }
            menu->close();
        };
        // The scroll bar's menu runs a loop of its own until it closes; the field's does not.
        QTimer whileOpen;
        // The callback uses locals by reference. The timer is declared after them and is therefore
        // destroyed first, so it can't fire on dead variables.
        connect(&whileOpen, &QTimer::timeout, this, readAndClose);
        whileOpen.start(20);
        const QPoint centre = target->rect().center();
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, centre, target->mapToGlobal(centre));
        QApplication::sendEvent(target, &rightClick);
        // Reads the field's menu, which is still open when sendEvent returns. For the scroll bar
        // the timer has already read and closed the menu, and this call does nothing.
        readAndClose();

        QCOMPARE(shown, entries);
    }

    void messageBoxesAsThePlatformDrawsThem_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        // E1 holds 1 from the start, so this row changes nothing and merely lets both rows share
        // one test body.
        QTest::newRow("info box") << "E1"
                                  << "1"
                                  << "Button2";
        QTest::newRow("error box, short message: E12 = 0") << "E12"
                                                           << "0"
                                                           << "Button1";
    }

    void messageBoxesAsThePlatformDrawsThem()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, button);
        const QString styleBefore = QApplication::style()->name();
        // The application owns the style it is given and deletes the one before, so only the name
        // is kept and the old style is made anew from it. The proxy in turn owns the style it
        // wraps.
        QApplication::setStyle(new ButtonIconStyle(QStyleFactory::create(styleBefore)));
        // A guard, because a failing check returns from the test early and the icon style would
        // otherwise stay for the tests after it.
        const auto restoreStyle = qScopeGuard([&] { QApplication::setStyle(QStyleFactory::create(styleBefore)); });
        this->field(field)->setText(text);
        Qt::WindowFlags flags;
        // Starts with the value that fails, so the test can't pass on a box that was never looked
        // at.
        bool okHasIcon = true;
        int width = 0;
        int wideEnough = 0;
        closer->onBox = [&](const SeenBox &seen) {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            flags = box->windowFlags();
            okHasIcon = !box->button(QMessageBox::Ok)->icon().isNull();
            width = box->frameGeometry().width();
            // The caption as a window manager writes it, bold, beside the box's icon and its
            // close button, each about as wide as the title bar is high.
            QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
            titleFont.setBold(true);
            // Text width plus two title bar heights: a caption of 120 pixels with a bar of 24
            // needs 120 + 2 * 24 = 168.
            wideEnough = QFontMetrics(titleFont).horizontalAdvance(seen.caption) +
                         2 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
        };

        clickOn(control(button));

        QCOMPARE(closer->seen.size(), size_t(1));
        // Only a close button in the title bar.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!okHasIcon);
        QVERIFY2(width >= wideEnough, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(wideEnough)));
    }

    void layoutStaysLeftToRightUnderReverse()
    {
        // What Qt's -reverse option does when the application object is made.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        // The direction is global to the application, so it is set back even when a check below
        // fails.
        const auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        // The set-up has to run again after the direction was reversed and before the new window
        // is made, as the window is what shows whether left to right was restored.
        kgh::app::setUpApplication();
        form = startForm();

        // Measured from the window's corner, so a shift of the area that holds the controls would
        // be noticed as well as a shift within it.
        QCOMPARE(form->E12->mapTo(form.get(), QPoint(0, 0)), QPoint(8, 24));
        QCOMPARE(form->Button1->mapTo(form.get(), QPoint(0, 0)), QPoint(8, 152));
        QCOMPARE(form->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(form->EB->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }

    void programIcon()
    {
        // ARGB32 keeps the colour apart from the alpha, whereas a premultiplied format would store
        // edge pixels darkened.
        const QImage icon = kgh::app::drawProgramIcon(32).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(icon.size(), QSize(32, 32));
        int seeThrough = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                // rgb() below leaves out the alpha, so a half-transparent edge pixel passes as
                // long as its colour is the same. Fully transparent pixels have no visible colour
                // and are not compared.
                const QColor pixel = icon.pixelColor(x, y);
                if (pixel.alpha() < 128)
                    ++seeThrough;
                // Edges are blended by their alpha only, never by another colour.
                if (pixel.alpha() > 0)
                    QCOMPARE(pixel.rgb(), QColor(255, 0, 255).rgb());
            }
        }
        // Both upper corners must be fully opaque, as this comparison includes the alpha.
        QCOMPARE(icon.pixelColor(0, 0), QColor(255, 0, 255));
        QCOMPARE(icon.pixelColor(31, 0), QColor(255, 0, 255));
        // Bounds the see-through part from both sides, above 50 and below 512 of the 1024 pixels,
        // so neither a solid square nor a nearly empty picture passes.
        QVERIFY(seeThrough > 50);
        QVERIFY(seeThrough < 32 * 32 / 2);
        QCOMPARE(kgh::app::drawProgramIcon(64).size(), QSize(64, 64));
    }
};

// Supplies main() with the application object and runs the tests. The moc include has to follow
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
