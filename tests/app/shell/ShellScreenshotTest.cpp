#include "tests/app/shell/ShellTestSupport.h"

#include "app/services/coaching/TrainerManager.h"
#include "app/program/startup/AppShell.h"
#include "app/screenkit/shell/TabRoots.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"

#include <QDir>
#include <QFileInfo>

using kova::test::blended;
using kova::test::colorNear;
using kova::test::ShellTest;

namespace {

// Renders the window offscreen into the build folder, for people to look at,
// and checks the pixels that carry the trainer's colours.
TEST_F(ShellTest, ScreenshotShowsTheBarsInTheTrainersColours)
{
    AppShell shell([] { return false; });
    shell.window().show();
    TrainerManager::sharedManager().setCurrentTrainerType(2);
    const auto trainer = TrainerManager::sharedManager().currentTrainer();

    const QImage shot = shell.window().grab().toImage();
    const QString path = QStringLiteral(KOVA_SHELL_SCREENSHOT_PATH);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(shot.save(path)) << qPrintable(path);

    const int scale = int(shot.devicePixelRatio());
    const auto at = [&](int x, int y) { return shot.pixelColor(x * scale, y * scale); };
    const int barTop = 568 - platform::ui::TabBar::kHeight;

    // The Workout tab shows no navigation bar; the other tabs' bars wear
    // the header colour.
    auto *logTab = qobject_cast<platform::ui::NavigationController *>(
        shell.tabBarController()->viewControllers().value(TabRoots::LogTab));
    ASSERT_NE(logTab, nullptr);
    const QImage header = logTab->navigationBar()->grab().toImage();
    EXPECT_TRUE(colorNear(header.pixelColor(2, 2), trainer->navHeaderBackgroundColor())) << "navigation header";
    EXPECT_TRUE(colorNear(at(2, 566), trainer->tabBarColor())) << "tab bar, left edge";
    EXPECT_TRUE(colorNear(at(317, barTop + 3), trainer->tabBarColor())) << "tab bar, right edge";
    // Inside the centre circle, clear of the Workout icon and title.
    EXPECT_TRUE(colorNear(at(143, barTop + 20), blended(trainer->tabBarColor(), Qt::white, 0.15), 3))
        << "centre circle";
    // The screen between the bars is the trainer's background, not a bar.
    EXPECT_FALSE(colorNear(at(160, 300), trainer->tabBarColor(), 0));
    // The bar image's raised centre shows above the bar; beside it, the
    // screen runs down to the bar.
    EXPECT_TRUE(colorNear(at(160, barTop - 5), trainer->tabBarColor())) << "raised centre, above the circle";
    EXPECT_TRUE(colorNear(at(145, barTop - 2), trainer->tabBarColor())) << "raised centre, beside the circle";
    EXPECT_FALSE(colorNear(at(40, barTop - 4), trainer->tabBarColor(), 0)) << "screen beside the raised centre";
}

} // namespace
