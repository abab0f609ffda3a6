// One workout from the trainer carousel to the rate prompt with every real
// piece in place: the trainer selector driven by a finger, the route replay
// as the GPS, the user's music, the statistics screen with its route map,
// the completion screen and the closing chain. Only the players (clips,
// videos, music files) are fakes, and everything runs on the manual clock.

#include "tests/app/features/workout/workout/WorkoutScreenTestSupport.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/KeysAtWindow.h"
#include "tests/support/PressAtPlace.h"

#include "app/base/AppSettings.h"
#include "app/services/coaching/GPSProviderHelper.h"
#include "app/features/workout/music/MusicControlView.h"
#include "app/features/workout/music/MusicLibrary.h"
#include "app/features/workout/postworkout/WorkoutCompleteViewController.h"
#include "app/screenkit/route/GPSRouteGenerator.h"
#include "app/features/workout/selector/TrainerSelectorCollectionViewCell.h"
#include "app/features/workout/selector/TrainerSelectorViewController.h"
#include "app/features/workout/widgets/KovaCircleProgressView.h"
#include "app/features/workout/widgets/KovaWorkoutRealTimeView.h"
#include "app/features/workout/workout/WorkoutScreenFormat.h"
#include "app/features/history/statistics/ExerciseStatisticGPSView.h"
#include "app/features/history/statistics/WorkoutStatisticsViewController.h"
#include "app/screenkit/shell/kovaPlaceHolderTextView.h"
#include "app/features/onboarding/ClosingPromptScreens.h"
#include "app/features/onboarding/KovaRatePromptViewController.h"
#include "platform/codec/PropertyList.h"
#include "platform/dispatch/Random.h"
#include "platform/foundation/AppFolders.h"
#include "platform/media/MediaLibrary.h"
#include "platform/network/Reachability.h"
#include "platform/views/Button.h"
#include "tests/support/Screenshot.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace kova::test {
namespace {

using Screen = KovaWorkoutProgressViewController;

// The workout screen with the app's own selector and statistics screen, the
// route replay switched on in the local settings file, GPS on, offline, and
// an album of the music folder chosen for the workout.
class WholeRunTest : public WorkoutScreenTest
{
protected:
    void SetUp() override
    {
        WorkoutScreenTest::SetUp();
        WorkoutScreenLinks::setTrainerSelectorMaker(nullptr);
        WorkoutScreenLinks::setStatisticsScreenMaker(nullptr);
        WorkoutScreenLinks::setIsGPSNotWorking(nullptr);
        // The screens after the run come from the registry, as the program
        // registers them.
        WorkoutStatisticsViewController::registerInStoryboard();
        WorkoutCompleteViewController::registerInStoryboard();
        ClosingPromptScreens::registerInStoryboard();
        platform::Reachability::setOverride(platform::Reachability::NotReachable);
        UserDefaultsExtension::saveIsUseGPS(true);
        UserDefaultsExtension::saveIsRatedApp(false);

        // What a developer writes into the local settings file for a run
        // without a positioning service.
        const auto replay = platform::PropertyList::serialize(
            QVariantMap{{AppSettings::kUseGpsRouteReplay, true}}, platform::PropertyList::Format::Xml);
        ASSERT_TRUE(replay);
        ASSERT_TRUE(platform::FileProtection::writeFile(AppSettings::overrideFilePath(), *replay));
        AppSettings::reload();
        ASSERT_TRUE(GPSProviderHelper::usesMockProvider());

        // One 40-minute song, longer than the workout: the music never ends
        // on its own.
        ASSERT_TRUE(music.isValid());
        const QString song = QDir(music.path()).filePath(QStringLiteral("Ana/Uphill/01.mp3"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(song).absolutePath()));
        ASSERT_TRUE(media::writeFile(song, media::id3Song("Base Camp", "Ana", "Uphill", "1") +
                                               media::mp3Frames(2, quint32(2400 * 44100.0 / 1152.0))));
        platform::media::MediaLibrary::setAuthorizationStatus(
            platform::media::MediaLibraryAuthorizationStatusAuthorized);
        platform::media::MediaLibrary::defaultMediaLibrary().setMusicFolder(music.path());
        platform::media::MediaLibrary::defaultMediaLibrary().reload();
        const auto albums = MusicLibrary::albums();
        ASSERT_EQ(albums.size(), 1);
        // Stores the choice where the screen reads it when it appears.
        audio->setMusicCollection(albums.first().collection);
    }
    void TearDown() override
    {
        WorkoutScreenTest::TearDown();
        QFile::remove(AppSettings::overrideFilePath());
        AppSettings::reload();
        platform::Reachability::setOverride(std::nullopt);
        platform::Random::setShared(nullptr);
    }

    TrainerSelectorViewController *trainerSelector() const
    {
        for (platform::ui::ViewController *child : screen->childViewControllers())
            if (auto *selector = dynamic_cast<TrainerSelectorViewController *>(child))
                return selector;
        return nullptr;
    }
    // A quick flick of a finger to the left across the carousel, a frame at
    // a time on the manual clock, as a person picks the next trainer.
    void flickToTheNextTrainer(TrainerSelectorViewController *selector)
    {
        QWidget *carousel = selector->trainerCollectionView();
        const QPoint start(300, 200);
        QTest::mousePress(carousel, Qt::LeftButton, {}, start);
        for (int i = 1; i <= 6; ++i) {
            run(1.0 / 60);
            QTest::mouseMove(carousel, start - QPoint(10 * i, 0));
        }
        QTest::mouseRelease(carousel, Qt::LeftButton, {}, start - QPoint(60, 0));
        settle();
    }
    MusicControlView *musicBar() const { return screen->view()->findChild<MusicControlView *>(); }
    bool musicPlays() const { return audio->getMusicPlaybackState() == MPMusicPlaybackStatePlaying; }
    quint64 exercised() const { return screen->totalExercisedTime(); }
    // Runs second by second until `seconds` of exercise are done.
    void runUntilExercised(quint64 seconds)
    {
        while (exercised() < seconds)
            run(1);
    }
    // The clip named `part` speaks with the music paused; it ends and the
    // music plays again.
    void expectClipOverPausedMusic(const QString &part)
    {
        EXPECT_TRUE(speaking().contains(part)) << "expected " << qPrintable(part) << ", speaking "
                                               << qPrintable(speaking()) << " at " << exercised() << " s";
        EXPECT_EQ(audio->getMusicPlaybackState(), MPMusicPlaybackStatePaused) << qPrintable(part);
        endClip();
        EXPECT_TRUE(speaking().isEmpty());
        EXPECT_TRUE(musicPlays()) << "music resumed after " << qPrintable(part);
    }
    // The step's name, its clock (time left in the step) and the workout's
    // time left, exactly as written.
    void expectFigures(const QString &name, const QString &stepClock, const QString &timeLeft)
    {
        EXPECT_EQ(screen->nameLabel()->text(), name) << "at " << exercised() << " s";
        EXPECT_EQ(screen->exerciseTimeLabel()->text(), stepClock) << "at " << exercised() << " s";
        EXPECT_EQ(screen->leftTimeLabel()->text(), timeLeft) << "at " << exercised() << " s";
    }
    // The distance and pace tiles show what the replayed route measured.
    void expectGpsTiles()
    {
        ASSERT_TRUE(screen->gpsEnabled());
        const double miles = screen->workoutRunHelper()->totalDistance();
        EXPECT_GT(miles, 0.0) << "the replay moved the runner";
        EXPECT_NE(screen->paceView()->info(), QStringLiteral("--'--\"")) << "a pace from the route";
        EXPECT_EQ(screen->distanceView()->attributedInfo(),
                  WorkoutScreenFormat::distanceText(true, miles, UserDefaultsExtension::isUseMeters()));
    }
    // The route document the log holds, as fixes.
    static QJsonArray storedRoute(const WorkoutLogRecord &log)
    {
        const auto bytes = log.EntityByGpsRoute();
        return bytes ? QJsonDocument::fromJson(*bytes).object().value(QStringLiteral("gpsData")).toArray()
                     : QJsonArray();
    }

    // Pixels of the map in the route's colour, the trainer's header tone.
    int routePixels(const QImage &shot, const QWidget &map) const
    {
        const QColor route = TrainerManager::sharedManager().currentTrainer()->navHeaderBackgroundColor();
        const QRect area(map.mapTo(&window, QPoint(0, 0)), map.size());
        const qreal scale = shot.devicePixelRatio();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shot.pixelColor(int(x * scale), int(y * scale));
                count += std::abs(c.red() - route.red()) + std::abs(c.green() - route.green())
                                 + std::abs(c.blue() - route.blue())
                             <= 60
                             ? 1
                             : 0;
            }
        return count;
    }

    QTemporaryDir music;
};

// START pressed by the keyboard leaves the keys on the workout's main
// control, Pause: not on Quit, where a stray Return would ask to quit.
TEST_F(WholeRunTest, StartByTheKeyboardLeavesTheFocusOnPause)
{
    open(6);
    ASSERT_NE(trainerSelector(), nullptr);
    if (!movies.empty())
        movies.back()->finish(); // the card's introduction ends
    settle();
    pressKey(&window, Qt::Key_Shift);
    QWidget *start = nullptr;
    for (int i = 0; i < 40 && !start; ++i) {
        pressKey(&window, Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        if (focused && focused->objectName() == QStringLiteral("actionBtn"))
            start = focused;
    }
    ASSERT_NE(start, nullptr) << "Tab never reached a card's START";
    pressKey(&window, Qt::Key_Return);
    ASSERT_TRUE(screen->isShowingGetReadyVideo());
    movies.back()->finish();
    settle();
    ASSERT_EQ(screen->state(), Screen::InProgress);
    EXPECT_EQ(QApplication::focusWidget(), screen->pauseButton())
        << "the focus went to " << qPrintable(describeWidget(QApplication::focusWidget()));
}

// Tab follows what is drawn: the bar of the selector, then the card's
// START, then the music bar along the window's bottom.
TEST_F(WholeRunTest, TabReachesTheCardsStartBeforeTheMusicBar)
{
    open(6);
    ASSERT_NE(trainerSelector(), nullptr);
    if (!movies.empty())
        movies.back()->finish();
    settle();
    ASSERT_NE(musicBar(), nullptr);
    QStringList order;
    bool barFirst = false;
    QWidget *start = nullptr;
    for (int i = 0; i < 40 && !start; ++i) {
        pressKey(&window, Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        if (!focused)
            continue;
        order << describeWidget(focused);
        if (focused->objectName() == QStringLiteral("actionBtn"))
            start = focused;
        else if (musicBar()->isAncestorOf(focused))
            barFirst = true;
    }
    ASSERT_NE(start, nullptr) << "Tab never reached a card's START: " << qPrintable(order.join(QStringLiteral(", ")));
    EXPECT_FALSE(barFirst) << "the music bar came before START: " << qPrintable(order.join(QStringLiteral(", ")));
}

TEST_F(WholeRunTest, APlanRunsFromADraggedTrainerChoiceWithRouteAndMusicToTheRatePrompt)
{
    // r = 151: the encouragement comes as for the plan's other tests.
    platform::Random::setShared(std::make_unique<ScriptedRandom>(std::vector<std::uint32_t>{151}));
    open(6);
    ASSERT_TRUE(screen->workoutRunHelper());
    TrainerSelectorViewController *selector = trainerSelector();
    ASSERT_NE(selector, nullptr) << "the app's own selector lies over the screen";
    EXPECT_TRUE(screen->isOnSelectTrainerPage());

    // The user starts the music from the bar before choosing a trainer.
    ASSERT_NE(musicBar(), nullptr);
    musicBar()->playTrackButton()->click();
    ASSERT_TRUE(musicPlays());

    // A flick picks the next trainer; its card comes to the centre and plays
    // its introduction, after which its start button starts the workout.
    const std::int32_t before = TrainerManager::sharedManager().currentTrainerType();
    flickToTheNextTrainer(selector);
    const std::int32_t chosen = TrainerManager::sharedManager().currentTrainerType();
    EXPECT_NE(chosen, before) << "dragging chose another trainer";
    auto *card = static_cast<TrainerSelectorCollectionViewCell *>(
        selector->trainerCollectionView()->cellForItemAtIndexPath({0, 10}));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->trainer()->type(), chosen);
    ASSERT_FALSE(movies.empty());
    movies.back()->finish(); // the card's introduction ends
    settle();
    const std::weak_ptr<platform::ui::ViewController> selectorHeld = selector->shared_from_this();
    ASSERT_TRUE(pressAtItsPlace(card->actionBtn()));
    EXPECT_EQ(trainerSelector(), nullptr) << "the selector left the screen";
    ASSERT_TRUE(screen->isShowingGetReadyVideo());
    EXPECT_TRUE(lastMovie().contains(QStringLiteral("getready"))) << qPrintable(lastMovie());
    EXPECT_EQ(screen->videoPlayer()->view()->window(), &window) << "the get-ready video shows over the screen";
    movies.back()->finish();
    QCoreApplication::processEvents();
    EXPECT_TRUE(selectorHeld.expired()) << "the selector and its cards went with the start";
    ASSERT_EQ(screen->state(), Screen::InProgress);
    const std::size_t moviesBeforeTheRun = movies.size();

    // 0 s: the warm-up's clip over paused music.
    EXPECT_EQ(exercised(), 0u);
    expectFigures(QStringLiteral("Warm Up Walk"), QStringLiteral("01:00"), QStringLiteral("Time Left - 05:00"));
    // Video and voice are the chosen trainer's (file names start with the
    // trainer's prefix).
    const QString prefix = lastMovie().section(QLatin1Char('_'), 0, 0) + QLatin1Char('_');
    EXPECT_TRUE(speaking().startsWith(prefix)) << qPrintable(speaking()) << " vs " << qPrintable(lastMovie());
    expectClipOverPausedMusic(QStringLiteral("warmup"));

    // 25 s: clocks, ring and tiles from the replayed route.
    run(25);
    EXPECT_EQ(exercised(), 25u);
    expectFigures(QStringLiteral("Warm Up Walk"), QStringLiteral("00:35"), QStringLiteral("Time Left - 04:35"));
    EXPECT_NEAR(screen->progressView()->progress(), 25.0 / 300, 1e-9);
    expectGpsTiles();

    // Paused for 20 s the clocks stand still; resumed they go on.
    screen->pauseButton()->click();
    run(20);
    EXPECT_EQ(exercised(), 25u);
    expectFigures(QStringLiteral("Warm Up Walk"), QStringLiteral("00:35"), QStringLiteral("Time Left - 04:35"));
    screen->pauseButton()->click();
    EXPECT_FALSE(screen->pauseButton()->isSelected());

    // Skip, back, skip: each step's clip, each over paused music.
    screen->nextButton()->click();
    EXPECT_EQ(screen->nameLabel()->text(), QStringLiteral("Jog"));
    expectClipOverPausedMusic(QStringLiteral("jog"));
    screen->preButton()->click();
    EXPECT_EQ(screen->nameLabel()->text(), QStringLiteral("Warm Up Walk"));
    expectClipOverPausedMusic(QStringLiteral("warmup"));
    screen->nextButton()->click();
    expectClipOverPausedMusic(QStringLiteral("jog"));
    const quint64 jogStart = exercised();
    EXPECT_EQ(jogStart, 25u) << "skipping exercises no time";
    run(10);
    expectFigures(QStringLiteral("Jog"), QStringLiteral("01:50"), QStringLiteral("Time Left - 03:50"));

    // Away from the front at the jog's end: the walk's clip plays and its
    // notification waits; both are gone from the tray on return.
    runUntilExercised(jogStart + 118);
    platform::Application::shared().setApplicationState(platform::ApplicationState::Background);
    run(1);
    EXPECT_EQ(screen->nameLabel()->text(), QStringLiteral("Jog"));
    EXPECT_TRUE(notifications().deliveredNotifications().isEmpty());
    run(1);
    EXPECT_EQ(screen->nameLabel()->text(), QStringLiteral("Walk")) << "at " << exercised() << " s";
    EXPECT_FALSE(notifications().deliveredNotifications().isEmpty()) << "the step change shows while away";
    expectClipOverPausedMusic(QStringLiteral("walk"));
    platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
    EXPECT_TRUE(notifications().deliveredNotifications().isEmpty()) << "withdrawn on return";

    // The halfway cue in front is a video, once less than half is left:
    // at 151 of 300 s, not at 150.
    runUntilExercised(150);
    EXPECT_FALSE(screen->workoutRunHelper()->audioHalfwayOnce);
    run(1);
    EXPECT_EQ(exercised(), 151u);
    EXPECT_TRUE(screen->workoutRunHelper()->audioHalfwayOnce);
    // A video is no clip: the in-app music plays on under it.
    EXPECT_TRUE(musicPlays());
    EXPECT_TRUE(lastMovie().contains(QStringLiteral("halfway"))) << qPrintable(lastMovie());
    EXPECT_TRUE(screen->isPlayingVideo());
    movies.back()->finish();
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->isPlayingVideo());

    // Away again: the encouragement comes as a clip over paused music, once
    // less than 35 % is left: at 196 of 300 s.
    runUntilExercised(190);
    platform::Application::shared().setApplicationState(platform::ApplicationState::Background);
    runUntilExercised(195);
    EXPECT_FALSE(screen->workoutRunHelper()->audioEncourageOnce);
    run(1);
    EXPECT_TRUE(screen->workoutRunHelper()->audioEncourageOnce) << "at " << exercised() << " s";
    expectClipOverPausedMusic(QStringLiteral("encourage"));
    platform::Application::shared().setApplicationState(platform::ApplicationState::Active);

    // The cool-down, the last clip; the music plays on after it.
    runUntilExercised(jogStart + 120 + 60 - 1);
    EXPECT_EQ(screen->nameLabel()->text(), QStringLiteral("Walk"));
    run(1);
    EXPECT_EQ(screen->nameLabel()->text(), QStringLiteral("Cool Down"));
    expectClipOverPausedMusic(QStringLiteral("cooldown"));
    expectGpsTiles();

    // The end: the app's statistics screen with the replayed route.
    run(60);
    settle();
    EXPECT_EQ(screen->state(), Screen::Finish);
    auto *statistics = dynamic_cast<WorkoutStatisticsViewController *>(navigation->topViewController());
    ASSERT_NE(statistics, nullptr);
    const std::shared_ptr<WorkoutLogRecord> log = screen->workoutRunHelper()->workoutLog();
    ASSERT_TRUE(log);
    EXPECT_EQ(log->workoutStatus(), 2);
    const QJsonArray route = storedRoute(*log);
    EXPECT_GT(route.size(), 100) << "a fix a second or so";
    auto *panel = dynamic_cast<ExerciseStatisticGPSView *>(statistics->panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(statistics->needShowMap());
    ASSERT_TRUE(panel->gpsRouteGenerator());
    EXPECT_EQ(panel->gpsRouteGenerator()->points().size(), route.size()) << "every recorded point on the map";
    EXPECT_EQ(panel->gpsRouteGenerator()->events().size(), 2) << "the pause and the resume";
    // The line runs, breaks for the paused 20 s (drawn dashed), runs on.
    EXPECT_EQ(panel->gpsRouteGenerator()->gpsRoutes().size(), 2);
    ASSERT_EQ(panel->gpsRouteGenerator()->pauseRoutes().size(), 1);
    EXPECT_EQ(panel->gpsRouteGenerator()->pauseRoutes().first().size(), 20) << "a replayed fix each paused second";
    // The run ended in front: the trainer's completion video plays over the
    // statistics until it ends.
    EXPECT_TRUE(lastMovie().contains(QStringLiteral("complete"))) << qPrintable(lastMovie());
    movies.back()->finish();
    // The only videos of the run were its cues: the selector, gone since
    // the start, played no introduction on the returns to the front.
    QStringList runVideos;
    for (std::size_t i = moviesBeforeTheRun; i < movies.size(); ++i)
        runVideos << movies[i]->fileName();
    EXPECT_EQ(runVideos, (QStringList{prefix + QStringLiteral("video_halfway_01.mp4"),
                                      prefix + QStringLiteral("video_complete_01.mp4")}));
    run(1.0); // the map's zoom onto the route ends
    QCoreApplication::processEvents();
    const QImage shot = kova::test::screenImage(window);
    const QString path = QStringLiteral(KOVA_WORKOUT_SCREENSHOT_DIR "/whole-run-statistics.png");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    EXPECT_TRUE(shot.save(path)) << qPrintable(path);
    EXPECT_GT(routePixels(shot, *panel->routeMapView()), 50) << "the route is drawn on the map";
    // The share message longer than its field scrolls as a phone's does,
    // without a desktop scroll bar beside it.
    ASSERT_NE(panel->messageTextView(), nullptr);
    EXPECT_GT(panel->messageTextView()->verticalScrollBar()->maximum(), 0) << "the message fits its field";
    EXPECT_FALSE(panel->messageTextView()->verticalScrollBar()->isVisible());

    // Log Workout (signed out): the completion screen; its close button runs
    // the closing chain, which for plan index 6 asks for a rating.
    statistics->notLoginLogWorkoutBtn()->click();
    settle();
    auto *complete = dynamic_cast<WorkoutCompleteViewController *>(navigation->topViewController());
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->workoutLog(), log);
    complete->completeDismissButton()->click();
    settle();
    EXPECT_NE(dynamic_cast<KovaRatePromptViewController *>(navigation->topViewController()), nullptr);
    EXPECT_EQ(root->presentedViewController(), navigation.get());

    // The store, read afresh, holds the completed run.
    reopen();
    const auto logs = m_manager->getAllCompletedWorkoutLogs();
    ASSERT_EQ(logs.size(), 1);
    const auto stored = logs.first();
    EXPECT_EQ(stored->workoutStatus(), 2);
    EXPECT_EQ(stored->workoutIndex(), 6);
    // Each step entered is logged: warm up, jog, warm up again, jog again,
    // walk, cool down.
    EXPECT_EQ(stored->exerciseLog().size(), 6);
    EXPECT_EQ(stored->pauseEvent().size(), 2) << "the pause and the resume";
    EXPECT_EQ(storedRoute(*stored).size(), route.size());
}

} // namespace
} // namespace kova::test
