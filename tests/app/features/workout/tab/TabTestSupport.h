#pragma once

#include "tests/app/program/startup/ServicesWiring.h"
#include "tests/app/features/workout/workout/WorkoutScreenTestSupport.h"

#include "app/services/EventLogger.h"
#include "app/features/workout/tab/KovaSmallPointView.h"
#include "app/features/workout/tab/KovaWorkoutCardScrollView.h"
#include "app/features/workout/tab/KovaWorkoutCardView.h"
#include "app/features/workout/tab/KovaWorkoutSmallPointView.h"
#include "app/features/workout/tab/KovaWorkoutViewController.h"
#include "app/features/workout/tab/WorkoutDetailViewController.h"
#include "app/services/history/DBDataHelperManager.h"
#include "app/program/startup/AppShell.h"
#include "app/screenkit/shell/TabRoots.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/tables/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/views/Button.h"

#include "platform/views/FontMetrics.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kova::test {

// The app's shell with the real Workout tab over a log store of its own, on
// the manual clock, with fake clip players, the audio controller and fakes
// for the parts of the workout screen other features build. Tests arrange
// the store first and then open the shell, whose first appearance of the
// tab reads it.
class WorkoutTabTest : public ::testing::Test, public LogStoreFixture
{
protected:
    void SetUp() override
    {
        // As the program's launch: the strip's dots are the trainer's.
        installServicesWiring();
        openStore();
        UserDefaultsExtension::saveIsUseGPS(false);
        TrainerManager::sharedManager().setCurrentTrainerType(0);
        kovaAppDelegate::shared().setAppData(nullptr); // the real plan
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
        WorkoutScreenLinks::setStatisticsScreenMaker([](std::shared_ptr<WorkoutLogRecord> log, bool video) {
            return std::make_shared<RecordingScreen>(QStringLiteral("statistics"), log, video);
        });
        WorkoutScreenLinks::setIsGPSNotWorking([](double) { return false; });
        EventLogger::setSink([this](const QString &name, const QVariantMap &parameters) {
            events << qMakePair(name, parameters);
        });
    }
    void TearDown() override
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(1, false);
        if (shell) {
            if (auto *screen = workoutScreen(); screen && screen->workoutRunHelper())
                screen->workoutRunHelper()->stopWorkout();
            if (tab()->detailViewController())
                tab()->detailViewController()->okayBtnClicked();
            shell->tabBarController()->dismissViewControllerAnimated(false);
            tab()->dismissViewControllerAnimated(false);
            settle();
            shell.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EventLogger::setSink(nullptr);
        WorkoutScreenLinks::reset();
        platform::video::setMovieFactory(nullptr);
        platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
        kovaAppDelegate::shared().setAudCtrl(nullptr);
        kovaAppDelegate::shared().setAppData(nullptr);
        closeStore();
    }

    // The shell in its window: the Workout tab appears and reads the store.
    void openShell()
    {
        shell = std::make_unique<AppShell>([] { return false; });
        shell->window().resize(platform::ui::Window::designSize());
        shell->window().makeKeyAndVisible();
        QCoreApplication::processEvents();
    }
    KovaWorkoutViewController *tab() const
    {
        auto *navigation = qobject_cast<platform::ui::NavigationController *>(
            shell->tabBarController()->viewControllers().value(TabRoots::WorkoutTab));
        return navigation ? qobject_cast<KovaWorkoutViewController *>(navigation->viewControllers().value(0)) : nullptr;
    }
    // The workout screen the tab presented, if any.
    KovaWorkoutProgressViewController *workoutScreen() const
    {
        auto *navigation = qobject_cast<platform::ui::NavigationController *>(tab()->presentedViewController());
        return navigation ? qobject_cast<KovaWorkoutProgressViewController *>(navigation->viewControllers().value(0))
                          : nullptr;
    }
    void selectTab(int index)
    {
        shell->tabBarController()->setSelectedIndex(index);
        QCoreApplication::processEvents();
    }
    // A completed log of the index, ended now.
    void complete(qint32 index)
    {
        auto log = m_manager->newAndSaveWorkoutLogByIndex(index);
        ASSERT_TRUE(log);
        log->setWorkoutStatus(2);
        log->setWorkoutEndTime(platform::Clock::current().now());
        m_manager->saveContext();
    }
    void run(double seconds) { m_clock.clock.advance(seconds); }
    // Lets animations end and queued work run.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            run(0.5);
            QCoreApplication::processEvents();
        }
    }
    // The start clip of `index` for the current trainer ("" when none).
    static QString startSound(qint64 index)
    {
        const auto clip = TrainerManager::sharedManager().currentTrainer()->getStartClipWithIndex(index);
        return clip ? clip->sfxName() : QString();
    }
    // The clip speaking now, without its extension ("" when none).
    QString speaking() const
    {
        const auto clip = audio->sfxPlayer();
        return clip && clip->isPlaying() ? QFileInfo(clip->url().toLocalFile()).completeBaseName() : QString();
    }
    // The clip speaking now comes to its end.
    void endClip()
    {
        if (const auto fake = std::dynamic_pointer_cast<FakeAudioPlayer>(audio->sfxPlayer()))
            fake->finish();
    }
    int startClipPlays(qint64 index) const
    {
        int plays = 0;
        for (const auto &player : players.created)
            if (QFileInfo(player->fileName()).completeBaseName() == startSound(index))
                plays += player->playCount;
        return plays;
    }

    FakePlayerFactory players;
    std::shared_ptr<AudioController> audio;
    std::vector<std::shared_ptr<FakeMovie>> movies;
    std::shared_ptr<FakeTrainerSelector> selector;
    QList<QPair<QString, QVariantMap>> events;
    std::unique_ptr<AppShell> shell;
};

} // namespace kova::test
