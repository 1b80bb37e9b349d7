// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// event_points_bench: how promptly one run answers. It plays a window with the 16 ms gate and a
// real clock, clicks "ESC" a given time into the run (at the first event point from then on, as
// a click waits for one in the window) and prints, in milliseconds of real time:
//   first   from the run's start to its first progress figure ("-" when none is drawn)
//   cpufirst the same in the CPU time of the process (both cores, where a count uses them)
//   gap     the longest stretch between two event points (the start and the end count as such)
//   cpugap  the same in the run's own CPU time, which a loaded machine does not stretch
//   esc     from the click on "ESC" to the run's end ("-" without a click)
//   total   the whole run
//   cputotal the same in the CPU time of the process
//   events  how many event points let events through
// and what EA shows at the end.
//
// With --check-ms the check box is checked a given time into the run (listing starts from the
// next way; the rows go nowhere; 0: checked before the run), with --nested-ms a second "OK" is
// clicked then, after field E<slot> was set to TEXT (--nested-field SLOT TEXT): both make the
// run walk to exactly that progress point, whose gap the figures include. With --check-ms it
// prints, as soon as the first row is listed, the time from the click to it in real and CPU time
// ("walk MS cpuwalk MS"): the run's walk to exactly the point the click came at; and with the
// other figures
//   rows     the rows listed (the cap's two rows not counted)
//   rate     rows a second from the first row to the last one listed
//   capgap   the longest stretch between two event points after the row cap ("-" without one)
// With --rows-ms N it prints the rows and their rate N ms after the first row, or at the row
// cap, and ends there (a run listing slowly would take minutes to reach the cap).
//
// usage: event_points_bench [--gate-ms N] [--esc-ms N] [--check-ms N] [--nested-ms N]
//                           [--nested-field SLOT TEXT] [--rows-ms N] AMOUNT V1 .. V12

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "run_control.h"
#include "window_ops.h"

namespace {

using Clock = std::chrono::steady_clock;

// The CPU time of this thread (the window's), in milliseconds.
double cpuMs(clockid_t clock = CLOCK_THREAD_CPUTIME_ID)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The CPU time of the process, helper threads included.
double processCpuMs()
{
    return cpuMs(CLOCK_PROCESS_CPUTIME_ID);
}

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string figure(double ms)
{
    if (ms < 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ms);
    return text;
}

class TimedWindow final : public kgh::WindowOps {
public:
    std::string fields[kgh::kFieldCount];
    kgh::WindowState state;
    double gateMs = 16;
    double escMs = -1;
    double checkMs = -1;
    double nestedMs = -1;
    int nestedSlot = 0;
    std::string nestedText;
    int events = 0;
    Clock::time_point checkedAt;
    double checkedAtCpuMs = -1;
    int depth = 0;

    Clock::time_point start;
    Clock::time_point lastPoint;
    double longestGapMs = 0;
    double lastPointCpuMs = 0;
    double longestCpuGapMs = 0;
    double firstFigureMs = -1;
    double firstFigureCpuMs = -1;
    double startCpuMs = 0;
    Clock::time_point escAt;
    bool escClicked = false;
    bool ended = false;
    std::string ea;

    int rows = 0;
    Clock::time_point firstRowAt;
    Clock::time_point lastRowAt;
    bool capped = false;
    double longestGapAfterCapMs = -1;
    double rowsMs = -1;

    void printRows() const
    {
        const double listingMs = msBetween(firstRowAt, lastRowAt);
        std::printf("rows %d rate %s capgap %s\n", rows,
                    listingMs > 0 ? figure((rows - 1) * 1000.0 / listingMs).c_str() : "-",
                    figure(capped ? longestGapAfterCapMs : -1).c_str());
        std::fflush(stdout);
    }

    void clearList() override {}
    void appendRow(std::string_view text) override
    {
        const Clock::time_point now = Clock::now();
        if (text == " " || text.starts_with("Es sind max.")) {
            if (!capped)
                longestGapAfterCapMs = 0;
            capped = true;
            if (rowsMs >= 0 && text != " ") {
                printRows();
                std::_Exit(0);
            }
        } else {
            if (rows++ == 0)
                firstRowAt = now;
            lastRowAt = now;
            if (rowsMs >= 0 && msBetween(firstRowAt, now) >= rowsMs) {
                printRows();
                std::_Exit(0);
            }
        }
        if (checkedAtCpuMs >= 0) {
            std::printf("walk %.1f cpuwalk %.1f\n", msBetween(checkedAt, Clock::now()), cpuMs() - checkedAtCpuMs);
            std::fflush(stdout);
            checkedAtCpuMs = -1;
        }
    }
    std::string editText(kgh::Edit field) override { return fields[kgh::fieldIndex(field)]; }
    void setEAText(std::string_view text) override
    {
        ea = text;
        const bool figure = text.size() > 6 && text.ends_with("000000");
        if (figure && firstFigureMs < 0 && !ended) {
            firstFigureMs = msBetween(start, Clock::now());
            firstFigureCpuMs = processCpuMs() - startCpuMs;
        }
    }
    void setLabel4Text(std::string_view text) override
    {
        if (!text.empty())
            ended = true; // the final count follows: not a progress figure
    }
    bool listChecked() override { return false; }
    bool eventsDue() override { return msBetween(lastPoint, Clock::now()) >= gateMs; }
    void letEventsThrough() override
    {
        const Clock::time_point now = Clock::now();
        point(now);
        ++events;
        if (escMs >= 0 && !escClicked && msBetween(start, now) >= escMs) {
            escClicked = true;
            escAt = start + std::chrono::microseconds(static_cast<int64_t>(escMs * 1000));
            kgh::AbbrechenClick(state);
        }
        if (checkMs >= 0 && msBetween(start, now) >= checkMs) {
            checkMs = -1;
            state.ListMode = true;
            checkedAt = now;
            checkedAtCpuMs = cpuMs();
        }
        if (nestedMs >= 0 && depth == 0 && msBetween(start, now) >= nestedMs) {
            nestedMs = -1;
            if (nestedSlot >= 1 && nestedSlot <= kgh::kSlotCount)
                fields[kgh::fieldIndex(kgh::denominationField(nestedSlot))] = nestedText;
            ++depth;
            kgh::Button1Click(*this, state);
            --depth;
            ended = false;
        }
    }
    uint32_t clockMs() override
    {
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
    }
    void point(Clock::time_point now)
    {
        const double gap = msBetween(lastPoint, now);
        if (gap > longestGapMs)
            longestGapMs = gap;
        if (capped && gap > longestGapAfterCapMs)
            longestGapAfterCapMs = gap;
        lastPoint = now;
        const double cpu = cpuMs();
        if (cpu - lastPointCpuMs > longestCpuGapMs)
            longestCpuGapMs = cpu - lastPointCpuMs;
        lastPointCpuMs = cpu;
    }
};

} // namespace

int main(int argc, char **argv)
{
    TimedWindow window;
    int arg = 1;
    for (; arg + 1 < argc && std::string_view(argv[arg]).starts_with("--"); arg += 2) {
        const std::string_view option = argv[arg];
        if (option == "--gate-ms")
            window.gateMs = std::atof(argv[arg + 1]);
        else if (option == "--esc-ms")
            window.escMs = std::atof(argv[arg + 1]);
        else if (option == "--check-ms")
            window.checkMs = std::atof(argv[arg + 1]);
        else if (option == "--rows-ms")
            window.rowsMs = std::atof(argv[arg + 1]);
        else if (option == "--nested-ms")
            window.nestedMs = std::atof(argv[arg + 1]);
        else if (option == "--nested-field" && arg + 2 < argc) {
            window.nestedSlot = std::atoi(argv[arg + 1]);
            window.nestedText = argv[arg + 2];
            ++arg;
        } else
            arg = argc;
    }
    if (argc - arg != 13) {
        std::fputs("usage: event_points_bench [--gate-ms N] [--esc-ms N] [--check-ms N] [--nested-ms N] "
                   "[--nested-field SLOT TEXT] [--rows-ms N] AMOUNT V1 .. V12\n",
                   stderr);
        return 2;
    }
    window.fields[kgh::fieldIndex(kgh::Edit::EB)] = argv[arg];
    for (int slot = 1; slot <= kgh::kSlotCount; ++slot)
        window.fields[kgh::fieldIndex(kgh::denominationField(slot))] = argv[arg + slot];

    if (window.checkMs == 0) {
        window.checkMs = -1;
        window.state.ListMode = true;
        window.checkedAtCpuMs = cpuMs();
    }
    window.start = window.lastPoint = Clock::now();
    window.checkedAt = window.start;
    window.lastPointCpuMs = cpuMs();
    window.startCpuMs = processCpuMs();
    try {
        kgh::Button1Click(window, window.state);
    } catch (const std::exception &e) {
        std::printf("error %s\n", e.what());
        return 1;
    }
    const Clock::time_point end = Clock::now();
    window.point(end);
    const double totalMs = msBetween(window.start, end);
    // A click that found no event point before the end waited for the end.
    const double escToEndMs = window.escClicked                             ? msBetween(window.escAt, end)
                              : window.escMs >= 0 && totalMs > window.escMs ? totalMs - window.escMs
                                                                            : -1;
    std::printf("first %s cpufirst %s gap %s cpugap %s esc %s total %s cputotal %s events %d EA %s\n",
                figure(window.firstFigureMs).c_str(), figure(window.firstFigureCpuMs).c_str(),
                figure(window.longestGapMs).c_str(), figure(window.longestCpuGapMs).c_str(), figure(escToEndMs).c_str(),
                figure(totalMs).c_str(), figure(processCpuMs() - window.startCpuMs).c_str(), window.events,
                window.ea.c_str());
    if (window.rows > 0)
        window.printRows();
    return 0;
}
