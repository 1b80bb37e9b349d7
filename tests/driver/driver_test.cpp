// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <sys/wait.h>
#endif

#include "script.h"
#include "script_runner.h"

namespace {

using kgh::testing::linesOf;
using kgh::testing::runScript;

#ifdef _WIN32
// This also stands in for an empty script where only the options are under test.
constexpr const char *kNullDevice = "NUL";
#else
constexpr const char *kNullDevice = "/dev/null";
#endif

// The driver with these options reading a script from a file, all its output thrown away.
std::string driverCommand(const std::string &options, const std::string &scriptFile)
{
    // DRIVER_PATH must be a string literal, since it is joined to its neighbours at compile time.
    // The inner quotes keep paths with blanks in one piece. 2>&1 has to follow the output
    // redirection, or standard error would still go where standard output pointed before.
    return "\"" DRIVER_PATH "\" " + options + " <\"" + scriptFile + "\" >" + kNullDevice + " 2>&1";
}

// The exit status of a command run by the shell (cmd.exe on Windows).
int exitStatus(const std::string &command)
{
#ifdef _WIN32
    // cmd.exe drops the first and the last quote of a command that starts with one.
    return std::system(("\"" + command + "\"").c_str());
#else
    const int status = std::system(command.c_str());
    // system() returns a wait status here, from which the exit code must be extracted. A command
    // that did not exit normally gives -1, which cannot be mistaken for the 2 that the tests
    // expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

TEST(DriverScript, RejectsLinesThatAreNotCommands)
{
    // Between them these lines fix the grammar: commands are case-sensitive, a tab does not
    // separate a field from its text, leading blanks are refused, and a line takes one @ or +
    // prefix with a number and then a command.
    const std::string table[] = {"OK",    "ok now",   "E0 5",   "E13 5",    "E01 5",    "EBX 5", "@ ok",   "@x ok",
                                 "@1",    "@1 @1 ok", "@-1 ok", "e1 5",     "E1\t5",    " ok",   "dump 1", "+ ok",
                                 "+x ok", "+1",       "+-1 ok", "+1 @1 ok", "@1 +1 ok", "+1ok"};
    for (const auto &line : table) {
        SCOPED_TRACE(line);
        // The valid first line shows that reading goes on past a good command and still refuses a
        // later bad one.
        std::istringstream in("ok\n" + line + "\n");
        EXPECT_THROW(kgh::headless::readScript(in), kgh::headless::ScriptError);
    }
}

// The message names the refused line's number and shows the line, a long one cut after 80 bytes
// (not inside a character) with its length: a stray megabyte must not flood the terminal.
TEST(DriverScript, ShowsARefusedLineCutToAReadableLength)
{
    const std::string x80(80, 'x');
    const std::pair<std::string, std::string> table[] = {
        {"fly", "fly"},
        {x80, x80},
        {x80 + "y", x80 + "... (81 bytes)"},
        {x80 + "\r", x80},
        {x80.substr(1) + "\xc3\xa4yy", x80.substr(1) + "... (83 bytes)"},
        {std::string(1 << 20, 'x'), x80 + "... (1048576 bytes)"},
    };
    for (const auto &[line, shown] : table) {
        SCOPED_TRACE(line.substr(0, 100));
        std::istringstream in("ok\n" + line + "\n");
        try {
            kgh::headless::readScript(in);
            ADD_FAILURE() << "not refused";
        } catch (const kgh::headless::ScriptError &e) {
            // Compared whole, shown in part: a failure must not print a megabyte either.
            const std::string message = e.what();
            EXPECT_TRUE(message == "line 2: not a command: " + shown)
                << message.substr(0, 200) << " (" << message.size() << " bytes)";
        }
    }
}

TEST(DriverScript, FieldTextIsEverythingAfterTheFirstBlank)
{
    // The quotes make blanks at the edges visible in a failure. Only one blank separates field and
    // text, so "EB  7" keeps the second one, and a trailing blank stays too, while a carriage
    // return at the end is dropped.
    const std::pair<std::string, std::string> table[] = {
        {"EB  7", "' 7'"}, {"EB 7 ", "'7 '"}, {"EB", "''"}, {"EB ", "''"}, {"EB \tx", "'\tx'"}, {"EB a b\r", "'a b'"},
    };
    for (const auto &[line, quoted] : table) {
        SCOPED_TRACE(line);
        std::istringstream in(line + "\n");
        const auto script = kgh::headless::readScript(in);
        ASSERT_EQ(script.size(), 1u);
        EXPECT_EQ("'" + script[0].command.text + "'", quoted);
    }
}

TEST(DriverScript, SkipsCommentsAndEmptyLines)
{
    // The third line holds only a carriage return and must count as empty, as it would in a script
    // with Windows line ends.
    std::istringstream in("# a comment\n\n\r\nok\n#ok\n");
    EXPECT_EQ(kgh::headless::readScript(in).size(), 1u);
}

TEST(Driver, CloseAtTheTopLevelEndsAtOnce)
{
    EXPECT_EQ(runScript("close\nok\ndump\n"), (std::vector<std::string>{"width 208", "list hidden", "end"}));
}

TEST(Driver, CloseDuringARunEndsWhenTheOutermostRunReturns)
{
    // The close at point 1 does not stop the nested run that the next command starts, whose own
    // start is point 2, where the dump runs. Both runs then finish with 2 ways for 3 (1+1+1 and
    // 1+2), and the top-level dump and second ok never run.
    const auto output = runScript("EB 3\n@1 close\n@1 ok\n@2 dump\nok\ndump\nok\n");
    const std::vector<std::string> expected = {
        "width 208",   "list hidden", "clear",       "EA ",     "Label4 ",
        "events 1",    "clear",       "EA ",         "Label4 ", "events 2",
        "ListMode 0",  "StopFlag 0",  "checked 0",   "rows 0",  "V 1 2 5 10 20 50 100 200 500 1000 2000 5000",
        "Label4 0 ms", "EA 2",        "Label4 0 ms", "EA 2",    "end"};
    EXPECT_EQ(output, expected);
}

TEST(Driver, InfoPrintsTheThreeLines)
{
    const auto info = linesOf(runScript("info\n"), "info");
    ASSERT_EQ(info.size(), 1u);
    // The doubled backslash matches a backslash and an r in the output: the driver writes the
    // breaks of the message that way, so all three lines arrive as one.
    EXPECT_TRUE(info[0].starts_with("Kleingeldhof 1.0\\rWeb: ")) << info[0];
    EXPECT_NE(info[0].find("\\rE-Mail: "), std::string::npos) << info[0];
}

TEST(Driver, QuietPrintsOnlyErrorsAndEachTopLevelResult)
{
    kgh::headless::Options quiet;
    quiet.quiet = true;
    // The second run has already taken its amount of 2 when point 1 sets the field to x, so only
    // the nested run fails and the outer one still finds 2 ways. A value of 0 in the third run
    // ends it with an error, which leaves the waiting text and no rows. check, info and dump print
    // nothing here.
    const auto output = runScript("check\nEB 5\nok\n@1 EB x\n@1 ok\nEB 2\nok\nE12 0\nEB 3\nok\ninfo\ndump\n", quiet);
    const std::vector<std::string> expected = {"EA 4",
                                               "Label4 0 ms",
                                               "rows 4",
                                               "error 'x' is not a valid integer value.",
                                               "EA 2",
                                               "Label4 0 ms",
                                               "rows 2",
                                               "error Division by zero.",
                                               "EA Bitte warten",
                                               "Label4 ",
                                               "rows 0",
                                               "end"};
    EXPECT_EQ(output, expected);
}

TEST(Driver, GateLetsOnlyTheStartPointThroughWithinItsTime)
{
    kgh::headless::Options gated;
    // The run has to finish within this minute for the test to hold. All 4563 rows must still
    // appear: the gate holds back event points, not the counting.
    gated.gateMs = 60000;
    const auto output = runScript("check\nEB 100\nok\n", gated);
    EXPECT_EQ(linesOf(output, "events"), std::vector<std::string>{"1"});
    EXPECT_EQ(linesOf(output, "row").size(), 4563u);
}

TEST(Driver, TimedCommandsRunAtTheFirstEventPointTheirTimeAfterTheTopLevelStart)
{
    kgh::headless::Options realClock;
    realClock.realClock = true;
    // Over 2^32 ways: the run reaches its first million at once, and far more after it.
    const std::string run = "EB 2000\nok\n";
    {
        SCOPED_TRACE("due at the start");
        // With its time already reached, esc ends the run by the second event point, long before
        // the ways are exhausted.
        const auto output = runScript("+0 esc\n" + run, realClock);
        EXPECT_EQ(linesOf(output, "events"), (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(linesOf(output, "EA"), (std::vector<std::string>{"", "Abbruch"}));
    }
    {
        SCOPED_TRACE("never due within the run, nor at a nested run's start");
        // The delay is an hour, far longer than the run should take. The nested run starts at
        // point 1 with amount 3, while the outer one goes on with 2000.
        const auto output = runScript("+3600000 esc\n@1 EB 3\n@1 ok\n" + run, realClock);
        const auto ea = linesOf(output, "EA");
        EXPECT_EQ(std::count(ea.begin(), ea.end(), "Abbruch"), 0);
        // Each run writes Label4 twice, empty at its start and with the time at its end, so two
        // complete runs make four.
        EXPECT_EQ(linesOf(output, "Label4").size(), 4u); // both runs complete
    }
    {
        SCOPED_TRACE("reached after a run: waits for the next");
        // No run follows the timed command, so it never gets an event point. ListMode is a line of
        // the dump, and its absence shows that the dump did not run.
        const auto output = runScript("EB 3\nok\n+0 dump\n", realClock);
        EXPECT_TRUE(linesOf(output, "ListMode").empty());
    }
}

// 9223372036854 ms is the longest time the steady clock can count (in nanoseconds, 64 bits):
// the run would have to last 292 years, and a longer time never comes.
TEST(Driver, TimedCommandsPastWhatTheClockCountsAreNeverDue)
{
    const std::string table[] = {"9223372036853",        "9223372036854",        "9223372036855",
                                 "9223372036856",        "18446744073709551614", "18446744073709551615",
                                 "18446744073000000000", "10000000000000000000"};
    for (const auto &ms : table) {
        SCOPED_TRACE(ms);
        const auto ea = linesOf(runScript("EB 1000\n+" + ms + " esc\nok\nok\n"), "EA");
        EXPECT_EQ(std::count(ea.begin(), ea.end(), "Abbruch"), 0);
        EXPECT_EQ(std::count(ea.begin(), ea.end(), "327631322"), 2);
    }
    // Past what 64 bits hold, MS is no number: the line is refused.
    std::istringstream tooLong("+18446744073709551616 esc\n");
    EXPECT_THROW(kgh::headless::readScript(tooLong), kgh::headless::ScriptError);
}

// However many "+MS" lines wait, an event point looks at the clock once and at the earliest line
// only, so the cost of n lines does not grow as n squared. The clock stands still: "+1" lines are
// never due (through a long run), "+0" lines all at the first point (of a run that has only one).
TEST(Driver, WaitingTimedCommandsCostAnEventPointOneLookAtTheClock)
{
    const std::array<std::string, 3> table[] = {{"+1 esc", "EB 2000", "28311903609"}, {"+0 E1 1", "EB 5", "4"}};
    for (const auto &[line, amount, result] : table) {
        SCOPED_TRACE(line + " before " + amount);
        uint64_t reads = 0;
        kgh::headless::Options counted;
        counted.timedLinesClock = [&reads] {
            ++reads;
            return std::chrono::steady_clock::time_point();
        };
        std::string script;
        for (int i = 0; i < 1000; ++i)
            script += line + "\n";
        const auto output = runScript(script + amount + "\nok\n", counted);
        EXPECT_LE(reads, linesOf(output, "events").size() + 1);
        EXPECT_EQ(linesOf(output, "EA").back(), result);
    }
}

TEST(Driver, RejectsBadOptionsAndScripts)
{
    const std::string table[] = {"--clock sometimes", "--gate-ms -1", "--gate-ms", "--loud"};
    for (const auto &options : table) {
        SCOPED_TRACE(options);
        // The script is empty, so the status can only come from the options.
        EXPECT_EQ(exitStatus(driverCommand(options, kNullDevice)), 2);
    }
    const auto badScript = std::filesystem::temp_directory_path() / "kgh-driver-bad-script.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // driver opens it.
    std::ofstream(badScript) << "ok\nfly\n";
    EXPECT_EQ(exitStatus(driverCommand("", badScript.string())), 2);
    std::filesystem::remove(badScript);
}

// Messages go to standard error byte for byte, as lines go to standard output: Windows' text mode
// would end each with "\r\n".
TEST(Driver, WritesErrorsWithBareLineEnds)
{
    const auto dir = std::filesystem::temp_directory_path();
    const auto script = dir / "kgh-driver-error-script.txt";
    const auto errors = dir / "kgh-driver-errors.txt";
    std::ofstream(script, std::ios::binary) << "ok\nfly\n";
#ifdef _WIN32
    // A program started through the C runtime inherits the modes of its standard streams, and this
    // test program's own are binary (tests/support): back in text mode while the driver runs, as a
    // shell starts it, the driver has to set its own.
    struct TextModeStderr {
        // _setmode returns the mode it replaces, so this one call both switches the stream and
        // remembers what the destructor has to restore.
        int previous = _setmode(_fileno(stderr), _O_TEXT);
        ~TextModeStderr() { _setmode(_fileno(stderr), previous); }
    } textMode;
#endif
    const auto errorsOf = [&](const std::string &options) {
        // Only standard error reaches the file, and each call truncates it, so the second message
        // is read without the first.
        exitStatus("\"" DRIVER_PATH "\" " + options + " <\"" + script.string() + "\" >" + kNullDevice + " 2>\"" +
                   errors.string() + "\"");
        // Binary mode here too, or Windows would turn "\r\n" into "\n" while reading and hide the
        // very bytes this test looks for.
        std::ifstream in(errors, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(errorsOf(""), "kleingeldhof-headless: line 2: not a command: fly\n");
    const std::string usage = errorsOf("--loud");
    EXPECT_TRUE(usage.starts_with("usage: kleingeldhof-headless ")) << usage;
    // The usage text is compared only by its beginning, so carriage returns need a search of their
    // own; the exact comparison above already rules them out for the script error.
    EXPECT_EQ(usage.find('\r'), std::string::npos) << usage;
    std::filesystem::remove(script);
    std::filesystem::remove(errors);
}

} // namespace
