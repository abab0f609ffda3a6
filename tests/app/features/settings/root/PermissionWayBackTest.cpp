// The way to the settings and back from each alert that asks the user to
// turn a permission on: the app's own shell in its window, every control
// pressed at its place, on the manual clock. The alert brings the user to
// the permission's row of the settings, the row changes what the platform
// reports, and the back button returns to the screen that asked, which has
// heard the change.

#include "tests/support/PressAtPlace.h"
#include "tests/support/TempHome.h"

#include "app/features/events/screens/LocationSettingsScreen.h"
#include "app/features/settings/root/SettingsView.h"
#include "app/features/settings/root/WorkoutSettingsViewController.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/program/startup/AppShell.h"
#include "app/screenkit/shell/KOVATabBar.h"
#include "app/services/Global.h"
#include "app/screenkit/shell/TabRoots.h"
#include "app/services/device/PermissionManager.h"

#include "platform/app/LocalNotificationCenter.h"
#include "platform/app/NotificationAuthorization.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/foundation/AppFolders.h"
#include "platform/codec/Json.h"
#include "platform/location/LocationAuthorization.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertController.h"
#include "platform/views/AlertView.h"
#include "platform/views/Switch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using kova::test::pressAtItsPlace;
using platform::LocationAuthorization;
using platform::LocationAuthorizationStatus;
using platform::NotificationAuthorization;

// The location screen's security events: one for each grant it heard.
int locationScreenGrants()
{
    // The count is taken over the whole log folder, so it is a running total and means something
    // only against an earlier count. A folder that does not exist yet lists no files and gives 0.
    int grants = 0;
    const QDir folder(platform::AppFolders::documents() + QStringLiteral("/SecurityLogs"));
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Each log line is parsed alone. A piece that is not JSON, such as the empty one after a
        // final newline, becomes an empty map, so its EventMessage cannot match and it adds
        // nothing.
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QVariantMap record = platform::Json::parse(line).value_or(QVariant()).toMap();
            if (record.value(QStringLiteral("EventMessage")) == QStringLiteral("request location in location settings"))
                ++grants;
        }
    }
    return grants;
}

// Holds one app shell per test. SetUp builds it on cleared data and permissions, the helpers drive
// it through its window, and TearDown takes it apart again. A failed ASSERT in a helper leaves
// only that helper, so the test that called it runs on to its own next check.
class PermissionWayBack : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The stored data and both permissions are static or shared state that outlives a test, so
        // they are cleared before the shell is built and can read them.
        kova::test::resetAppData();
        LocationAuthorization::reset();
        NotificationAuthorization::shared().reset();
        platform::LocalNotificationCenter::shared().setPresenter(nullptr);
        platform::LocalNotificationCenter::shared().resetRecords();
        shell = std::make_unique<AppShell>([] { return false; });
        window().resize(platform::ui::Window::designSize());
        window().makeKeyAndVisible();
        settle();
    }
    void TearDown() override
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        // Alerts and presented screens go first, while the shell that owns the window still
        // exists, and the settle that follows lets their closing finish.
        if (shell)
            shell->tabBarController()->dismissViewControllerAnimated(false);
        settle();
        shell.reset();
        // Destroying the shell can leave objects waiting for deleteLater. They are deleted here,
        // before the permissions are reset, so none of them lives on to hear that reset or the
        // next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LocationAuthorization::reset();
        NotificationAuthorization::shared().reset();
        platform::LocalNotificationCenter::shared().resetRecords();
    }

    // Valid only between SetUp and the reset in TearDown, since it goes through the shell's
    // pointer.
    platform::ui::Window &window() { return shell->window(); }
    // The screen in sight: past the presented screens, a navigation
    // stack's top and a tab bar's selection.
    platform::ui::ViewController *top()
    {
        // Containers are unwrapped in whatever order they nest: a tab bar gives its selected
        // navigation stack, the next pass gives that stack's top screen, and the third pass
        // returns it. An empty container yields null, which matches neither cast and is returned
        // as null.
        platform::ui::ViewController *screen = window().topMostController();
        for (;;) {
            if (auto *navigation = qobject_cast<platform::ui::NavigationController *>(screen))
                screen = navigation->topViewController();
            else if (auto *tabs = qobject_cast<platform::ui::TabBarController *>(screen))
                screen = tabs->selectedViewController();
            else
                return screen;
        }
    }
    void pressTab(int index) { press(shell->tabBar()->buttonAt(index)); }
    // Presses the row titled `title` of the settings screen in sight.
    void pressRowOnTop(const QString &title)
    {
        // Stays null when the screen in sight is neither of the two kinds, and pressRow then
        // reports the failure. The screen is looked up at each call, so two calls in a row can act
        // on two different screens.
        platform::ui::TableView *table = nullptr;
        if (auto *settings = qobject_cast<SettingsView *>(top()))
            table = settings->tableView();
        else if (auto *options = qobject_cast<WorkoutSettingsViewController *>(top()))
            table = options->tableView();
        pressRow(table, title);
    }

    void settle()
    {
        // Four rounds move the manual clock by 2 seconds in all (4 × 0.5). Several short rounds
        // are used because a timer fired in one round may post events or start another timer that
        // only a later round can serve. Deferred deletes are sent by hand, as processEvents does
        // not deliver them outside a running event loop.
        for (int round = 0; round < 4; ++round) {
            clock.clock.advance(0.5);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    void press(QWidget *control)
    {
        // The press goes to the control's place in the window, so a control that cannot be pressed
        // there fails the test instead of being triggered by a direct call.
        ASSERT_TRUE(pressAtItsPlace(control));
        settle();
    }
    // The alert on screen titled `title` (an empty title matches an alert
    // without one), or null.
    static platform::ui::AlertView *alertTitled(const QString &title)
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            if (alert->title() == title)
                return alert;
        return nullptr;
    }
    void pressAlertButton(const QString &alertTitle, const QString &button)
    {
        platform::ui::AlertView *alert = alertTitled(alertTitle);
        ASSERT_NE(alert, nullptr) << "no alert " << alertTitle.toStdString();
        // The button is found by its title, so the order of the alert's buttons does not matter to
        // the cases.
        for (int i = 0; i < alert->numberOfButtons(); ++i)
            if (alert->buttonTitleAtIndex(i) == button) {
                press(alert->buttonAtIndex(i));
                return;
            }
        FAIL() << "no button " << button.toStdString();
    }
    // Presses the row of `table` titled `title`, scrolled into sight first.
    void pressRow(platform::ui::TableView *table, const QString &title)
    {
        ASSERT_NE(table, nullptr);
        for (int section = 0; section < table->numberOfSections(); ++section)
            for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
                // Every row is scrolled to before its cell is asked for, because a row out of
                // sight may have no cell to read the title from. The search therefore leaves the
                // table scrolled to the matching row.
                table->scrollToRowAtIndexPath({section, row}, platform::ui::TableViewScrollPosition::None, false);
                settle();
                platform::ui::TableViewCell *cell = table->cellForRowAtIndexPath({section, row});
                if (cell && cell->textLabel() && cell->textLabel()->text() == title) {
                    // A click on the window at the middle of the row.
                    const QPoint centre = table->rectForRowAtIndexPath({section, row}).center().toPoint()
                                          - table->contentOffset().toPoint();
                    // The row's rectangle is in content coordinates, so the scroll offset has been
                    // taken off first. A row at y 900, 44 high, has its middle at 922; with the
                    // table scrolled by 600 that is 322 in the table, which is then mapped to the
                    // window.
                    const QPoint inWindow = table->mapTo(&window(), centre);
                    QWidget *hit = window().childAt(inWindow);
                    // childAt gives the deepest widget at the point, often a label inside the
                    // cell, so descendants count as the row. Anything else means another widget
                    // lies over it and a user's click would not arrive.
                    ASSERT_TRUE(hit && (hit == cell || cell->isAncestorOf(hit)))
                        << "the row " << title.toStdString() << " is covered by "
                        << kova::test::describeWidget(hit).toStdString();
                    // Sent to the native window handle and not to the cell, so Qt itself decides
                    // which widget receives the click.
                    QTest::mouseClick(window().windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
                    settle();
                    return;
                }
            }
        FAIL() << "no row " << title.toStdString();
    }
    void saveScreenshot(const QString &name)
    {
        const QString path =
            QStringLiteral(KOVA_SETTINGS_SCREENSHOT_DIR) + QStringLiteral("/") + name + QStringLiteral(".png");
        // The folder is made first because saving an image does not create missing folders; one
        // that already exists counts as success.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(window().grab().save(path)) << path.toStdString();
    }

    // Declared before the shell, so it is in place when the shell is built and is destroyed after
    // it.
    platform::ScopedManualClock clock;
    std::unique_ptr<AppShell> shell;
    // The location screen's grants when the alert came.
    int grantsAtAlert = 0;
};

// One permission's journey as data. The test body calls ask, presses the button of the alert,
// checks the row, reads granted before and after the switch, and calls heard last, once the back
// button has been pressed.
struct WayBackCase
{
    // Becomes part of the test's name and of the screenshot file names, so it has to be unique and
    // made of letters, digits or underscores.
    const char *name;
    // Brings up the alert (the permission refused first).
    std::function<void(PermissionWayBack &)> ask;
    // This title and the two texts after it are compared whole with what is on screen, so a change
    // of wording in the app has to be repeated here.
    QString alertTitle;
    QString button;
    QString row;
    // What the platform reports for the permission.
    std::function<bool()> granted;
    // The screen that asked is on top again and has heard the change.
    std::function<void(PermissionWayBack &, platform::ui::ViewController *asked)> heard;
};

// Lets GoogleTest print a case by its name; without it the struct would be dumped as raw bytes. It
// is found by argument lookup and so has to stay in the namespace of WayBackCase.
void PrintTo(const WayBackCase &c, std::ostream *os)
{
    *os << c.name;
}

// The parameter is added in a subclass so that the plain fixture stays usable for tests without
// one, such as the Background Cue test.
class PermissionWayBackFrom : public PermissionWayBack, public ::testing::WithParamInterface<WayBackCase>
{
};

TEST_P(PermissionWayBackFrom, TheAlertLeadsToTheRowAndTheBackButtonToTheAskingScreen)
{
    const WayBackCase &c = GetParam();
    c.ask(*this);
    // The pointer is kept to be compared after the way back: the same instance has to return, and
    // a new screen of the same kind would not do.
    platform::ui::ViewController *asked = top();
    ASSERT_NE(asked, nullptr);
    // Without a refusal at the start, the later check that the permission is granted would prove
    // nothing.
    ASSERT_FALSE(c.granted());
    // Taken before the alert is answered, so that only grants heard during the journey are counted
    // against it.
    grantsAtAlert = locationScreenGrants();
    pressAlertButton(c.alertTitle, c.button);

    // The settings, over the screen that asked, brought to the row.
    auto *settings = qobject_cast<SettingsView *>(top());
    ASSERT_NE(settings, nullptr) << "the settings are not on screen";
    platform::ui::TableView *table = settings->tableView();
    // The settings mark the row they were opened for by selecting it, so the selection shows where
    // the alert led.
    const std::optional<platform::ui::IndexPath> selected = table->indexPathForSelectedRow();
    ASSERT_TRUE(selected.has_value()) << "no row is pointed out";
    platform::ui::TableViewCell *row = table->cellForRowAtIndexPath(*selected);
    ASSERT_NE(row, nullptr) << "the pointed-out row is out of sight";
    EXPECT_EQ(row->textLabel()->text(), c.row);
    // A cell exists even when its row is partly cut off, so its rectangle is moved into the
    // table's coordinates and has to fit there entirely.
    const QRect rowInTable(row->mapTo(table, QPoint(0, 0)), row->size());
    EXPECT_TRUE(table->rect().contains(rowInTable)) << "the row is not wholly in sight";
    saveScreenshot(QStringLiteral("permission-row-%1").arg(QString::fromLatin1(c.name)));

    auto *toggle = qobject_cast<platform::ui::Switch *>(row->accessoryView());
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isOn());
    // The switch and the platform are checked separately, since a switch could turn on by itself
    // while the permission stays refused.
    press(toggle);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(c.granted()) << "the platform still refuses";

    // Back to the screen that asked.
    auto *navigation = settings->navigationController();
    ASSERT_NE(navigation, nullptr);
    press(navigation->navigationBar()->leftButton());
    EXPECT_EQ(top(), asked) << "the back button does not lead to the screen that asked";
    saveScreenshot(QStringLiteral("permission-back-%1").arg(QString::fromLatin1(c.name)));
    c.heard(*this, asked);
}

void openLocationScreen(platform::ui::TabBarController &tabs)
{
    // The user refused the system's question before.
    LocationAuthorization::setRequestHandler([](LocationAuthorizationStatus) { return LocationAuthorizationStatus::denied; });
    // The handler is set before the screen is made, so that a request from the screen is answered
    // with denied from the start, whatever status was asked for.
    auto picker = LocationSettingsScreen::make(std::make_shared<MovaraSearchSettings>(), [](LocationPtr, bool) {});
    ASSERT_NE(picker, nullptr);
    auto navigation = std::make_shared<platform::ui::NavigationController>(picker);
    // Presented over the selected tab inside its own navigation stack, which is why top() has to
    // look past presented screens to find the picker.
    navigation->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
    tabs.selectedViewController()->presentViewController(navigation, false);
}

void refuseNotifications()
{
    // The allowed options are emptied before the request is made, so the answer to it can grant
    // nothing. The reset in SetUp and TearDown undoes this for other tests.
    NotificationAuthorization::shared().setAllowedOptions(0);
    PermissionManager().requestPermissionForNotification();
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PermissionWayBackFrom,
    ::testing::Values(
        WayBackCase{"TurnOnLocation",
                    [](PermissionWayBack &test) { openLocationScreen(*test.shell->tabBarController()); },
                    QStringLiteral("Turn On Location"), QStringLiteral("Continue"), QStringLiteral("Location"),
                    [] { return LocationAuthorization::status() == LocationAuthorizationStatus::authorizedAlways; },
                    [](PermissionWayBack &test, platform::ui::ViewController *asked) {
                        // The class is compared by its exact meta-object name, so a subclass with
                        // a name of its own would not pass.
                        EXPECT_EQ(QByteArray(asked->metaObject()->className()),
                                  QByteArray("LocationSettingsViewController"));
                        // Exactly one more record is expected: from 0 at the alert to 1 now. A
                        // grant that was missed and one that was logged twice both fail.
                        EXPECT_EQ(locationScreenGrants(), test.grantsAtAlert + 1)
                            << "the location screen heard the grant";
                    }},
        WayBackCase{"TurnOnNotifications",
                    [](PermissionWayBack &) {
                        // After the refusal the app delegate is handed the current settings
                        // directly, in place of the platform's callback, and that brings up the
                        // alert. This case has nothing further to check in heard, so it ends with
                        // the return to the asking screen.
                        refuseNotifications();
                        kovaAppDelegate::shared().didRegisterUserNotificationSettings(
                            platform::LocalNotificationCenter::shared().currentUserNotificationSettings());
                    },
                    QStringLiteral("Turn On Notifications"), QStringLiteral("Settings"),
                    QStringLiteral("Notifications"), [] { return PermissionManager::areAllNotificationPermissionsGranted(); },
                    [](PermissionWayBack &, platform::ui::ViewController *) {}}),
    [](const auto &info) { return std::string(info.param.name); });


// Background Cue is asked about within the Settings tab itself (Workout
// Options): "Ok" goes back to that tab's own list at the Notifications row
// rather than opening a second Settings over it.
TEST_F(PermissionWayBack, BackgroundCueOkLeadsToTheNotificationsRowOfTheSettingsTab)
{
    // Refused before the tab is opened, so that Background Cue finds the permission missing and
    // asks.
    refuseNotifications();
    pressTab(TabRoots::SettingsTab);
    pressRowOnTop(QStringLiteral("Workout Options"));
    pressRowOnTop(QStringLiteral("Background Cue"));
    // The alert has to stand over Workout Options, or the way back checked below would start from
    // the wrong screen.
    ASSERT_NE(qobject_cast<WorkoutSettingsViewController *>(top()), nullptr);
    pressAlertButton(QString(), QStringLiteral("Ok"));

    auto *settings = qobject_cast<SettingsView *>(top());
    ASSERT_NE(settings, nullptr) << "the settings are not on screen";
    auto *navigation = settings->navigationController();
    ASSERT_NE(navigation, nullptr);
    // Being the selected tab's own controller shows that the list was reached by going back. The
    // stack size of 1 below adds that Workout Options was popped and not merely covered.
    EXPECT_EQ(navigation, shell->tabBarController()->selectedViewController()) << "a second Settings was opened";
    EXPECT_EQ(navigation->viewControllers().size(), 1) << "Workout Options is still under it";
    // A root screen may have no left button or keep a hidden one, and both count as no way back.
    EXPECT_TRUE(navigation->navigationBar()->leftButton() == nullptr || navigation->navigationBar()->leftButton()->isHidden())
        << "the tab's list shows a back button";
    platform::ui::TableView *table = settings->tableView();
    const std::optional<platform::ui::IndexPath> selected = table->indexPathForSelectedRow();
    ASSERT_TRUE(selected.has_value()) << "no row is pointed out";
    platform::ui::TableViewCell *row = table->cellForRowAtIndexPath(*selected);
    ASSERT_NE(row, nullptr) << "the pointed-out row is out of sight";
    EXPECT_EQ(row->textLabel()->text(), QStringLiteral("Notifications"));
    const QRect rowInTable(row->mapTo(table, QPoint(0, 0)), row->size());
    EXPECT_TRUE(table->rect().contains(rowInTable)) << "the row is not wholly in sight";
    saveScreenshot(QStringLiteral("permission-row-BackgroundCue"));

    auto *toggle = qobject_cast<platform::ui::Switch *>(row->accessoryView());
    ASSERT_NE(toggle, nullptr);
    // Shows that the row reached this way also works: the switch has to change what the platform
    // reports, not just its own look.
    press(toggle);
    EXPECT_TRUE(PermissionManager::areAllNotificationPermissionsGranted()) << "the platform still refuses";
}

} // namespace
