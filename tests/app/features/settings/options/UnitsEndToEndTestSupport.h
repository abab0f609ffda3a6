#pragma once

#include "tests/app/features/workout/workout/WorkoutScreenTestSupport.h"

#include "app/features/workout/tab/KovaWorkoutCardScrollView.h"
#include "app/features/workout/tab/KovaWorkoutCardView.h"
#include "app/features/workout/tab/KovaWorkoutViewController.h"
#include "app/features/workout/widgets/KovaWorkoutRealTimeView.h"
#include "app/features/history/logtab/KovaLogListHeadOverView.h"
#include "app/features/history/logtab/KovaLogListHeadView.h"
#include "app/features/history/logtab/KovaLogListViewController.h"
#include "app/features/history/logtab/KovaPlotView.h"
#include "app/features/history/logtab/LogListDayInstanceTableViewCell.h"
#include "app/features/history/logtab/WorkoutLogsScreenFactory.h"
#include "app/features/history/pager/WorkoutLogDetailCollectionViewCell.h"
#include "app/features/history/pager/WorkoutLogGPSView.h"
#include "app/features/history/pager/WorkoutLogsViewController.h"
#include "app/features/history/statistics/ExerciseStatisticBaseView.h"
#include "app/features/history/statistics/WorkoutStatisticsViewController.h"
#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"
#include "app/features/settings/forms/SwitchFieldTableViewCell.h"
#include "app/features/settings/forms/kovaSwitch.h"
#include "app/features/settings/root/SettingsCells.h"
#include "app/features/settings/root/SettingsView.h"
#include "app/program/startup/AppShell.h"
#include "app/screenkit/shell/KOVATabBar.h"
#include "app/screenkit/shell/TabRoots.h"
#include "platform/tables/TableView.h"
#include "platform/ui/TabBarController.h"
#include "platform/views/Button.h"
#include "platform/views/PickerView.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace kova::test {

// The whole app as the program shows it: the shell's window with its five
// real tabs over a log store of its own, the log pager the launch installs,
// the real workout screen and statistics screen, on the manual clock and
// signed out. Only what other features own is faked: clip players, trainer
// videos and the trainer selector (its start button is pressed by the test).
// The plan is short (five minutes a day) so a run ends in a few hundred
// ticks; each test starts from a fresh install.
class UnitsEndToEndTest : public ::testing::Test, public LogStoreFixture
{
protected:
    void SetUp() override
    {
        openStore();
        UserDefaultsExtension::saveIsUseGPS(false);
        TrainerManager::sharedManager().setCurrentTrainerType(0);
        kovaAppDelegate::shared().setAppData(shortPlan({{"warm up walk", 0, 60}, {"jog", 2, 120}, {"walk", 1, 60},
                                                        {"cool down", 4, 60}}));
        platform::audio::AudioSession::sharedInstance().reset();
        audio = std::make_shared<AudioController>();
        kovaAppDelegate::shared().setAudCtrl(audio);
        TrainerManager::sharedManager().currentTrainer()->registerAudioClips(audio.get());
        platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
        platform::video::setMovieFactory([this](const QUrl &url) {
            auto movie = std::make_shared<FakeMovie>(url);
            movies.push_back(movie);
            return movie;
        });
        WorkoutScreenLinks::setTrainerSelectorMaker([this](std::weak_ptr<TrainerSelectorProtocol> delegate) {
            auto fake = std::make_shared<FakeTrainerSelector>();
            fake->delegate = delegate;
            selector = fake;
            return WorkoutScreenLinks::TrainerSelector{fake, [](std::uint32_t) {}};
        });
        // No GPS in these runs: the statistics follow at once instead of the
        // treadmill distance screen.
        WorkoutScreenLinks::setIsGPSNotWorking([](double) { return false; });
        // As the launch wires it: a run row opens the real log pager.
        WorkoutLogsViewController::installAsLogTabPager();
    }

    void TearDown() override
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        if (shell) {
            if (auto *screen = workoutScreen(); screen && screen->workoutRunHelper())
                screen->workoutRunHelper()->stopWorkout();
            workoutTab()->dismissViewControllerAnimated(false);
            settle();
            shell.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        WorkoutLogsScreenFactory::setFactory(nullptr);
        WorkoutScreenLinks::reset();
        platform::video::setMovieFactory(nullptr);
        platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
        platform::Application::shared().setIdleTimerDisabled(false);
        kovaAppDelegate::shared().setAudCtrl(nullptr);
        kovaAppDelegate::shared().setAppData(nullptr);
        closeStore();
    }

    // The window shows the shell on the Workout tab, as after a launch.
    void openShell()
    {
        shell = std::make_unique<AppShell>([] { return false; });
        shell->window().resize(platform::ui::Window::designSize());
        shell->window().makeKeyAndVisible();
        settle();
    }

    // Lets animations end and queued work run.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            m_clock.clock.advance(0.5);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    void run(double seconds) { m_clock.clock.advance(seconds); }

    // --- taps -------------------------------------------------------------

    void tapTab(int index)
    {
        QTest::mouseClick(shell->tabBar()->buttonAt(index), Qt::LeftButton);
        settle();
        ASSERT_EQ(shell->tabBarController()->selectedIndex(), index);
    }
    void tap(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    // Brings the row into sight and taps its middle on the table.
    void tapRow(platform::ui::TableView *table, const platform::ui::IndexPath &path)
    {
        ASSERT_NE(table, nullptr);
        table->scrollToRowAtIndexPath(path, platform::ui::TableViewScrollPosition::Middle, false);
        settle();
        const QPoint centre = table->rectForRowAtIndexPath(path).center().toPoint() - table->contentOffset().toPoint();
        QTest::mouseClick(table, Qt::LeftButton, {}, centre);
        settle();
    }

    // --- the tabs' screens ------------------------------------------------

    platform::ui::NavigationController *navigationOfTab(int index) const
    {
        return qobject_cast<platform::ui::NavigationController *>(
            shell->tabBarController()->viewControllers().value(index));
    }
    SettingsView *settingsTab() const
    {
        return qobject_cast<SettingsView *>(navigationOfTab(TabRoots::SettingsTab)->viewControllers().value(0));
    }
    KovaLogListViewController *logTab() const
    {
        return qobject_cast<KovaLogListViewController *>(navigationOfTab(TabRoots::LogTab)->viewControllers().value(0));
    }
    KovaWorkoutViewController *workoutTab() const
    {
        return qobject_cast<KovaWorkoutViewController *>(
            navigationOfTab(TabRoots::WorkoutTab)->viewControllers().value(0));
    }
    // The log pager on top of the Log tab, if one is.
    WorkoutLogsViewController *logPager() const
    {
        return qobject_cast<WorkoutLogsViewController *>(navigationOfTab(TabRoots::LogTab)->topViewController());
    }
    WorkoutLogGPSView *shownLogPage() const
    {
        WorkoutLogsViewController *pager = logPager();
        WorkoutLogDetailCollectionViewCell *cell = pager ? pager->cellForShownPage() : nullptr;
        return cell ? cell->gpsView() : nullptr;
    }
    KovaWorkoutProgressViewController *workoutScreen() const
    {
        KovaWorkoutViewController *tab = shell ? workoutTab() : nullptr;
        auto *navigation =
            tab ? qobject_cast<platform::ui::NavigationController *>(tab->presentedViewController()) : nullptr;
        return navigation ? qobject_cast<KovaWorkoutProgressViewController *>(navigation->viewControllers().value(0))
                          : nullptr;
    }
    WorkoutStatisticsViewController *statisticsScreen() const
    {
        KovaWorkoutProgressViewController *screen = workoutScreen();
        auto *navigation = screen ? screen->navigationController() : nullptr;
        return navigation ? qobject_cast<WorkoutStatisticsViewController *>(navigation->topViewController()) : nullptr;
    }

    // The first row of the settings' section whose cell is a `Cell`.
    template<typename Cell>
    std::optional<platform::ui::IndexPath> settingsRow(int section)
    {
        platform::ui::TableView *table = settingsTab()->tableView();
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
            table->scrollToRowAtIndexPath({section, row}, platform::ui::TableViewScrollPosition::None, false);
            settle();
            if (qobject_cast<Cell *>(table->cellForRowAtIndexPath({section, row})))
                return platform::ui::IndexPath{section, row};
        }
        return std::nullopt;
    }
    template<typename Cell>
    Cell *settingsCell(int section)
    {
        const auto path = settingsRow<Cell>(section);
        return path ? qobject_cast<Cell *>(settingsTab()->tableView()->cellForRowAtIndexPath(*path)) : nullptr;
    }
    QString weightRowText()
    {
        auto *cell = settingsCell<EditWeightTableViewCell>(SettingsView::AccountSection);
        return cell ? cell->weightLabel()->text() : QStringLiteral("<no weight row>");
    }
    // The Settings tab's units control: taps the button titled `title`.
    void tapUnits(const QString &title)
    {
        auto *cell = settingsCell<KovaUnitTableViewCell>(SettingsView::OptionsSection);
        ASSERT_NE(cell, nullptr);
        const int index = int(cell->unitSwitch()->titles().indexOf(title));
        ASSERT_GE(index, 0) << title.toStdString();
        tap(cell->unitSwitch()->buttonsArray().value(index));
    }

    // The Log tab's row of `log`.
    std::optional<platform::ui::IndexPath> logRowOf(const std::shared_ptr<WorkoutLogRecord> &log) const
    {
        const auto &list = logTab()->logListArray();
        for (int s = 0; s < list.size(); ++s)
            for (int r = 0; r < list[s].size(); ++r)
                if (list[s][r]->log() == log)
                    return platform::ui::IndexPath{s, r};
        return std::nullopt;
    }
    QString logRowDistance(const std::shared_ptr<WorkoutLogRecord> &log)
    {
        const auto path = logRowOf(log);
        if (!path)
            return QStringLiteral("<no row>");
        logTab()->tableView()->scrollToRowAtIndexPath(*path, platform::ui::TableViewScrollPosition::Middle, false);
        settle();
        auto *cell =
            qobject_cast<LogListDayInstanceTableViewCell *>(logTab()->tableView()->cellForRowAtIndexPath(*path));
        return cell ? cell->distanceLabel()->text() : QStringLiteral("<no cell>");
    }

    // A completed log of the first plan day in the store, `miles` long: the
    // Workout tab then offers the later days, whose runs leave this one's
    // pages alone.
    std::shared_ptr<WorkoutLogRecord> storeFirstDayLog(float miles)
    {
        auto log = m_manager->newAndSaveWorkoutLogByIndex(0);
        log->setWorkoutStatus(2);
        log->setWorkoutStartTime(platform::Clock::current().now() - 4000);
        log->setWorkoutEndTime(platform::Clock::current().now() - 2000);
        log->setWorkoutTime(1800);
        log->setDistance(miles);
        log->setPace(900.0f);
        log->setCalories(250.0f);
        m_manager->saveWorkoutLog(log);
        return log;
    }

    // From the Workout tab: the offered card's start, the audio-cue panel
    // the first time, the selector's start and the get-ready video to its
    // end. The workout screen then runs.
    void startOfferedWorkout()
    {
        KovaWorkoutViewController *tab = workoutTab();
        const qint64 index = tab->currentWorkoutIndex();
        KovaWorkoutCardView *card = tab->cardScrollView()->cardViewsArray().value(int(index));
        ASSERT_NE(card, nullptr);
        tap(card->startButton());
        if (auto *panel = qobject_cast<KovaEducationalPanelViewController *>(
                shell->tabBarController()->presentedViewController()))
            tap(panel->dismissButton());
        ASSERT_NE(workoutScreen(), nullptr);
        ASSERT_TRUE(selector);
        selector->pressStart();
        ASSERT_FALSE(movies.empty());
        movies.back()->finish(); // the get-ready video ends
        settle();
        ASSERT_EQ(workoutScreen()->state(), KovaWorkoutProgressViewController::InProgress);
        // The screen has slid all the way in over the tabs.
        EXPECT_EQ(workoutScreen()->navigationController()->view()->geometry(), shell->window().rect());
    }
    // Runs the started workout to its end: the statistics screen follows.
    void runToTheEnd()
    {
        run(301);
        settle();
        ASSERT_TRUE(workoutScreen()->workoutRunHelper()->workoutIsFinished());
        ASSERT_NE(statisticsScreen(), nullptr);
    }
    // The end of the post-workout chain closes every screen over the tab.
    void closeWorkout()
    {
        workoutTab()->dismissViewControllerAnimated(true);
        settle();
        ASSERT_EQ(workoutTab()->presentedViewController(), nullptr);
    }

    // The user turns a picker wheel with the mouse wheel until it rests on
    // `row`.
    void turnWheel(platform::ui::PickerView *picker, int component, int row)
    {
        const QPoint at = picker->rectForComponent(component).center();
        const int notches = picker->selectedRowInComponent(component) - row;
        QWheelEvent event(at, picker->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(picker, &event);
        settle();
    }

    // Whether a white pixel (the screens' text colour) lies in `widget`'s
    // frame on a picture of the window.
    bool showsWhiteIn(const QImage &shot, QWidget *widget) const
    {
        const QRect box = QRect(widget->mapTo(&shell->window(), QPoint(0, 0)), widget->size()) & shot.rect();
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (shot.pixelColor(x, y) == QColor(Qt::white))
                    return true;
        return false;
    }

    QImage saveShot(const QString &name)
    {
        const QString path = QStringLiteral(KOVA_SETTINGS_SCREENSHOT_DIR) + QLatin1Char('/') + name;
        return kova::test::saveScreenshot(shell->window(), path);
    }

    FakePlayerFactory players;
    std::shared_ptr<AudioController> audio;
    std::vector<std::shared_ptr<FakeMovie>> movies;
    std::shared_ptr<FakeTrainerSelector> selector;
    std::unique_ptr<AppShell> shell;
};

} // namespace kova::test
