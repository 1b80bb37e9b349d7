// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The info and error boxes as windows: dialogs of the main window, the info text where the box's
// margin begins, and no box wider than the screen whatever a field holds.
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <algorithm>

#include "form1.h"
#include "form_fixture.h"
#include "push_button.h"

namespace {

// What the test looks at in a box while it is open.
struct BoxLook {
    bool seen = false;
    QWidget *parent = nullptr;
    Qt::WindowFlags flags;
    int textLeft = -1;
    int marginLeft = -1;
    int width = 0;
    int screenWidth = 0;
};

BoxLook lookAtActiveBox()
{
    BoxLook look;
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (box == nullptr)
        return look;
    look.seen = true;
    look.parent = box->parentWidget();
    look.flags = box->windowFlags();
    // Where the text's first character stands: the label's place, its margin and its indent.
    if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
        look.textLeft = label->geometry().left() + label->contentsMargins().left() + std::max(label->indent(), 0);
    look.marginLeft = box->layout() != nullptr ? box->layout()->contentsMargins().left() : -1;
    look.width = box->frameGeometry().width();
    look.screenWidth = box->screen()->availableGeometry().width();
    return look;
}

} // namespace

class BoxesTest : public FormTestCase {
    Q_OBJECT
private slots:
    void boxesAreDialogsOfTheWindow_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("button");
        QTest::newRow("info box") << QStringLiteral("100") << QStringLiteral("Button2");
        QTest::newRow("error box") << QStringLiteral("abc") << QStringLiteral("Button1");
    }

    void boxesAreDialogsOfTheWindow()
    {
        QFETCH(QString, amount);
        QFETCH(QString, button);
        BoxLook look;
        closer->onBox = [&](const SeenBox &) { look = lookAtActiveBox(); };
        form->EB->setText(amount);
        clickOn(form->findChild<QWidget *>(button));
        QVERIFY(look.seen);
        QCOMPARE(look.parent, form->window());
        QCOMPARE(look.flags & Qt::WindowType_Mask, Qt::Dialog);
        QCOMPARE(look.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint), Qt::WindowFlags());
        QVERIFY(look.flags & Qt::WindowCloseButtonHint);
    }

    // Without an icon the text starts at the box's margin: no room is kept for an icon.
    void infoTextStartsAtTheMargin()
    {
        BoxLook look;
        closer->onBox = [&](const SeenBox &) { look = lookAtActiveBox(); };
        clickOn(form->Button2);
        QVERIFY(look.seen);
        QCOMPARE(look.textLeft, look.marginLeft);
    }

    // A pasted 30,000-digit amount: the box quotes its beginning and end around a "…" and stays
    // narrower than the screen; the field keeps the whole number.
    void longAmountBoxFitsTheScreen()
    {
        const QString digits = QStringLiteral("1234567890").repeated(3000);
        BoxLook look;
        closer->onBox = [&](const SeenBox &) { look = lookAtActiveBox(); };
        form->EB->setText(digits);
        clickOn(form->Button1);
        QCOMPARE(closer->seen.size(), size_t(1));
        const QString text = closer->seen.front().text;
        QVERIFY2(text.startsWith(QStringLiteral("'1234567890")) && text.contains(QChar(0x2026)) &&
                     text.endsWith(QStringLiteral("is not a valid integer value.")) && text.size() < 400,
                 qPrintable(text.left(200)));
        QVERIFY2(look.width > 0 && look.width <= look.screenWidth,
                 qPrintable(QStringLiteral("%1 px on a %2 px screen").arg(look.width).arg(look.screenWidth)));
        QCOMPARE(form->EB->text(), digits);
    }

    // Short texts are shown whole, exactly as before.
    void shortTextsAreShownWhole()
    {
        form->EB->setText(QStringLiteral("12345678901234567890"));
        clickOn(form->Button1);
        QCOMPARE(closer->seen.size(), size_t(1));
        QCOMPARE(closer->seen.front(),
                 errorBoxShowing(QStringLiteral("'12345678901234567890' is not a valid integer value.")));
    }
};

QTEST_MAIN(BoxesTest)
#include "boxes_test.moc"
