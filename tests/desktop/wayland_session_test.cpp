// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The window in a Wayland session (run by wayland-check under a headless weston): it starts,
// counts once, opens and closes the list, and closes. On Wayland the program cannot place its
// window, and the frame may be drawn by Qt itself; the outer size is what must hold.

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QMargins>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

#include "application.h"
#include "form1.h"
#include "push_button.h"

class WaylandSessionTest : public QObject {
    Q_OBJECT

private:
    static void expectOuterSize(TForm1 &form, QSize outer)
    {
        QTRY_COMPARE(form.frameGeometry().size(), outer);
        // The client area is what is left inside the frame, whoever draws it.
        const QMargins frame = form.windowHandle()->frameMargins();
        QCOMPARE(form.size().grownBy(frame), outer);
        qInfo("outer %dx%d, client area %dx%d, frame %d %d %d %d", outer.width(), outer.height(), form.width(),
              form.height(), frame.left(), frame.top(), frame.right(), frame.bottom());
        // Qt's own frame leaves the client area large enough for the visible controls.
        QVERIFY(!form.clientArea()->horizontalScrollBar()->isVisible());
        QVERIFY(!form.clientArea()->verticalScrollBar()->isVisible());
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        kgh::app::setUpApplication();
    }

    void startsCountsListsAndCloses()
    {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        expectOuterSize(form, QSize(208, 259));
        QVERIFY(form.ListBox1->isHidden());

        QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
        expectOuterSize(form, QSize(427, 259));
        QVERIFY(form.ListBox1->isVisible());

        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QCOMPARE(form.EA->text(), QStringLiteral("4563"));
        QCOMPARE(form.ListBox1->model()->rowCount(), 4563);
        QCOMPARE(form.ListBox1->model()->index(0, 0).data().toString(), QStringLiteral("1: 100x1 "));

        QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
        expectOuterSize(form, QSize(208, 259));
        QVERIFY(form.ListBox1->isHidden());

        // The compositor's close request reaches the window as this call does; closing the
        // idle window ends the event loop, and with it the program.
        QTimer::singleShot(0, &form, [&form] { form.windowHandle()->close(); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!form.isVisible());
    }
};

int main(int argc, char **argv)
{
    // As QTEST_MAIN sets it up.
    QApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    WaylandSessionTest test;
    const int failed = QTest::qExec(&test, argc, argv);
    // The results are out: the process ends without tearing the Wayland connection down, where Qt
    // 6.4's client once waited for ever for its event thread, blocked reading the display (seen
    // under load, after every check had passed).
    std::fflush(nullptr);
    std::_Exit(failed);
}

#include "wayland_session_test.moc"
