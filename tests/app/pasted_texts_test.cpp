// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// Texts pasted into the window's fields, hostile ones among them: the run must show what the plain
// enumerator shows for the same texts, or the error the program has for them.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <array>
#include <string>
#include <string_view>

#include "application.h"
#include "error_display.h"
#include "fake_window.h"
#include "form1.h"
#include "form_fixture.h"
#include "push_button.h"
#include "run_control.h"
#include "window_fixtures.h"

namespace {

// What the window should show for these texts: the number of ways, or the error box's text.
QString plainOutcome(const QString &values, const QString &amount, bool &isError)
{
    kgh::testing::FakeWindow window;
    window.fields.fill(values.toStdString());
    window.fields[kgh::fieldIndex(kgh::Edit::EB)] = amount.toStdString();
    kgh::WindowState state;
    isError = false;
    try {
        kgh::Button1Click(window, state, kgh::RunSettings{kgh::Enumerator::Plain});
    } catch (...) {
        isError = true;
        return QString::fromStdString(kgh::errorDisplayText(std::current_exception()));
    }
    return QString::fromStdString(window.ea);
}

} // namespace

class PastedTextsTest : public FormTestCase {
    Q_OBJECT

private slots:
    void everyFieldPasted_data()
    {
        QTest::addColumn<QString>("values"); // pasted into E1..E12
        QTest::addColumn<QString>("amount"); // pasted into EB
        const QString blanks(100000, QLatin1Char(' '));
        const QString zeros(100000, QLatin1Char('0'));
        const QString nines(100000, QLatin1Char('9'));
        QTest::newRow("100000 nines") << nines << nines;
        QTest::newRow("100000 blanks then 7") << blanks + "7" << blanks + "7";
        QTest::newRow("100000 zeros then 5") << zeros + "5" << zeros + "5";
        QTest::newRow("100000 nines, amount 100000000") << nines << "100000000";
        QTest::newRow("tab then 5") << "\t5"
                                    << "\t5";
        QTest::newRow("5, escape sequence") << "5\x1B[0m"
                                            << "5\x1B[0m";
        QTest::newRow("7 line feed 8 (pasted lines)") << "7\n8"
                                                      << "7\n8";
        QTest::newRow("12 CR LF 34 CR LF (pasted lines)") << "12\r\n34\r\n"
                                                          << "12\r\n34\r\n";
        QTest::newRow("full-width 5") << QStringLiteral("５") << QStringLiteral("５");
        QTest::newRow("Münze") << QStringLiteral("Münze") << QStringLiteral("Münze");
        QTest::newRow("minus sign 5, amount 1") << QStringLiteral("−5") << "1";
        QTest::newRow("$FFFFFFFF, amount -1") << "$FFFFFFFF"
                                              << "-1";
    }

    void everyFieldPasted()
    {
        QFETCH(QString, values);
        QFETCH(QString, amount);
        for (const std::string_view name : kgh::testing::kFieldNames) {
            auto *field = form->findChild<QLineEdit *>(QLatin1String(name));
            QGuiApplication::clipboard()->setText(name == "EB" ? amount : values);
            field->setFocus();
            field->selectAll();
            field->paste();
        }

        clickOn(form->Button1);

        // Compared with what the fields hold, which is what was pasted unless the field
        // changed it; that it keeps all of it is checked below.
        bool isError = false;
        const QString expected = plainOutcome(form->E1->text(), form->EB->text(), isError);
        if (isError) {
            QCOMPARE(closer->seen.size(), size_t(1));
            // The box breaks lines at a carriage return, so CR LF in a message is one break.
            const QString whole = asShownInABox(expected.toStdString());
            const QString shown = closer->seen.front().text;
            if (whole.size() < 1000) {
                QCOMPARE(shown, whole);
            } else {
                // Too wide for the screen: its beginning and end around a "…".
                const qsizetype cut = shown.indexOf(QChar(0x2026));
                QVERIFY2(cut > 0 && whole.startsWith(shown.left(cut)) && whole.endsWith(shown.mid(cut + 1)),
                         qPrintable(shown));
            }
        } else {
            QCOMPARE(closer->seen.size(), size_t(0));
            QCOMPARE(form->EA->text(), expected);
        }
        QCOMPARE(FormState.runsInProgress, 0);

        // Nothing pasted is lost.
        QCOMPARE((QList<qsizetype>{form->E1->text().size(), form->EB->text().size()}),
                 (QList<qsizetype>{values.size(), amount.size()}));
    }
};

QTEST_MAIN(PastedTextsTest)
#include "pasted_texts_test.moc"
