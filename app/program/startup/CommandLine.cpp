/*
 * Answers the command line in two stages around the creation of the application object. Before it,
 * a plain scan of `argv` decides whether help or the version is wanted, and a short-lived
 * QCoreApplication prints the answer. After it, the remaining arguments are parsed again and the
 * first kind of leftover found ends the launch. Both stages build the same option set, and an
 * empty optional means the launch goes on.
 */
#include "app/program/startup/CommandLine.h"

#include "app/program/startup/KovaApplication.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace CommandLine {

namespace {

struct Parser
{
    // Stays first: members are built in declaration order, and both options come from calls on
    // this parser.
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;

    Parser()
        : help(parser.addHelpOption())
        , version(parser.addVersionOption())
    {
        parser.setApplicationDescription(
            QStringLiteral("A running coach: guided workouts with a trainer's voice, video and music, "
                           "from the first walk to a 5 km race."));
    }
};

bool asksForAnAnswer(int argc, char **argv)
{
    static const char *const kAnswered[] = {"--help", "-h", "-?", "--help-all", "--version", "-v"};
    // Starts at 1 to skip the program's name; an option must match whole.
    for (int i = 1; i < argc; ++i) {
        for (const char *option : kAnswered) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

void print(const QString &text)
{
    std::fputs(qPrintable(text), stdout);
    std::fflush(stdout);
}

} // namespace

std::optional<int> answerBeforeLaunch(int argc, char **argv)
{
    if (!asksForAnAnswer(argc, argv))
        return std::nullopt;
    // No window, no display: only the name, the version and the text.
    QCoreApplication answering(argc, argv);
    KovaApplication::nameApplication();
    Parser command;
    // Help and the version answer whatever else the line holds, as they
    // would from a program that parsed the whole line first.
    command.parser.parse(QCoreApplication::arguments());
    // Help wins when both are asked for: `--version --help` prints the help text.
    if (command.parser.isSet(command.help) || command.parser.isSet(QStringLiteral("help-all")))
        print(command.parser.helpText());
    else
        print(versionLine() + QLatin1Char('\n'));
    return 0;
}

std::optional<int> refuseUnknown(const QStringList &arguments)
{
    Parser command;
    if (!command.parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(command.parser.errorText()));
        return 1;
    }
    // Plain words are no parse error, so they need their own check: `foo bar` parses, is reported
    // as "foo bar" and gives 1.
    if (!command.parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "kova takes no arguments: %s\n",
                     qPrintable(command.parser.positionalArguments().join(QLatin1Char(' '))));
        return 1;
    }
    return std::nullopt;
}

QString versionLine()
{
    // Both parts are empty or Qt's defaults until nameApplication() has run.
    return QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
}

} // namespace CommandLine
