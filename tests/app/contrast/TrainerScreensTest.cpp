// Every text of the screens below, for every trainer, reads on what lies
// behind it: each screen is drawn as the program draws it and saved, and
// saving it reads every text from the drawn pixels (TextContrast.h).

#include "tests/app/services/history/LogStoreFixture.h"
#include "tests/support/AccessCheck.h"
#include "tests/support/PressAtPlace.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TextContrast.h"

#include "app/features/community/friends/KovaCommunityConnectionsViewController.h"
#include "app/features/events/screens/KovaFilterViewController.h"
#include "app/features/events/screens/MovaraSearchResultTableViewCell.h"
#include "app/features/history/logtab/KovaLogListHeadView.h"
#include "app/features/history/logtab/KovaLogListViewController.h"
#include "app/features/history/logtab/KovaPlotView.h"
#include "app/features/history/statistics/WorkoutStatisticsViewController.h"
#include "app/features/settings/options/EditWeightViewcontroller.h"
#include "app/features/workout/music/MusicSelectorViewController.h"
#include "app/features/workout/tab/KovaWorkoutViewController.h"
#include "app/features/workout/trainersettings/SettingsTrainerView.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/program/startup/AppShell.h"
#include "app/screenkit/shell/TabRoots.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/events/MovaraEvent.h"
#include "app/services/events/MovaraSearchSettings.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/tables/TableView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertView.h"

#include <QCoreApplication>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace kova::test {
namespace {

// Declared ahead because the two types need each other: ScreenCase holds a function taking the
// fixture, and the fixture's parameter tuple holds a ScreenCase.
class TrainerScreens;

// One screen to check. The name goes into both the test's name and the picture's file name, so it
// must be unique among the cases and made of letters, digits or underscores.
struct ScreenCase
{
    const char *name;
    // Brings the screen up on the fixture and returns the widget to draw. The fixture keeps
    // ownership, so the pointer is good until TearDown.
    std::function<QWidget *(TrainerScreens &)> show;
};

// Indexed by the trainer type that SetUp makes current, so the order here must follow the type
// numbers, and the length must match the Range in the instantiation below.
const char *const kTrainers[] = {"Maribel", "Prancehorn", "Granitt", "Rotbert", "Tessaly"};

// Holds everything a case builds, so that the functions below can hand back plain pointers. Each
// test starts from an open log store and a chosen trainer, and TearDown takes the widgets down
// before the store closes.
class TrainerScreens : public ::testing::TestWithParam<std::tuple<ScreenCase, int>>, public LogStoreFixture
{
public:
    void SetUp() override
    {
        openStore();
        TrainerManager::sharedManager().setCurrentTrainerType(std::get<1>(GetParam()));
        // Both preferences are set outright, so a value saved by an earlier test cannot change
        // what the screens draw.
        UserDefaultsExtension::saveIsUseMeters(false);
        UserDefaultsExtension::saveIsUseGPS(false);
        kovaAppDelegate::shared().setAppData(nullptr); // the real plan
    }
    void TearDown() override
    {
        // Alerts still up at the end are dismissed while the shell they appeared over exists.
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        screens.clear();
        cell.reset();
        shell.reset();
        // Objects given to deleteLater() are not destroyed by a plain processEvents() outside a
        // running event loop. Sending their events here destroys them now, while the store is
        // still open, rather than during a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The manager is shared by the whole program, so the next test must not inherit this
        // trainer.
        TrainerManager::sharedManager().setCurrentTrainerType(0);
        closeStore();
    }

    // The program's shell on a tab, as the launch shows it.
    QWidget *openShell(int tab)
    {
        shell = std::make_unique<AppShell>([] { return false; });
        shell->window().resize(platform::ui::Window::designSize());
        shell->window().makeKeyAndVisible();
        shell->tabBarController()->setSelectedIndex(tab);
        // Alerts raised by queued events appear only once those events have run, so the screen
        // settles before closeAlerts() looks for them.
        settle();
        closeAlerts();
        return &shell->window();
    }
    // Offline, a tab may say so in an alert; it is closed as a person would.
    void closeAlerts()
    {
        // A press that misses its button fails the test but does not stop it, so the remaining
        // alerts are still tried.
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            EXPECT_TRUE(kova::test::pressAtItsPlace(alert->buttonAtIndex(0)));
        settle();
    }
    // Gives null when the index is out of range or the tab's root is not a navigation controller.
    // Callers here use the result unchecked, so they must pass a tab that has one.
    platform::ui::NavigationController *navigationOf(int tab) const
    {
        return qobject_cast<platform::ui::NavigationController *>(
            shell->tabBarController()->viewControllers().value(tab));
    }
    // Pushes `screen` onto the tab's stack, as the tab's screens do.
    QWidget *push(int tab, const std::shared_ptr<platform::ui::ViewController> &screen)
    {
        // Builds a fresh shell each time, so the screen lands on the tab's untouched stack.
        openShell(tab);
        screens.push_back(screen);
        navigationOf(tab)->pushViewController(screen, false);
        settle();
        return &shell->window();
    }
    // Presents `screen` in a navigation stack of its own over the tabs.
    QWidget *present(const std::shared_ptr<platform::ui::ViewController> &screen, bool barHidden)
    {
        openShell(TabRoots::SettingsTab);
        auto navigation = std::make_shared<platform::ui::NavigationController>(screen);
        navigation->setNavigationBarHidden(barHidden);
        screens.push_back(screen);
        screens.push_back(navigation);
        shell->tabBarController()->presentViewController(navigation, false);
        settle();
        // Asks the screen for its window instead of assuming the shell's, since the presented
        // stack may stand in a window of its own.
        return screen->view()->window();
    }
    // Lets delayed work finish without real waiting. Events handled in one round can queue more or
    // wait on the clock, which the next round serves; in all the test clock moves on 4 seconds.
    void settle()
    {
        for (int round = 0; round < 4; ++round) {
            m_clock.clock.advance(1.0);
            QCoreApplication::processEvents();
        }
    }
    std::shared_ptr<WorkoutLogRecord> log(qint32 index, float miles, qint32 seconds, double daysAgo)
    {
        auto record = m_manager->newAndSaveWorkoutLogByIndex(index);
        // Times count back from the test clock: with daysAgo 10 and 1800 seconds, the workout ends
        // 864000 seconds before now and starts 865800 before it.
        const double end = m_clock.clock.now() - daysAgo * 86400;
        record->setWorkoutStartTime(end - seconds);
        record->setWorkoutEndTime(end);
        record->setWorkoutStatus(2);
        record->setWorkoutTime(seconds);
        record->setDistance(miles);
        // Seconds per mile, with the distance held to at least 0.1 to avoid dividing by zero: 1800
        // seconds over 1.5 miles gives 1200, and 1500 seconds over 0 miles gives 15000.
        record->setPace(seconds / std::max(miles, 0.1f));
        // The record was first saved when created, before these fields were set, so it is saved
        // again.
        m_manager->saveWorkoutLog(record);
        return record;
    }

    std::unique_ptr<AppShell> shell;
    std::vector<std::shared_ptr<platform::ui::ViewController>> screens;
    // The row has no parent widget, so the fixture owns it.
    std::unique_ptr<MovaraSearchResultTableViewCell> cell;
};

QWidget *weightEditor(TrainerScreens &test)
{
    return test.push(TabRoots::SettingsTab, std::make_shared<EditWeightViewcontroller>(2));
}

QWidget *eventFilter(TrainerScreens &test)
{
    auto screen = std::make_shared<KovaFilterViewController>();
    // Events everywhere: the place row's title is then the same whatever
    // place an earlier screen located.
    auto settings = MovaraSearchSettings::searchSettings()->copy();
    settings->searchScope = MovaraSearchSettings::kScopeEverywhere;
    settings->locationName = QStringLiteral("USA");
    screen->setMovaraSearchSettings(settings);
    return test.present(screen, false);
}

// A found event's row, open for registration, alone in a window.
QWidget *eventRow(TrainerScreens &test)
{
    test.cell = std::make_unique<MovaraSearchResultTableViewCell>(platform::ui::TableViewCell::Style::Default,
                                                                 QStringLiteral("Cell"));
    auto event = std::make_shared<MovaraEvent>();
    event->eventName = QStringLiteral("Maple Creek 5K");
    event->eventCity = QStringLiteral("Austin");
    event->eventDate = QDateTime(QDate(2023, 11, 14), QTime(0, 0));
    event->regStatus = QStringLiteral("reg-open");
    test.cell->resize(320, 98);
    test.cell->setEvent(event);
    test.cell->show();
    test.settle();
    return test.cell.get();
}

QWidget *connections(TrainerScreens &test)
{
    return test.present(std::make_shared<KovaCommunityConnectionsViewController>(), false);
}

// The trainer list, scrolled to the current trainer's row.
QWidget *trainerList(TrainerScreens &test)
{
    auto screen = std::make_shared<SettingsTrainerView>();
    QWidget *window = test.push(TabRoots::SettingsTab, screen);
    // The trainer's type doubles as its row in the first section: type 3 scrolls to row 3.
    const int row = TrainerManager::sharedManager().currentTrainerType();
    screen->tableView()->scrollToRowAtIndexPath({0, row}, platform::ui::TableViewScrollPosition::Middle, false);
    test.settle();
    return window;
}

QWidget *musicSettings(TrainerScreens &test)
{
    test.present(MusicSelectorViewController::create(), false);
    // Returns the shell's window, not the one present() reports.
    return &test.shell->window();
}

QWidget *statistics(TrainerScreens &test)
{
    auto screen = std::make_shared<WorkoutStatisticsViewController>();
    // A workout without distance, 0 miles in 1500 seconds, ending now.
    screen->setWorkoutLog(test.log(5, 0.0f, 1500, 0));
    return test.present(screen, true);
}

// The Log tab's chart, scrolled to the 5K marker.
QWidget *logChart(TrainerScreens &test)
{
    // Logged before the shell opens, so the tab finds them when it loads. Distances rise as the
    // days approach: 1.5 miles ten days ago up to 3.1 miles, about 5 km, six days ago.
    for (qint32 index = 0; index < 5; ++index)
        test.log(index, 1.5f + index * 0.4f, 1800, 10 - index);
    QWidget *window = test.openShell(TabRoots::LogTab);
    auto *tab = qobject_cast<KovaLogListViewController *>(
        test.navigationOf(TabRoots::LogTab)->viewControllers().value(0));
    tab->headView()->scrollView()->setContentOffset(QPointF(320, 0));
    test.settle();
    return window;
}

TEST_P(TrainerScreens, EveryTextReadsOnWhatLiesBehindIt)
{
    const auto &[screen, trainer] = GetParam();
    QWidget *window = screen.show(*this);
    ASSERT_NE(window, nullptr);
    // Saving reads every text of the screen and fails on each below its
    // contrast, with a table of them.
    const QImage shot = saveScreenshot(*window, QStringLiteral(KOVA_CONTRAST_SCREENSHOT_DIR "/%1-%2.png")
                                                    .arg(QString::fromLatin1(screen.name),
                                                         QString::fromLatin1(kTrainers[trainer])));
    // A screen that drew no text would have nothing below its contrast and so pass the check
    // above; this makes it fail.
    EXPECT_FALSE(textReadings(*window, shot).isEmpty()) << "the screen shows text";
}

// Twelve screens by five trainers give 60 tests; Range leaves out its end, so the trainers run
// from 0 to 4.
INSTANTIATE_TEST_SUITE_P(
    Screens, TrainerScreens,
    ::testing::Combine(
        ::testing::Values(ScreenCase{"WorkoutTab", [](TrainerScreens &t) { return t.openShell(TabRoots::WorkoutTab); }},
                          ScreenCase{"LogTab", logChart},
                          ScreenCase{"CommunityTab",
                                     [](TrainerScreens &t) { return t.openShell(TabRoots::CommunityTab); }},
                          ScreenCase{"EventsTab", [](TrainerScreens &t) { return t.openShell(TabRoots::EventsTab); }},
                          ScreenCase{"SettingsTab",
                                     [](TrainerScreens &t) { return t.openShell(TabRoots::SettingsTab); }},
                          ScreenCase{"WeightEditor", weightEditor}, ScreenCase{"EventFilter", eventFilter},
                          ScreenCase{"EventRow", eventRow}, ScreenCase{"Connections", connections},
                          ScreenCase{"TrainerList", trainerList}, ScreenCase{"MusicSettings", musicSettings},
                          ScreenCase{"Statistics", statistics}),
        ::testing::Range(0, 5)),
    [](const auto &info) {
        // Joined with an underscore, as in LogTab_Granitt, because GoogleTest refuses the hyphen
        // used in the file names.
        return std::string(std::get<0>(info.param).name) + "_" + kTrainers[std::get<1>(info.param)];
    });

} // namespace
} // namespace kova::test
