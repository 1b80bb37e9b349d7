// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// Thousands of runs through the window with random fields, listing and failures: the heap in
// use must stay flat once the first runs have warmed up the caches. Under LeakSanitizer (the
// KGH_SANITIZE build) the same runs must leave no leak at exit.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>

#include <malloc.h>

#include <span>
#include <string_view>

#include "application.h"
#include "form1.h"
#include "form_fixture.h"
#include "push_button.h"
#include "window_fixtures.h"

#if defined(__SANITIZE_ADDRESS__)
#define KGH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KGH_ASAN 1
#endif
#endif
#ifdef KGH_ASAN
// From the sanitizer's allocator interface, whose header GCC does not install.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the program holds on the heap; under the sanitizer its own allocator keeps the count.
size_t heapInUse()
{
#ifdef KGH_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// E1..E12, whose texts the runs choose at random.
const auto kValueFields = std::span(kgh::testing::kFieldNames).first<kgh::kSlotCount>();

QLineEdit *fieldNamed(const TForm1 &form, std::string_view name)
{
    return form.findChild<QLineEdit *>(QLatin1String(name));
}

} // namespace

class SoakTest : public FormTestCase {
    Q_OBJECT

private:
    QRandomGenerator random{20240605};

    QString randomValue()
    {
        switch (random.bounded(10)) {
        case 0:
            return QString(); // unreadable: 100000000
        case 1:
            // Now and then a division by zero; a box each time would make the soak slow.
            return random.bounded(20) == 0 ? QStringLiteral("0") : QStringLiteral("7");
        case 2:
            return QStringLiteral("-%1").arg(random.bounded(1, 50));
        case 3:
            return QStringLiteral("$%1").arg(random.bounded(1, 0x40), 0, 16);
        case 4:
            return QString(random.bounded(1, 300), QLatin1Char('x'));
        default:
            return QString::number(random.bounded(1, 200));
        }
    }

    QString randomAmount(bool listing)
    {
        switch (random.bounded(40)) {
        case 0:
            return QStringLiteral("abc"); // not a number
        case 1:
            return QStringLiteral("-%1").arg(random.bounded(0, 3));
        default:
            // Listed runs stay short; unlisted ones count in bulk.
            return QString::number(random.bounded(0, listing ? 60 : 400));
        }
    }

    void oneRandomRun()
    {
        for (const std::string_view name : kValueFields)
            fieldNamed(*form, name)->setText(randomValue());
        if (random.bounded(4) == 0)
            form->CheckBox1->click();
        form->EB->setText(randomAmount(form->CheckBox1->isChecked()));
        form->Button1->click();
    }

    // Back to the starting fields with an empty list, so that both measurements see the same.
    void settle()
    {
        if (form->CheckBox1->isChecked())
            form->CheckBox1->click();
        for (size_t i = 0; i < kValueFields.size(); ++i)
            fieldNamed(*form, kValueFields[i])->setText(QString::number(i + 1));
        form->EB->setText(QStringLiteral("0"));
        form->Button1->click();
        QCoreApplication::processEvents();
    }

private slots:
    void heapStaysFlatOverThousandsOfRuns()
    {
        constexpr int kWarmUpRuns = 300;
        constexpr int kRuns = 3000;
        // Generous: it tells a leak that grows with the runs from the ups and downs of caches.
        // Qt 6.4 itself keeps about 8 KB for every message box it has shown (a bare QMessageBox
        // does the same); these runs show some two hundred.
        constexpr size_t kTolerance = size_t{4} << 20;

        for (int i = 0; i < kWarmUpRuns; ++i)
            oneRandomRun();
        settle();
        const size_t before = heapInUse();
        for (int i = 0; i < kRuns; ++i)
            oneRandomRun();
        settle();
        const size_t after = heapInUse();

        qInfo("heap in use: %zu bytes after warming up, %zu after %d further runs", before, after, kRuns);
        QVERIFY2(after <= before + kTolerance, qPrintable(QStringLiteral("grew by %1 bytes").arg(after - before)));
        QVERIFY(!closer->seen.empty()); // failures were among the runs
        QCOMPARE(FormState.runsInProgress, 0);
    }
};

QTEST_MAIN(SoakTest)
#include "soak_test.moc"
