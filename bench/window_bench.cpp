#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>

#include "form1.h"

namespace {

// 100,000 rows and the cap rows listed into the window, then the list scrolled through.
void BM_Window_ListCap(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TForm1>();
        form->show();
        QLineEdit *const values[] = {form->E1, form->E2, form->E3, form->E4, form->E5,  form->E6,
                                     form->E7, form->E8, form->E9, form->E10, form->E11, form->E12};
        for (QLineEdit *field : values)
            field->setText(QStringLiteral("x"));
        form->E1->setText(QStringLiteral("1"));
        form->E2->setText(QStringLiteral("1"));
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
    TForm1 form;
    form.show();
    form.E1->setText(QStringLiteral("1"));
    form.E2->setText(QStringLiteral("1"));
    for (QLineEdit *field : {form.E3, form.E4, form.E5, form.E6, form.E7, form.E8, form.E9, form.E10, form.E11, form.E12})
        field->setText(QStringLiteral("x"));
    form.EB->setText(QStringLiteral("99999"));
    form.CheckBox1->click();
    form.Button1Click();
    QCoreApplication::processEvents();
    int row = 0;
    for (auto _ : state) {
        row = (row + 997) % 100002;
        form.ListBox1->scrollTo(form.ListBox1->model()->index(row, 0));
        form.ListBox1->viewport()->repaint();
    }
}
BENCHMARK(BM_Window_ScrollCappedList)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
