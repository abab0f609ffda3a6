#include "tests/app/screenkit/shell/ShellTestSupport.h"
#include "tests/support/AccessCheck.h"
#include "tests/support/FocusRingPixels.h"
#include "tests/support/KeysAtWindow.h"
#include "tests/support/PressAtPlace.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/program/startup/AppShell.h"
#include "app/screenkit/shell/TabRoots.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/views/AlertView.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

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

    const QImage shot = kova::test::screenImage(shell.window());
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

// A tab reached by Tab shows its focus ring, reading against the bar in the
// trainer's colour: at the bar's edge and on the raised centre alike.
TEST_F(ShellTest, AFocusedTabShowsItsRingOnTheBar)
{
    AppShell shell([] { return false; });
    QWidget &window = shell.window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    platform::ui::TabBar *bar = shell.tabBarController()->tabBar();
    for (int index : {int(TabRoots::LogTab), int(TabRoots::WorkoutTab)}) {
        QWidget *item = bar->buttonAt(index);
        ASSERT_NE(item, nullptr);
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        QCoreApplication::processEvents();
        const QImage plain = kova::test::screenImage(window);
        ASSERT_TRUE(kova::test::tabTo(item));
        const QImage shot = kova::test::saveScreenshot(
            window, QStringLiteral(KOVA_SHELL_SCREENSHOT_PATH).replace(QStringLiteral(".png"),
                                                                    QStringLiteral("-tab-%1-focused.png").arg(index)));
        EXPECT_TRUE(kova::test::showsFocusRingAround(shot, plain, QRect(item->mapTo(&window, QPoint()), item->size())))
            << "tab " << index;
    }
}

// The app's alert over the program's own window, as the screen shows it:
// in the middle of the window, every part of the window around it dimmed.
TEST_F(ShellTest, AlertShowsInTheMiddleOfTheWindowOverItDimmed)
{
    AppShell shell([] { return false; });
    shell.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell.window()));
    const QImage before = kova::test::screenImage(shell.window());

    GlobalAlerts::alertWithTitle(QStringLiteral("Network Problem"),
                           QStringLiteral("Cannot search events. Please try again later."));
    ASSERT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1);
    platform::ui::AlertView *alert = platform::ui::AlertView::visibleAlerts().first();
    const QRect box(shell.window().mapFromGlobal(alert->mapToGlobal(QPoint())), alert->size());
    const QPoint middle = shell.window().rect().center();
    EXPECT_LE(std::abs(box.center().x() - middle.x()), 2) << "alert at x " << box.left() << " to " << box.right();
    EXPECT_LE(std::abs(box.center().y() - middle.y()), 2) << "alert at y " << box.top() << " to " << box.bottom();

    const QString folder = QFileInfo(QStringLiteral(KOVA_SHELL_SCREENSHOT_PATH)).absolutePath();
    const QImage shot = kova::test::saveScreenshot(shell.window(), folder + QStringLiteral("/shell-alert.png"));
    const int scale = int(shot.devicePixelRatio());
    for (const QPoint point : {QPoint(5, 5), QPoint(160, 100), QPoint(300, 300), QPoint(40, 540)}) {
        const QColor was = before.pixelColor(point * scale), now = shot.pixelColor(point * scale);
        EXPECT_LE(now.lightness(), was.lightness() * 3 / 4 + 1) << "not dimmed at " << point.x() << "," << point.y();
    }
    EXPECT_TRUE(kova::test::pressAtItsPlace(alert->buttonAtIndex(0)));
}

} // namespace
