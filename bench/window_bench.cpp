// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

#include <fstream>
#include <sstream>
#include <string>

#include "form1.h"
#include "headless_window.h"
#include "script.h"

namespace {

// Runs that pass many progress points, timed in the window and in the headless driver. The
// window's own work per run (showing EA, lists, letting events through) must stay small beside
// the counting that both do.
struct CrossingRun {
    const char *name;
    // Field settings as driver script lines.
    const char *fields;
    kgh::Enumerator enumerator;
};

// The benchmarks pick a row by the index in state.range(0), so a new row is only timed once both
// Crossing registrations get an Arg for it.
const CrossingRun kCrossingRuns[] = {
    // 327,631,322 ways visited one by one: a progress point every few milliseconds.
    {"plain, starting values, 1000", "EB 1000\n", kgh::Enumerator::Plain},
    // Twelve values whose tables do not fit: the levels above them are walked, and nearly every
    // subtree added in bulk passes a progress point.
    {"fast, 1 3 7 11 13 17 19 23 29 31 37 41, 300000",
     "E1 1\nE2 3\nE3 7\nE4 11\nE5 13\nE6 17\nE7 19\nE8 23\nE9 29\nE10 31\nE11 37\nE12 41\nEB 300000\n",
     kgh::Enumerator::Fast},
};

// Building the driver window and playing the script's field lines both fall inside the timed loop
// here; the window benchmark pauses the timer for the matching steps.
void BM_Driver_Crossing(benchmark::State &state)
{
    const CrossingRun &run = kCrossingRuns[state.range(0)];
    state.SetLabel(run.name);
    // The script needs its own "ok" line to start the run. The window benchmark leaves it out
    // because it calls Button1Click itself.
    std::istringstream in(std::string(run.fields) + "ok\n");
    const auto script = kgh::headless::readScript(in);
    std::ofstream sink("/dev/null");
    for (auto _ : state) {
        kgh::headless::Options options;
        options.realClock = true;
        options.gateMs = 16;
        options.quiet = true;
        options.run.enumerator = run.enumerator;
        kgh::headless::HeadlessWindow window(options, sink);
        window.run(script);
    }
}
// The iteration count is fixed because one run is long enough to measure; otherwise the library
// would choose how often to repeat it.
BENCHMARK(BM_Driver_Crossing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Window_Crossing(benchmark::State &state)
{
    const CrossingRun &run = kCrossingRuns[state.range(0)];
    state.SetLabel(run.name);
    std::istringstream in(run.fields);
    const auto script = kgh::headless::readScript(in);
    for (auto _ : state) {
        state.PauseTiming();
        // Set before the form is built, so that every iteration starts from the same default
        // state, whatever an earlier form left in this global.
        FormState = kgh::WindowState{};
        auto form = std::make_unique<TForm1>();
        kgh::RunSettings settings;
        settings.enumerator = run.enumerator;
        form->setRunSettings(settings);
        for (const kgh::headless::ScriptLine &line : script) {
            const auto field = line.command.field;
            // Apart from EB, a field's enumerator value has to equal the number in its object
            // name: 3 gives "E3". findChild returns null for a name the form does not have, and
            // the next line uses the result unchecked.
            const QString name = field == kgh::Edit::EB ? QStringLiteral("EB")
                                                        : QStringLiteral("E%1").arg(static_cast<int>(field));
            form->findChild<QLineEdit *>(name)->setText(QString::fromStdString(line.command.text));
        }
        form->show();
        // Handles the events that showing the form has queued while the timer still stands, so
        // that they are not charged to the run.
        QCoreApplication::processEvents();
        state.ResumeTiming();

        form->Button1Click();
        // Timed on purpose: events the run leaves behind, such as repaints, are part of the
        // window's cost.
        QCoreApplication::processEvents();

        state.PauseTiming();
        if (!form->Label4->text().endsWith(QStringLiteral(" ms")))
            state.SkipWithError("the run did not complete");
        // The form is destroyed while the timer is paused, so that tearing down its widgets does
        // not count.
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Window_Crossing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100,000 rows and the cap rows listed into the window, then the list scrolled through.
void BM_Window_ListCap(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TForm1>();
        form->show();
        QLineEdit *const values[] = {form->E1, form->E2, form->E3, form->E4,  form->E5,  form->E6,
                                     form->E7, form->E8, form->E9, form->E10, form->E11, form->E12};
        for (QLineEdit *field : values)
            field->setText(QStringLiteral("x"));
        form->E1->setText(QStringLiteral("1"));
        form->E2->setText(QStringLiteral("1"));
        // With two values of 1, an amount of 99999 has 100000 ways, the second value being taken 0
        // to 99999 times. That is exactly kLastListedRow, and the check below expects two rows
        // more.
        form->EB->setText(QStringLiteral("99999"));
        form->CheckBox1->click();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        form->Button1Click();
        QCoreApplication::processEvents();

        state.PauseTiming();
        if (form->ListBox1->model()->rowCount() != 100002)
            state.SkipWithError("the list does not hold the capped rows");
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Window_ListCap)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Window_ScrollCappedList(benchmark::State &state)
{
    // One form, filled once, serves all iterations; only scrolling and painting are timed.
    TForm1 form;
    form.show();
    form.E1->setText(QStringLiteral("1"));
    form.E2->setText(QStringLiteral("1"));
    for (QLineEdit *field :
         {form.E3, form.E4, form.E5, form.E6, form.E7, form.E8, form.E9, form.E10, form.E11, form.E12})
        field->setText(QStringLiteral("x"));
    form.EB->setText(QStringLiteral("99999"));
    form.CheckBox1->click();
    form.Button1Click();
    QCoreApplication::processEvents();
    int row = 0;
    for (auto _ : state) {
        // 997 and 100002 share no factor, so the steps reach every row before one repeats. After
        // 100 steps the row is 99700, and the next wraps round to 695.
        row = (row + 997) % 100002;
        form.ListBox1->scrollTo(form.ListBox1->model()->index(row, 0));
        // repaint() paints before it returns. update() would only queue a paint event, and this
        // loop never processes events.
        form.ListBox1->viewport()->repaint();
    }
}
BENCHMARK(BM_Window_ScrollCappedList)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication is constructed, which is when Qt picks its platform
    // plugin; "offscreen" lets the windows run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
