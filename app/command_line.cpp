// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "command_line.h"

#include <cstdio>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QCommandLineParser>
#include <QFile>
#include <QTemporaryDir>

#include "application.h"
#include "kgh_version.h"
#include "program_info.h"

namespace kgh::app {
namespace {

// Restores an environment variable when it goes out of scope.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char *name, const QByteArray &value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentOverride()
    {
        if (wasSet_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    const char *name_;
    bool wasSet_;
    QByteArray old_;
};

int reportWrongArgument(const QString &message)
{
    std::fprintf(stderr, "kleingeldhof: %s\nTry 'kleingeldhof --help' for the options.\n", qPrintable(message));
    return 2;
}

} // namespace

std::optional<int> answerCommandLine(int argc, char **argv)
{
    if (argc <= 1)
        return std::nullopt;

    // The application object takes Qt's own options out of the arguments and knows them for
    // --help-all. On the offscreen platform it opens no display, so help and version work in a
    // plain terminal or a build chroot; an explicit -platform still wins over this.
    // It takes them out in place, so it gets a copy; the window's application gets them all.
    std::vector<char *> args(argv, argv + argc);
    args.push_back(nullptr);
    int count = argc;
    std::optional<QApplication> probe;
    {
        // Without a login session's runtime folder (a build chroot, CI as root) Qt warns about
        // it on standard error as the application starts; help and the version print nothing but
        // their answer, so the probe starts with a private folder, gone again before anything is
        // printed (Qt ends the program right after printing help).
        std::optional<QTemporaryDir> runtimeDir;
        std::optional<EnvironmentOverride> runtime;
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            runtimeDir.emplace();
            if (runtimeDir->isValid())
                runtime.emplace("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
        }
        const EnvironmentOverride platform("QT_QPA_PLATFORM", "offscreen");
        probe.emplace(count, args.data());
    }
    QCoreApplication::setApplicationName(kTitle);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(version::kFileVersion));

    QCommandLineParser parser;
    // Qt prints help itself, so the bug address goes at the end of the description.
    parser.setApplicationDescription(
        QStringLiteral("Counts in how many ways an amount can be paid with twelve coin and note values.\n"
                       "Started without arguments, it opens its window; see kleingeldhof(1).\n") +
        QString::fromStdString(bugReportLine()).trimmed());
    parser.addHelpOption();
    // Qt's own version option prints the version line alone; this one adds the licence.
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Displays version information."));
    parser.addOption(versionOption);
    if (!parser.parse(QCoreApplication::arguments()))
        return reportWrongArgument(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return reportWrongArgument(QStringLiteral("Unexpected argument '%1': the program takes no file or value.")
                                       .arg(parser.positionalArguments().constFirst()));
    // Prints help (with Qt's options for --help-all) and ends the program with status 0, as every
    // Qt program does; returns when it was not asked for.
    parser.process(QCoreApplication::arguments());
    if (parser.isSet(versionOption)) {
        std::fputs(versionText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return std::nullopt;
}

} // namespace kgh::app
