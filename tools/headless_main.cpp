// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// kleingeldhof-headless: plays the window's part from a script on standard input.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>

#include "binary_stdio.h"
#include "headless_window.h"
#include "program_info.h"
#include "script.h"

namespace {

// Turns the command line into options, reads the whole script from standard input, and only then
// builds a HeadlessWindow that plays it onto standard output. parseOptions settles first whether
// there is to be a run: help and version are answered without reading the script, and wrong
// arguments or a refused script end with status 2. Output that cannot be written ends with status
// 1. Binary mode has to be set before anything is read or written, and the output buffer before
// the window prints its first line.
constexpr std::string_view kUsage =
    "usage: kleingeldhof-headless [--clock fixed|real] [--gate-ms N] [--quiet] [--plain] < SCRIPT\n";

constexpr std::string_view kHelp =
    "Plays the Kleingeldhof window's part from a script on standard input and prints one line\n"
    "for each visible effect.\n"
    "\n"
    "Options:\n"
    "  --clock fixed|real  the runs' clock: fixed (each run takes 0 ms; the default) or real\n"
    "  --gate-ms N         let events through at most once in N ms of real time (default 0:\n"
    "                      at every event point)\n"
    "  --quiet             print only errors and each top-level run's result\n"
    "  --plain             count with the reference enumerator that visits every way\n"
    "  -h, --help          print this help and exit\n"
    "  -v, --version       print the version and licence and exit\n"
    "\n"
    "Script commands, one a line: E1 TEXT ... E12 TEXT, EB TEXT, ok, esc, check, info, close,\n"
    "dump, @N COMMAND to run a command at the N-th event point, and +MS COMMAND to run a\n"
    "command at the first event point reached MS milliseconds or more of real time after the\n"
    "start of the next top-level run (with --gate-ms 16 and --clock real, as the windows do).\n"
    "MS goes up to 18446744073709551615; from 9223372036855 on, past the 292 years the clock\n"
    "counts, the command never comes due. A line that is not a command stops the driver\n"
    "before it plays anything (status 2) with a message that names the line's number and\n"
    "shows its first 80 bytes.\n";

// What the command line asks for besides a run.
enum class Answer { Run, Help, Version };

// A value made by "return {}" has no options and so stands for wrong arguments, although its
// answer reads Run; main therefore looks at the options as well as the answer.
struct Parsed {
    std::optional<kgh::headless::Options> options; // nothing: the arguments are wrong
    Answer answer = Answer::Run;
};

// Goes from left to right and returns at the first argument that settles the matter: "--quiet
// --help --bogus" gets the help, "--bogus --help" is refused. A later --clock or --gate-ms
// replaces an earlier one.
Parsed parseOptions(int argc, char **argv)
{
    kgh::headless::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that needs a value but stands last fails its own test below and falls through
        // to the final else, so a bare --gate-ms is refused like an unknown argument.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            return {options, Answer::Help};
        } else if (arg == "--version" || arg == "-v") {
            return {options, Answer::Version};
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--clock" && hasValue) {
            const std::string_view value = argv[++i];
            if (value != "fixed" && value != "real")
                return {};
            options.realClock = value == "real";
        } else if (arg == "--gate-ms" && hasValue) {
            const std::string_view value = argv[++i];
            // The number must fill the whole argument: "16ms" stops at the "m" and fails the end
            // test, an empty value or one too large for 64 bits gives an error, and "-5" parses
            // but fails the sign test.
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.gateMs);
            if (error != std::errc() || end != value.data() + value.size() || options.gateMs < 0)
                return {};
        } else if (arg == "--plain") {
            // The reference enumerator, one way at a time; for comparisons and measurements.
            options.run.enumerator = kgh::Enumerator::Plain;
        } else {
            return {};
        }
    }
    return {options, Answer::Run};
}

} // namespace

int main(int argc, char **argv)
{
    kgh::headless::useBinaryStdio();
    const Parsed parsed = parseOptions(argc, argv);
    if (parsed.options && parsed.answer != Answer::Run) {
        if (parsed.answer == Answer::Help) {
            std::fputs(kUsage.data(), stdout);
            std::fputs(kHelp.data(), stdout);
            // Two calls: GCC 12 warns wrongly (-Wrestrict) about "\n" + a string at -O3.
            std::fputs("\n", stdout);
            std::fputs(kgh::bugReportLine().c_str(), stdout);
        } else {
            std::fputs(kgh::versionText().c_str(), stdout);
        }
        // The text may still lie in stdout's buffer, so a write that fails, on a full disk for
        // instance, may first show here.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!parsed.options) {
        std::fputs(kUsage.data(), stderr);
        std::fputs("Try 'kleingeldhof-headless --help' for the options.\n", stderr);
        return 2;
    }
    const auto &options = parsed.options;
    std::vector<kgh::headless::ScriptLine> script;
    try {
        script = kgh::headless::readScript(std::cin);
    } catch (const kgh::headless::ScriptError &e) {
        std::fprintf(stderr, "kleingeldhof-headless: %s\n", e.what());
        return 2;
    }
    // Static because stdout goes on using the buffer until it is closed at exit, after main has
    // returned; an array on the stack would be gone by then.
    static char buffer[1 << 16];
    // std::cout writes through to stdout, so the lines are collected in this buffer.
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    kgh::headless::HeadlessWindow window(*options, std::cout);
    window.run(script);
    // A write that failed during the play leaves std::cout in a failed state, which the first test
    // sees; the second pushes out what is still buffered and reports whether that worked.
    return std::cout.flush() && std::fflush(stdout) == 0 ? 0 : 1;
}
