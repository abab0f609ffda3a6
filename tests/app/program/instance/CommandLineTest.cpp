// kova --help and --version on a terminal, with or without a display.

#include "tests/app/program/instance/ProgramProcess.h"

#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

namespace kova::test {
namespace {

// One command line and what must come of it. The exit code also decides the environment: cases
// expecting 0 run without a Qt platform set.
struct CommandLineCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    QStringList arguments;
    int exitCode;
    QStringList says;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(CommandLineTest, AnswersOnTheTerminal)
{
    // Declared before the process, so it is destroyed after it: a program still running is killed
    // before its home folder is removed.
    ProgramHome home;
    QProcessEnvironment env = home.environment();
    // Help and the version need no display; the refusal comes from a
    // program that has one.
    if (GetParam().exitCode == 0)
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    ProgramProcess program(QStringLiteral(KOVA_PROGRAM), env, GetParam().arguments);
    ASSERT_TRUE(program.waitForExit(30000)) << qPrintable(program.output());
    EXPECT_TRUE(program.exitedWith(GetParam().exitCode)) << qPrintable(program.output());
    // Taken by value because the placeholder is replaced in place and the parameter is const. With
    // a version of 1.2, "kova <version>\n" is looked for as "kova 1.2\n".
    for (QString text : GetParam().says) {
        text.replace(QStringLiteral("<version>"), platform::Bundle::main().shortVersion());
        EXPECT_TRUE(program.output().contains(text)) << qPrintable(text) << " in:\n" << qPrintable(program.output());
    }
    EXPECT_FALSE(QFileInfo::exists(home.dataFolder() + QStringLiteral("/instance.lock")))
        << "it answered without starting";
}

INSTANTIATE_TEST_SUITE_P(
    Program, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"Help", {"--help"}, 0, {"Usage: ", "A running coach", "-h, --help", "-v, --version"}},
        CommandLineCase{"ShortHelp", {"-h"}, 0, {"Usage: ", "-v, --version"}},
        CommandLineCase{"Version", {"--version"}, 0, {"kova <version>\n"}},
        CommandLineCase{"ShortVersion", {"-v"}, 0, {"kova <version>\n"}},
        CommandLineCase{"UnknownOption", {"--frobnicate"}, 1, {"Unknown option 'frobnicate'."}},
        CommandLineCase{"StrayArgument", {"workout.plist"}, 1, {"kova takes no arguments: workout.plist"}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kova::test
