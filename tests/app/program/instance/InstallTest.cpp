// `cmake --install` to a temporary prefix, and the installed program started
// from there: its menu entry, icon and metainfo in place and valid, its
// libraries and app package found beside it.

#include "tests/app/program/instance/ProgramProcess.h"

#include "platform/foundation/Bundle.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace kova::test {
namespace {

const QString kBuildFolder = QStringLiteral(KOVA_BUILD_DIR);
const QString kSourceFolder = QStringLiteral(KOVA_SOURCE_DIR);

struct ToolRun
{
    int exitCode = -1;
    QString output;
};

ToolRun run(const QString &program, const QStringList &arguments, int ms = 180000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun result;
    if (process.waitForFinished(ms) && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

class InstallTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_root = std::make_unique<QTemporaryDir>();
        // <root>/usr, as a system's tree, so the AppStream check reads it as one.
        s_prefix = s_root->filePath(QStringLiteral("usr"));
        s_install = run(QStringLiteral(KOVA_CMAKE), {QStringLiteral("--install"), kBuildFolder,
                                                     QStringLiteral("--prefix"), s_prefix});
    }
    static void TearDownTestSuite() { s_root.reset(); }

    void SetUp() override { ASSERT_EQ(s_install.exitCode, 0) << qPrintable(s_install.output); }

    static QString installed(const QString &relative) { return s_prefix + QLatin1Char('/') + relative; }

    static inline std::unique_ptr<QTemporaryDir> s_root;
    static inline QString s_prefix;
    static inline ToolRun s_install;
};

TEST_F(InstallTest, TheMenuEntryIconsAndMetainfoAreWhereTheDesktopLooksAndValid)
{
    const QString entry = installed(QStringLiteral("share/applications/app.kova.run.desktop"));
    ASSERT_TRUE(QFileInfo::exists(entry));
    for (const char *size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256", "512x512"}) {
        EXPECT_TRUE(QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/%1/apps/app.kova.run.png")
                                                    .arg(QLatin1String(size)))))
            << size;
    }
    EXPECT_TRUE(QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/scalable/apps/app.kova.run.svg"))));

    const ToolRun entryCheck = run(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(entryCheck.exitCode, 0) << qPrintable(entryCheck.output);
    EXPECT_TRUE(entryCheck.output.trimmed().isEmpty()) << qPrintable(entryCheck.output);
    // The whole tree: the metainfo, and the entry and icon it names.
    const ToolRun treeCheck = run(QStringLiteral("appstreamcli"),
                              {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), s_root->path()});
    EXPECT_EQ(treeCheck.exitCode, 0) << qPrintable(treeCheck.output);
}

TEST_F(InstallTest, TheInstalledProgramRunsFromItsPrefixAlone)
{
    const QString program = installed(QStringLiteral("bin/kova"));
    ProgramHome home;
    // Started from a folder outside any checkout, with nothing in the
    // environment pointing at the build.
    const ToolRun version = [&] {
        ProgramProcess asked(program, home.environment(), {QStringLiteral("--version")}, home.path());
        asked.waitForExit(30000);
        return ToolRun{asked.exitedWith(0) ? 0 : -1, asked.output()};
    }();
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, QStringLiteral("kova %1\n").arg(platform::Bundle::main().shortVersion()))
        << "the version comes from the installed app package";

    // Up with its window and its store, it answers a second launch.
    ProgramProcess first(program, home.environment(), {}, home.path());
    expectHandOver(first, home, program);

    int fromPrefix = 0;
    for (const QString &file : first.mappedFiles()) {
        EXPECT_FALSE(file.startsWith(kBuildFolder + QLatin1Char('/'))) << qPrintable(file);
        EXPECT_FALSE(file.startsWith(kSourceFolder + QLatin1Char('/'))) << qPrintable(file);
        fromPrefix += file.startsWith(installed(QStringLiteral("lib/kova/"))) ? 1 : 0;
    }
    EXPECT_GT(fromPrefix, 10) << "its own libraries come from the prefix";
    EXPECT_TRUE(first.quitCleanly()) << qPrintable(first.output());
}

} // namespace
} // namespace kova::test
