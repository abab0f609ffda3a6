#pragma once

#include "tests/app/services/coaching/AudioTestSupport.h"
#include "tests/app/services/history/LogStoreFixture.h"

#include "app/services/plan/AppData.h"
#include "app/services/coaching/AudioController.h"
#include "app/services/plan/ExerciseItem.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/coaching/VideoPlayer.h"
#include "app/services/plan/WorkoutData.h"
#include "app/services/plan/WorkoutItem.h"
#include "app/services/coaching/WorkoutRunHelper.h"
#include "app/features/workout/selector/TrainerSelectorProtocol.h"
#include "app/features/workout/workout/KovaWorkoutProgressViewController.h"
#include "app/features/workout/workout/WorkoutScreenLinks.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/app/Application.h"
#include "platform/app/LocalNotificationCenter.h"
#include "platform/audio/AudioSession.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/video/MovieSource.h"
#include "platform/views/AlertController.h"
#include "platform/views/AlertView.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace kova::test {

// A trainer video the test ends by hand.
class FakeMovie final : public platform::video::MovieSource
{
public:
    using MovieSource::MovieSource;
    void cancelProcessing() override {}
    void finish() { endProcessing(); }
    QString fileName() const { return QFileInfo(url().toLocalFile()).fileName(); }
    // Like a file that cannot be decoded: the end comes from the start itself.
    bool endsAtStart = false;

protected:
    void startDecoding() override
    {
        if (endsAtStart)
            endProcessing();
    }
};

// The trainer selector as the screen sees it: a screen over the workout
// screen that hands the start on as its start button would.
class FakeTrainerSelector : public platform::ui::ViewController
{
public:
    std::weak_ptr<TrainerSelectorProtocol> delegate;
    QList<std::uint32_t> statuses;
    // The start button: the selector leaves, then the host starts.
    void pressStart()
    {
        removeFromParentViewController();
        if (const auto host = delegate.lock())
            host->startWorkout();
    }
};

// A next screen (statistics, treadmill, settings) that records what it got.
class RecordingScreen : public platform::ui::ViewController
{
public:
    explicit RecordingScreen(QString kind, std::shared_ptr<WorkoutLogRecord> log = {}, bool video = false)
        : kind(std::move(kind)), log(std::move(log)), needShowCompleteVideo(video)
    {
    }
    QString kind;
    std::shared_ptr<WorkoutLogRecord> log;
    bool needShowCompleteVideo;
};

struct ShortStep
{
    const char *name;
    qint64 type;
    qint64 seconds;
};

// A plan of `count` copies of one workout: a lead-in that never runs, then
// the given steps.
inline std::shared_ptr<AppData> shortPlan(std::initializer_list<ShortStep> steps, int count = 28)
{
    QList<std::shared_ptr<WorkoutItem>> items;
    for (int i = 0; i < count; ++i) {
        auto workout = std::make_shared<WorkoutItem>();
        workout->setName(QStringLiteral("WEEK 2 DAY %1").arg(i));
        QList<std::shared_ptr<ExerciseItem>> exercises;
        auto leadIn = std::make_shared<ExerciseItem>();
        leadIn->setExerciseName(QStringLiteral("get ready"));
        leadIn->setExerciseType(0);
        leadIn->setExerciseDurationSeconds(0);
        exercises << leadIn;
        for (const ShortStep &step : steps) {
            auto item = std::make_shared<ExerciseItem>();
            item->setExerciseName(QString::fromLatin1(step.name));
            item->setExerciseType(step.type);
            item->setExerciseDurationSeconds(step.seconds);
            exercises << item;
        }
        workout->setExerciseItems(exercises);
        items << workout;
    }
    auto data = std::make_shared<WorkoutData>();
    data->setWorkoutItems(items);
    auto app = std::make_shared<AppData>();
    app->setWorkoutData(data);
    return app;
}

// The workout screen opened as the Workout tab opens it (index set, in a
// navigation controller with a hidden bar, presented modally), with its own
// log store, the manual clock, fake players for clips and videos, and fakes
// for the selector and the screens that follow.
class WorkoutScreenTest : public ::testing::Test, public LogStoreFixture
{
protected:
    void SetUp() override
    {
        openStore();
        UserDefaultsExtension::saveIsUseGPS(false);
        TrainerManager::sharedManager().setHalfwayAudio(true);
        kovaAppDelegate::shared().setAppData(shortPlan({{"warm up walk", 0, 60}, {"jog", 2, 120}, {"walk", 1, 60},
                                                        {"cool down", 4, 60}}));
        platform::audio::AudioSession::sharedInstance().reset();
        platform::video::setMovieFactory([this](const QUrl &url) {
            auto movie = std::make_shared<FakeMovie>(url);
            movie->endsAtStart = moviesEndAtStart;
            movies.push_back(movie);
            return movie;
        });
        audio = std::make_shared<AudioController>();
        kovaAppDelegate::shared().setAudCtrl(audio);
        TrainerManager::sharedManager().currentTrainer()->registerAudioClips(audio.get());
        notifications().setPresenter(nullptr);
        notifications().resetRecords();
        platform::Application::shared().setApplicationState(platform::ApplicationState::Active);

        WorkoutScreenLinks::setTrainerSelectorMaker([this](std::weak_ptr<TrainerSelectorProtocol> delegate) {
            auto fake = std::make_shared<FakeTrainerSelector>();
            fake->delegate = delegate;
            selector = fake;
            return WorkoutScreenLinks::TrainerSelector{fake, [fake](std::uint32_t s) { fake->statuses << s; }};
        });
        WorkoutScreenLinks::setStatisticsScreenMaker([](std::shared_ptr<WorkoutLogRecord> log, bool video) {
            return std::make_shared<RecordingScreen>(QStringLiteral("statistics"), log, video);
        });
        WorkoutScreenLinks::setTreadmillScreenMaker([](std::shared_ptr<WorkoutLogRecord> log, bool video) {
            return std::make_shared<RecordingScreen>(QStringLiteral("treadmill"), log, video);
        });
        // The GPS distance counts as measured unless a test says otherwise.
        WorkoutScreenLinks::setIsGPSNotWorking([](double) { return false; });
        WorkoutScreenLinks::setSettingsScreenMaker([] { return std::make_shared<RecordingScreen>(QStringLiteral("settings")); });

        // As the launch wires it: a trainer video with no host covers the
        // program's window, here the test's.
        VideoPlayer::setOverlayHostSource([this]() -> QWidget * { return &window; });

        window.resize(platform::ui::Window::designSize());
        window.setRootViewController(root);
        window.show();
    }
    void TearDown() override
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        if (screen && screen->workoutRunHelper())
            screen->workoutRunHelper()->stopWorkout();
        root->dismissViewControllerAnimated(false);
        settle();
        screen.reset();
        navigation.reset();
        WorkoutScreenLinks::reset();
        VideoPlayer::setOverlayHostSource({});
        platform::video::setMovieFactory(nullptr);
        platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
        platform::Application::shared().setIdleTimerDisabled(false);
        notifications().resetRecords();
        kovaAppDelegate::shared().setAudCtrl(nullptr);
        kovaAppDelegate::shared().setAppData(nullptr);
        closeStore();
    }

    static platform::LocalNotificationCenter &notifications() { return platform::LocalNotificationCenter::shared(); }

    void open(quint64 index)
    {
        screen = KovaWorkoutProgressViewController::fromNib();
        screen->setWorkoutIndex(index);
        navigation = std::make_shared<platform::ui::NavigationController>(screen);
        navigation->setNavigationBarHidden(true);
        root->presentViewController(navigation, false);
        settle();
    }
    // Lets animations end and queued work run.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            m_clock.clock.advance(0.5);
            QCoreApplication::processEvents();
        }
    }
    void run(double seconds) { m_clock.clock.advance(seconds); }
    // Picks the trainer and lets the get-ready video play to its end.
    void startThroughTheVideo()
    {
        ASSERT_TRUE(selector);
        selector->pressStart();
        ASSERT_TRUE(screen->isShowingGetReadyVideo());
        ASSERT_FALSE(movies.empty());
        movies.back()->finish();
        QCoreApplication::processEvents();
        ASSERT_FALSE(screen->isShowingGetReadyVideo());
        ASSERT_EQ(screen->state(), KovaWorkoutProgressViewController::InProgress);
    }
    // The file of the clip speaking now ("" when none).
    QString speaking() const
    {
        const auto clip = audio->sfxPlayer();
        return clip && clip->isPlaying() ? QFileInfo(clip->url().toLocalFile()).fileName() : QString();
    }
    // The clip speaking now comes to its end.
    void endClip()
    {
        if (const auto fake = std::dynamic_pointer_cast<FakeAudioPlayer>(audio->sfxPlayer()))
            fake->finish();
    }
    QString lastMovie() const { return movies.empty() ? QString() : movies.back()->fileName(); }
    QStringList alertActions() const
    {
        QStringList titles;
        for (auto *alert : platform::ui::AlertController::visibleControllers())
            for (const auto &action : alert->actions())
                titles << action.title;
        return titles;
    }
    RecordingScreen *topRecordingScreen() const
    {
        return navigation ? dynamic_cast<RecordingScreen *>(navigation->topViewController()) : nullptr;
    }

    FakePlayerFactory players;
    std::shared_ptr<AudioController> audio;
    std::vector<std::shared_ptr<FakeMovie>> movies;
    bool moviesEndAtStart = false;
    std::shared_ptr<FakeTrainerSelector> selector;
    platform::ui::Window window;
    std::shared_ptr<platform::ui::ViewController> root = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<KovaWorkoutProgressViewController> screen;
    std::shared_ptr<platform::ui::NavigationController> navigation;
};

} // namespace kova::test
