/*
 * Checks the app's outer frame: the tab bar, the root screen of each tab, the colours taken from
 * the current trainer, clicks around the bar, the events logged on tab changes and the full-screen
 * rule for presented screens. Each test builds its own shell with a callback that answers whether
 * the user is signed in, and reaches a tab through its navigation controller. Trainer changes go
 * through the shared manager and are read back from the tab bar and from the global navigation-bar
 * look. Registry entries, the event sink and the bundle path are global, so a test that sets one
 * also puts it back.
 */
#include "tests/app/screenkit/shell/ShellTestSupport.h"
#include "tests/support/PressAtPlace.h"

#include "app/base/foundation/ReadableColor.h"
#include "app/services/EventLogger.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/program/startup/AppShell.h"
#include "app/screenkit/shell/BarTheming.h"
#include "app/screenkit/shell/KOVATabBar.h"
#include "app/features/events/screens/SearchViewController.h"
#include "app/features/community/screens/BuddyViewController.h"
#include "app/screenkit/shell/KovaTabPlaceholderViewController.h"
#include "app/features/workout/tab/KovaWorkoutViewController.h"
#include "app/features/history/logtab/KovaLogListViewController.h"
#include "app/features/settings/root/SettingsView.h"
#include "app/screenkit/shell/TabRoots.h"
#include "app/screenkit/shell/ViewControllerJumpforward.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/ui/TabBarItem.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using kova::test::colorNear;
using kova::test::ShellTest;
using platform::ui::ModalPresentationStyle;
using platform::ui::NavigationBar;
using platform::ui::NavigationController;
using platform::ui::TabBar;
using platform::ui::TabBarItem;
using platform::ui::ViewController;

namespace {

QColor centrePixel(const QPixmap &pixmap)
{
    // The middle is taken in device pixels, so the density of the pixmap does not matter.
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Whether `shown` is `colour` mixed with white (by a fraction under one):
// the same colour paled, not another.
bool paledFrom(const QColor &shown, const QColor &colour)
{
    // Solves shown = c + (255 - c) * f for f on the first channel below 255, because a full
    // channel cannot change and would make the divisor zero. With red 155 shown as 205, f is 50 /
    // 100 = 0.5.
    const double fraction = colour.red() < 255 ? double(shown.red() - colour.red()) / (255 - colour.red())
                            : colour.green() < 255 ? double(shown.green() - colour.green()) / (255 - colour.green())
                                                   : double(shown.blue() - colour.blue()) / (255 - colour.blue());
    const auto channel = [fraction](int c) { return c + (255 - c) * fraction; };
    // The one fraction must explain all three channels, within 2 for rounding. With f = 0.5, the
    // colour (155, 55, 0) has to appear as about (205, 155, 128). A fraction of 1 would be pure
    // white, which no longer shows which colour it came from.
    return fraction >= 0 && fraction < 1 && std::abs(channel(colour.red()) - shown.red()) <= 2
           && std::abs(channel(colour.green()) - shown.green()) <= 2
           && std::abs(channel(colour.blue()) - shown.blue()) <= 2;
}

// Gives null both for an index out of range and for a tab whose controller is not a navigation
// controller, so callers that cannot be sure assert on the result.
NavigationController *tabAt(AppShell &shell, int index)
{
    return qobject_cast<NavigationController *>(shell.tabBarController()->viewControllers().value(index));
}

TEST_F(ShellTest, StartsWithTheFiveTabRootsAndTheWorkoutTabSelected)
{
    AppShell shell([] { return false; });
    shell.window().show();

    const auto tabs = shell.tabBarController()->viewControllers();
    // The loop below relies on this count, and a wrong one ends the test here.
    ASSERT_EQ(tabs.size(), 5);
    const QStringList titles = {"Log", "Community", "Workout", "Events", "Settings"};
    for (int i = 0; i < 5; ++i) {
        // Adds the tab index to the message of a failure inside this pass.
        SCOPED_TRACE(i);
        NavigationController *nav = tabAt(shell, i);
        ASSERT_NE(nav, nullptr);
        EXPECT_EQ(nav->tabBarItem().title(), titles.at(i));
        if (i == TabRoots::WorkoutTab) {
            // The Workout, Log and Settings tabs are the real screens; the others wait for theirs.
            EXPECT_NE(qobject_cast<KovaWorkoutViewController *>(nav->topViewController()), nullptr);
            continue;
        }
        if (i == TabRoots::LogTab) {
            EXPECT_NE(qobject_cast<KovaLogListViewController *>(nav->topViewController()), nullptr);
            continue;
        }
        if (i == TabRoots::EventsTab) {
            EXPECT_NE(qobject_cast<SearchViewController *>(nav->topViewController()), nullptr);
            continue;
        }
        if (i == TabRoots::SettingsTab) {
            EXPECT_NE(qobject_cast<SettingsView *>(nav->topViewController()), nullptr);
            continue;
        }
        if (i == TabRoots::CommunityTab) {
            EXPECT_NE(qobject_cast<BuddyViewController *>(nav->topViewController()), nullptr);
            continue;
        }
        auto *root = qobject_cast<KovaTabPlaceholderViewController *>(nav->topViewController());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->title(), titles.at(i));
    }
    EXPECT_EQ(shell.tabBarController()->selectedIndex(), TabRoots::WorkoutTab);
    EXPECT_EQ(shell.tabBarController()->tabBar(), shell.tabBar());
    auto *workout = tabAt(shell, TabRoots::WorkoutTab)->topViewController();
    // A selected index alone would not show that the screen was really put up, so its appearance
    // state and its view are checked as well.
    EXPECT_TRUE(workout->isOnScreen());
    EXPECT_TRUE(workout->view()->isVisible());
}

TEST_F(ShellTest, ARegisteredRootScreenReplacesThePlaceholder)
{
    auto &registry = platform::ui::StoryboardRegistry::shared();
    auto settings = std::make_shared<ViewController>();
    // Registered before the shell is built, because the shell takes its root screens from the
    // registry while it is constructed. The factory hands out the one captured instance, which is
    // what makes the pointer comparison below possible.
    registry.registerController(TabRoots::kStoryboard, QStringLiteral("SettingsView"), [settings] { return settings; });
    AppShell shell([] { return false; });
    // The registry is shared by the whole process. Taking the entry out before the checks means
    // that a failing check cannot leave it behind for later tests.
    registry.unregisterController(TabRoots::kStoryboard, QStringLiteral("SettingsView"));

    EXPECT_EQ(tabAt(shell, TabRoots::SettingsTab)->topViewController(), settings.get());
    // The replacement screen was given no title, so the tab's title has to come from the tab's own
    // set-up.
    EXPECT_EQ(tabAt(shell, TabRoots::SettingsTab)->tabBarItem().title(), QStringLiteral("Settings"));
}

// After every trainer change the tab bar, the item titles and the navigation
// header wear the new trainer's colours.
TEST_F(ShellTest, ATrainerChangeRecoloursEveryBar)
{
    AppShell shell([] { return false; });
    shell.window().show();
    TrainerManager &trainers = TrainerManager::sharedManager();

    // No type follows itself, so from the second pass on each step is a real change and colours
    // left over from the pass before are noticed.
    for (int type : {3, 1, 4, 0, 2}) {
        SCOPED_TRACE(type);
        trainers.setCurrentTrainerType(type); // posts the trainer-change notification
        const auto trainer = trainers.trainerWithType(type);

        EXPECT_EQ(shell.tabBar()->color(), trainer->tabBarColor());
        EXPECT_EQ(shell.tabBar()->backgroundColor(), trainer->tabBarColor());
        EXPECT_EQ(shell.tabBar()->tintColor(), trainer->tabBarColor());
        // The chosen title in the highlight, paled where it must be to read on
        // the bar.
        const QColor selected = TabBarItem::defaultTitleColor(TabBarItem::State::Selected).value_or(QColor());
        // The highlight may be mixed with white but must keep its hue; the contrast check below is
        // the reason for allowing it to be paled.
        EXPECT_TRUE(paledFrom(selected, trainer->highlightColor())) << qPrintable(selected.name()) << " from " << qPrintable(trainer->highlightColor().name());
        EXPECT_GE(ReadableColor::contrastRatio(selected, trainer->tabBarColor()), 5.5);

        const auto look = NavigationBar::globalStandardAppearance();
        // Tolerance 0, since the picture is compared directly with the colour it was made from;
        // the grabbed bar further down is given the default tolerance.
        EXPECT_TRUE(colorNear(centrePixel(look.backgroundImage), trainer->navHeaderBackgroundColor(), 0));
        EXPECT_TRUE(colorNear(centrePixel(NavigationBar::globalScrollEdgeAppearance().backgroundImage),
                              trainer->navHeaderBackgroundColor(), 0));
        // The navigation bar of the shown tab paints that header.
        const QImage bar = tabAt(shell, TabRoots::WorkoutTab)->navigationBar()->grab().toImage();
        // A pixel near the corner shows the bar's background and keeps clear of the title in the
        // middle.
        EXPECT_TRUE(colorNear(bar.pixelColor(2, 2), trainer->navHeaderBackgroundColor()));
    }
}

TEST_F(ShellTest, BarsShareTheFixedPartsOfTheLook)
{
    AppShell shell([] { return false; });
    // The width differs from the 320 of the header image and from the window width used for the
    // click test, so the centring below is checked on a widened bar.
    shell.window().resize(375, 667);
    shell.window().show();

    const auto normalTitle = TabBarItem::defaultTitleColor(TabBarItem::State::Normal);
    ASSERT_TRUE(normalTitle.has_value());
    // White, dimmed no further than its small type still reads on the bar.
    EXPECT_EQ(normalTitle->rgb(), qRgb(255, 255, 255));
    // At least about half opaque; the contrast check below then sets the real limit for the bar's
    // colour.
    EXPECT_GE(normalTitle->alpha(), 128);
    const QColor bar = TrainerManager::sharedManager().currentTrainer()->tabBarColor();
    const double alpha = normalTitle->alphaF();
    // A translucent title is seen mixed with the bar, so contrast is measured on the blend c + (1
    // - c) * alpha. A bar channel of 0.2 under white at 0.75 becomes 0.2 + 0.8 * 0.75 = 0.8.
    const QColor shown = QColor::fromRgbF(float(bar.redF() + (1 - bar.redF()) * alpha),
                                          float(bar.greenF() + (1 - bar.greenF()) * alpha),
                                          float(bar.blueF() + (1 - bar.blueF()) * alpha));
    EXPECT_GE(ReadableColor::contrastRatio(shown, bar), 7.0);
    EXPECT_FALSE(shell.tabBar()->isTranslucent());
    EXPECT_FALSE(shell.tabBar()->hasDefaultShadow());
    EXPECT_TRUE(shell.tabBar()->shadowImage().isNull());

    const auto look = NavigationBar::globalStandardAppearance();
    EXPECT_EQ(NavigationBar::globalTintColor(), QColor(Qt::white));
    EXPECT_EQ(look.titleColor, QColor(Qt::white));
    const QFont &title = look.titleFont;
    // A font sized in points reports a pixel size of -1, so the size is read from whichever unit
    // was set.
    EXPECT_EQ(title.pixelSize() > 0 ? double(title.pixelSize()) : title.pointSizeF(), 20.0);
    // A fully transparent shadow colour means that no line is drawn under the bar.
    EXPECT_EQ(look.shadowColor.alpha(), 0);
    // Measured in device-independent units, so a picture of higher density still counts as 320 by
    // 44.
    EXPECT_EQ(look.backgroundImage.deviceIndependentSize().toSize(), QSize(320, 44));

    // The faint white circle stays under the middle of the bar as it widens;
    // measured from the bar's top edge, below the image's raised centre.
    ASSERT_EQ(shell.tabBar()->width(), 375);
    const QPoint barTop = shell.tabBar()->barRect().topLeft();
    // The circle's geometry is relative to the bar image. Adding the image's position gives
    // tab-bar coordinates, and subtracting the bar's top-left corner makes the raised part above
    // the bar negative.
    const QRect circle =
        shell.tabBar()->circleView()->geometry().translated(shell.tabBar()->bg()->pos() - barTop);
    EXPECT_EQ(circle.size(), QSize(42, 42));
    // Integer halves: 375 / 2 is 187, so the 42 wide circle starts at 187 - 21 = 166.
    EXPECT_EQ(circle.left() + circle.width() / 2, 375 / 2);
    // With its centre 20 below the bar's top edge and a radius of 21, the circle begins one point
    // above that edge.
    EXPECT_EQ(circle.top() + circle.height() / 2, 20);
    EXPECT_EQ(shell.tabBar()->circleView()->backgroundColor(), QColor::fromRgbF(1, 1, 1, 0.15));
}

// Of the strip above the bar only the drawn raised centre takes clicks,
// and it is the Workout item's: a click on it selects the Workout tab,
// a click beside it reaches the screen beneath.
TEST_F(ShellTest, AboveTheBarOnlyTheRaisedCentreTakesClicks)
{
    AppShell shell([] { return false; });
    shell.window().resize(320, 568);
    shell.window().show();
    // The clicks further down go to the native window, which has to be on the screen before it can
    // take them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell.window()));
    // The shell starts on the Workout tab, so another tab must be chosen first; otherwise the last
    // check would hold without the click having done anything.
    ASSERT_TRUE(kova::test::pressAtItsPlace(shell.tabBar()->buttonAt(TabRoots::LogTab)));
    ASSERT_EQ(shell.tabBarController()->selectedIndex(), TabRoots::LogTab);

    // A control of the Log screen that reaches down to the bar's top edge.
    QWidget *screen = tabAt(shell, TabRoots::LogTab)->topViewController()->view();
    auto *probe = new QPushButton(screen);
    int probeClicks = 0;
    QObject::connect(probe, &QPushButton::clicked, [&] { ++probeClicks; });
    // The clicks are given in window coordinates, so the bar's top edge is mapped there too.
    const int barTop = shell.tabBar()->mapTo(&shell.window(), shell.tabBar()->barRect().topLeft()).y();
    const QPoint screenOrigin = screen->mapTo(&shell.window(), QPoint(0, 0));
    // The button's geometry is relative to the screen's view, hence the subtraction of that view's
    // origin. It fills the full width of the 20 points directly above the bar, so it lies beneath
    // both click positions.
    probe->setGeometry(0, barTop - 20 - screenOrigin.y(), 320, 20);
    probe->show();
    // Brought above the screen's own widgets, which could otherwise take the click in its place.
    probe->raise();

    const auto clickWindowAt = [&](QPoint at) {
        // The click is sent to the window and not to a widget, so Qt itself finds the receiver.
        // Naming a widget would bypass the very hit testing under test.
        QTest::mouseClick(shell.window().windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    };
    clickWindowAt(QPoint(40, barTop - 4));
    EXPECT_EQ(probeClicks, 1) << "beside the raised centre the screen takes the click";
    EXPECT_EQ(shell.tabBarController()->selectedIndex(), TabRoots::LogTab);

    // The middle of the 320 wide window, four points above the bar. The button lies here too, so
    // its count staying at 1 shows that the raised centre came first.
    clickWindowAt(QPoint(160, barTop - 4));
    EXPECT_EQ(probeClicks, 1);
    EXPECT_EQ(shell.tabBarController()->selectedIndex(), TabRoots::WorkoutTab) << "the raised centre is Workout's";
}

// Tab icons and the bar image come from the package; a package with one
// of each shows that they are drawn in the trainer's colours.
TEST_F(ShellTest, SelectedIconsAndTheBarImageTakeTheTrainersColours)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    // A transparent picture with an opaque black square from 5 to 14 in both directions: (10, 10)
    // lies inside the shape and the corners outside it.
    QImage shape(20, 20, QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            shape.setPixelColor(x, y, Qt::black);
    // The selected icon is double density, as the package's icons are.
    for (const QString &name : {QStringLiteral("tab_Workout"), QStringLiteral("tab_selected_Workout@2x"),
                                KOVATabBar::kDefaultImageName})
        ASSERT_TRUE(shape.save(package.filePath(name + QStringLiteral(".png"))));
    // The package has to be in place before the shell is built, because the tab icons and the bar
    // image are looked up in the main bundle.
    platform::Bundle::setMainBundlePath(package.path());

    AppShell shell([] { return false; });
    TrainerManager::sharedManager().setCurrentTrainerType(4);
    // Put back only after the trainer change, so the recolouring still ran with the test's
    // package; from here on the pictures already loaded are examined.
    platform::Bundle::setMainBundlePath({});
    const auto trainer = TrainerManager::sharedManager().trainerWithType(4);

    const TabBarItem &workout = tabAt(shell, TabRoots::WorkoutTab)->tabBarItem();
    EXPECT_EQ(workout.imageRendering(), TabBarItem::Rendering::Original);
    EXPECT_EQ(workout.selectedImageRendering(), TabBarItem::Rendering::Original);
    EXPECT_EQ(centrePixel(workout.image()), QColor(Qt::black)) << "normal icons keep their own colours";
    // Converting to an image keeps the device pixels, so the double-density icon is still 20
    // pixels wide and (10, 10) still falls inside the square.
    const QImage selected = workout.selectedImage().toImage();
    EXPECT_EQ(selected.pixelColor(10, 10), trainer->highlightColor());
    for (const QPoint outside : {QPoint(1, 1), QPoint(18, 18), QPoint(1, 18)})
        EXPECT_EQ(selected.pixelColor(outside).alpha(), 0) << "only the icon's shape is coloured";

    // The bar image is tinted through the same kind of shape, so its square must carry the bar
    // colour instead of the black it was saved with.
    const QImage barImage = shell.tabBar()->bg()->image().bitmap();
    EXPECT_EQ(barImage.pixelColor(10, 10), trainer->tabBarColor());
}

// The expectation is about the screen pushed on the Community tab: whether it is still on the
// stack after the tab has been chosen.
struct SelectionCase
{
    const char *name;
    bool signedIn;
    bool stackStays;
};

class TabSelectionTest : public ShellTest, public ::testing::WithParamInterface<SelectionCase>
{
protected:
    // The sink is installed in the constructor, before the test body builds its shell, so events
    // logged during start-up would be recorded as well.
    TabSelectionTest()
    {
        EventLogger::setSink([this](const QString &name, const QVariantMap &) { events.append(name); });
    }
    // The sink holds a pointer to this fixture and is global, so it is removed before the recorded
    // list is destroyed.
    ~TabSelectionTest() override { EventLogger::setSink(nullptr); }

    QStringList events;
};

TEST_P(TabSelectionTest, ReportsEachTabAndResetsCommunityOnlyWhenSignedOut)
{
    const bool signedIn = GetParam().signedIn;
    AppShell shell([signedIn] { return signedIn; });
    shell.window().show();
    NavigationController *community = tabAt(shell, TabRoots::CommunityTab);
    // One extra screen on Community and one on Log gives two stacks of 2 to compare: the first may
    // be reset, the second must not be.
    community->pushViewController(std::make_shared<ViewController>(), false);
    NavigationController *log = tabAt(shell, TabRoots::LogTab);
    log->pushViewController(std::make_shared<ViewController>(), false);

    // Workout is selected at the start and comes last here, so each click is a real change of tab.
    for (int index : {1, 0, 3, 4, 2})
        QTest::mouseClick(shell.tabBar()->buttonAt(index), Qt::LeftButton);

    // The whole list is compared, so it also proves that choosing the initial tab at start-up
    // logged nothing and that no click was reported twice.
    EXPECT_EQ(events, QStringList({"SELECTED_BUDDY_TAB", "SELECTED_LOG_TAB", "SELECTED_EVENT_TAB",
                                   "SELECTED_SETTINGS_TAB", "SELECTED_WORKOUT_TAB"}));
    // Signed out, the stack falls back to its root and has size 1; signed in, the pushed screen
    // remains and the size is 2.
    EXPECT_EQ(community->viewControllers().size(), GetParam().stackStays ? 2 : 1);
    EXPECT_EQ(log->viewControllers().size(), 2) << "only the community tab is reset";
}

INSTANTIATE_TEST_SUITE_P(Users, TabSelectionTest,
                         ::testing::Values(SelectionCase{"SignedOut", false, false},
                                           SelectionCase{"SignedIn", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The style a caller sets before presenting, and the style the controller reports once it has been
// presented.
struct PresentationCase
{
    const char *name;
    ModalPresentationStyle asked;
    ModalPresentationStyle shown;
};

class FullScreenPresentationTest : public ShellTest, public ::testing::WithParamInterface<PresentationCase>
{
};

// The rule holds for every presentation once the shell exists, whether the
// caller goes through jf_presentViewController or not.
TEST_P(FullScreenPresentationTest, AutomaticAndPageSheetBecomeFullScreen)
{
    AppShell shell([] { return false; });
    shell.window().show();
    ViewController *workout = tabAt(shell, TabRoots::WorkoutTab)->topViewController();

    auto plain = std::make_shared<ViewController>();
    plain->setModalPresentationStyle(GetParam().asked);
    workout->presentViewController(plain, false);
    // The style is changed on the presented controller itself, so it can be read back from there.
    EXPECT_EQ(plain->modalPresentationStyle(), GetParam().shown);
    EXPECT_EQ(workout->presentedViewController(), plain.get());
    // Dismissed without animation so that the second presentation starts with nothing presented on
    // the Workout screen.
    workout->dismissViewControllerAnimated(false);

    auto viaHelper = std::make_shared<ViewController>();
    viaHelper->setModalPresentationStyle(GetParam().asked);
    bool completed = false;
    // Without animation the completion must run before the call returns: the flag is checked below
    // with no event processing in between.
    ViewControllerJumpforward::jf_presentViewController(*workout, viaHelper, false, [&] { completed = true; });
    EXPECT_EQ(viaHelper->modalPresentationStyle(), GetParam().shown);
    EXPECT_TRUE(completed);
    workout->dismissViewControllerAnimated(false);
}

// The last two rows guard the limits of the rule: a style asked for explicitly, other than the
// page sheet, must come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Styles, FullScreenPresentationTest,
    ::testing::Values(
        PresentationCase{"Automatic", ModalPresentationStyle::Automatic, ModalPresentationStyle::FullScreen},
        PresentationCase{"PageSheet", ModalPresentationStyle::PageSheet, ModalPresentationStyle::FullScreen},
        PresentationCase{"FormSheet", ModalPresentationStyle::FormSheet, ModalPresentationStyle::FormSheet},
        PresentationCase{"OverFullScreen", ModalPresentationStyle::OverFullScreen,
                         ModalPresentationStyle::OverFullScreen}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
