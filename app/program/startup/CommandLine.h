#pragma once

#include <QStringList>

#include <optional>

// The program's command line, answered as Qt programs answer theirs
// (QCommandLineParser): --help and --version print on the terminal and end
// the program; kova takes no other option or argument, and refuses one with
// Qt's line on standard error and exit code 1.
namespace CommandLine {

// Before the application object exists, so that --help and --version answer
// without a display: the exit code when `argv` asks for help or the version
// (printed on standard output), nothing otherwise. Only then does it make an
// application object of its own, for the moment of the answer.
std::optional<int> answerBeforeLaunch(int argc, char **argv);

// Once the application object has taken the options that are Qt's own
// (-platform and the like): 1 with Qt's message for anything left, nothing
// when the command line is empty.
std::optional<int> refuseUnknown(const QStringList &arguments);

// "kova 1.0.0": the application's name and the version of its bundle.
QString versionLine();

} // namespace CommandLine
