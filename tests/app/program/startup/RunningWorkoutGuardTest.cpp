// Closing the app's window, or the desktop ending the program (SIGTERM),
// while a workout runs: the real window of the shell with the real workout
// screen, engine and log store on the manual clock. Screenshots of the
// prompt go to build/screenshots/startup/.

#include "tests/app/features/workout/workout/WorkoutScreenTestSupport.h"
#include "tests/support/PressAtPlace.h"

#include "app/program/startup/AppShell.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/MediaThread.h"
#include "platform/foundation/Bundle.h"
#include "platform/views/AlertController.h"
#include "platform/views/Button.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QSemaphore>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWindow>

#include <csignal>

namespace kova::test {
namespace {

// The workout screen presented over the app's tab bar controller, as the
// Workout tab presents it, in the window of a real shell.
class RunningWorkoutGuardTest : public WorkoutScreenTest
{
protected:
    void SetUp() override
    {
        WorkoutScreenTest::SetUp();
        shell = std::make_unique<AppShell>([] { return false; });
        shell->window().makeKeyAndVisible();
        settle();
    }
    void TearDown() override
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        if (screen && screen->workoutRunHelper())
            screen->workoutRunHelper()->stopWorkout();
        shell->tabBarController()->dismissViewControllerAnimated(false);
        settle();
        screen.reset();
        navigation.reset();
        shell.reset();
        WorkoutScreenTest::TearDown();
    }

    platform::ui::Window &appWindow() { return shell->window(); }

    void openInShell(quint64 index)
    {
        screen = KovaWorkoutProgressViewController::fromNib();
        screen->setWorkoutIndex(index);
        navigation = std::make_shared<platform::ui::NavigationController>(screen);
        navigation->setNavigationBarHidden(true);
        shell->tabBarController()->presentViewController(navigation, false);
        settle();
    }
    // The workout runs for `seconds` of exercise.
    void runFor(quint64 seconds)
    {
        while (screen->totalExercisedTime() < seconds)
            run(1);
    }

    // The window manager's close (WM_DELETE_WINDOW): a spontaneous close
    // event to the window's platform window, as the platform plug-in hands
    // it on. Answers whether the window let itself be closed.
    bool closeAsTheWindowManagerDoes()
    {
        QWindow *handle = appWindow().windowHandle();
        EXPECT_NE(handle, nullptr);
        if (!handle)
            return false;
        QCloseEvent event;
        QSpontaneKeyEvent::setSpontaneous(&event);
        QCoreApplication::sendEvent(handle, &event);
        QCoreApplication::processEvents();
        return event.isAccepted();
    }

    static platform::ui::AlertController *prompt()
    {
        const auto shown = platform::ui::AlertController::visibleControllers();
        return shown.size() == 1 ? shown.first() : nullptr;
    }
    // Clicks the prompt's button `title` where it lies.
    void press(const QString &title)
    {
        platform::ui::AlertController *alert = prompt();
        ASSERT_NE(alert, nullptr);
        int index = 0;
        while (index < alert->actions().size() && alert->actions().at(index).title != title)
            ++index;
        QPushButton *button = alert->alertView()->buttonAtIndex(index);
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(button->text(), title);
        EXPECT_TRUE(kova::test::pressAtItsPlace(button));
        settle();
    }

    std::shared_ptr<WorkoutLogRecord> log() const { return screen->workoutRunHelper()->workoutLog(); }
    // Whether the workout's clock still counts.
    bool workoutGoesOn()
    {
        const quint64 before = screen->totalExercisedTime();
        run(5);
        return screen->totalExercisedTime() > before;
    }

    // The window with the alerts over it where they show, into
    // build/screenshots/startup/.
    void shoot(const QString &name)
    {
        QImage shot = appWindow().grab().toImage();
        {
            QPainter painter(&shot);
            for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
                painter.drawImage(alert->mapTo(&appWindow(), QPoint(0, 0)), alert->grab().toImage());
        }
        const QString path = QStringLiteral(KOVA_STARTUP_SCREENSHOT_DIR) + QLatin1Char('/') + name;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        EXPECT_TRUE(shot.save(path)) << qPrintable(path);
    }

    std::unique_ptr<AppShell> shell;
};

const QStringList kSaveOffer{QStringLiteral("Cancel"), QStringLiteral("Discard"), QStringLiteral("Save")};

struct CloseCase
{
    const char *name;
    quint64 exercisedSeconds;
    QStringList offered;
    const char *choice;
    bool closes;
    qint32 status; // the log's status afterwards
};

class CloseDuringWorkoutTest : public RunningWorkoutGuardTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(CloseDuringWorkoutTest, TheCloseAsksWhatTheWorkoutsQuitAsksAndDoesWhatWasChosen)
{
    const CloseCase &c = GetParam();
    openInShell(2);
    startThroughTheVideo();
    runFor(c.exercisedSeconds);

    EXPECT_FALSE(closeAsTheWindowManagerDoes()) << "the close waits for an answer";
    EXPECT_TRUE(appWindow().isVisible());
    platform::ui::AlertController *alert = prompt();
    ASSERT_NE(alert, nullptr) << "one prompt";
    EXPECT_EQ(alert->title(), QStringLiteral("Quit workout?"));
    EXPECT_EQ(alert->message(), QStringLiteral("You haven't completed the workout.  Are you sure you want to quit?"));
    EXPECT_EQ(alertActions(), c.offered);
    EXPECT_TRUE(workoutGoesOn()) << "the workout runs while the prompt shows";
    shoot(QStringLiteral("close-during-workout-%1.png").arg(QString::fromLatin1(c.name)));

    press(QString::fromLatin1(c.choice));
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(!appWindow().isVisible(), c.closes);
    EXPECT_EQ(log()->workoutStatus(), c.status);
    if (c.status == 2) {
        EXPECT_GT(log()->forceQuitExerciseIndex(), 0) << "saved as the quit prompt's Save saves";
        EXPECT_GE(log()->workoutTime(), qint32(c.exercisedSeconds));
    }
    const bool quit = c.closes && c.status == 1;
    EXPECT_EQ(shell->tabBarController()->presentedViewController() == nullptr, quit)
        << "a quit workout leaves; a saved one goes on to its statistics";
    EXPECT_EQ(workoutGoesOn(), !c.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, CloseDuringWorkoutTest,
    ::testing::Values(
        CloseCase{"minutes_in_save", 200, kSaveOffer, "Save", true, 2},
        CloseCase{"minutes_in_discard", 200, kSaveOffer, "Discard", true, 1},
        CloseCase{"minutes_in_cancel", 200, kSaveOffer, "Cancel", false, 1},
        CloseCase{"under_a_minute_quit", 30, {QStringLiteral("Cancel"), QStringLiteral("Quit")}, "Quit", true, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RunningWorkoutGuardTest, CancelKeepsTheWorkoutRunningAndALaterCloseAsksAgain)
{
    openInShell(2);
    startThroughTheVideo();
    runFor(120);
    ASSERT_FALSE(closeAsTheWindowManagerDoes());
    press(QStringLiteral("Cancel"));
    EXPECT_TRUE(appWindow().isVisible());
    EXPECT_TRUE(workoutGoesOn());

    ASSERT_FALSE(closeAsTheWindowManagerDoes());
    press(QStringLiteral("Save"));
    EXPECT_FALSE(appWindow().isVisible());
    EXPECT_EQ(log()->workoutStatus(), 2);
}

TEST_F(RunningWorkoutGuardTest, ACloseWhileTheQuitControlsPromptShowsKeepsThatOnePromptAndItsAnswerCloses)
{
    openInShell(2);
    startThroughTheVideo();
    runFor(90);
    EXPECT_TRUE(kova::test::pressAtItsPlace(screen->quitButton()));
    ASSERT_NE(prompt(), nullptr);
    EXPECT_FALSE(closeAsTheWindowManagerDoes());
    ASSERT_NE(prompt(), nullptr) << "still one prompt";
    press(QStringLiteral("Discard"));
    EXPECT_FALSE(appWindow().isVisible());
}

// Workout Options, opened from the running workout's gear, lies over the
// workout screen in its navigation controller: the workout is no longer the
// top screen, and a close still asks first and keeps the run on Cancel.
TEST_F(RunningWorkoutGuardTest, ACloseWithWorkoutOptionsOverTheRunningWorkoutStillAsks)
{
    openInShell(2);
    startThroughTheVideo();
    runFor(150);
    WorkoutScreenLinks::setSettingsScreenMaker({}); // the app's own Workout Options
    ASSERT_TRUE(kova::test::pressAtItsPlace(screen->settingButton()));
    settle();
    platform::ui::ViewController *options = navigation->topViewController();
    ASSERT_NE(options, screen.get()) << "the gear opened nothing";
    EXPECT_EQ(options->title(), QStringLiteral("Workout Options"));
    EXPECT_TRUE(options->view()->isVisible());

    EXPECT_FALSE(closeAsTheWindowManagerDoes()) << "the run would end unasked";
    EXPECT_TRUE(appWindow().isVisible());
    platform::ui::AlertController *alert = prompt();
    ASSERT_NE(alert, nullptr) << "one prompt";
    EXPECT_EQ(alert->title(), QStringLiteral("Quit workout?"));
    EXPECT_EQ(alertActions(), kSaveOffer);
    shoot(QStringLiteral("close-over-workout-options.png"));

    press(QStringLiteral("Cancel"));
    EXPECT_TRUE(appWindow().isVisible());
    EXPECT_EQ(navigation->topViewController(), options) << "Workout Options stays where it was";
    EXPECT_TRUE(workoutGoesOn());
    EXPECT_EQ(log()->workoutStatus(), 1);

    ASSERT_FALSE(closeAsTheWindowManagerDoes());
    press(QStringLiteral("Save"));
    EXPECT_FALSE(appWindow().isVisible());
    EXPECT_EQ(log()->workoutStatus(), 2);
    EXPECT_GE(log()->workoutTime(), 150);
}

TEST_F(RunningWorkoutGuardTest, WithoutARunningWorkoutTheWindowClosesAtOnce)
{
    // The Workout tab alone.
    EXPECT_TRUE(closeAsTheWindowManagerDoes());
    EXPECT_FALSE(appWindow().isVisible());
    EXPECT_TRUE(platform::ui::AlertController::visibleControllers().isEmpty());

    // The workout screen under the trainer selector: nothing started yet.
    appWindow().show();
    openInShell(2);
    EXPECT_TRUE(closeAsTheWindowManagerDoes());
    EXPECT_TRUE(platform::ui::AlertController::visibleControllers().isEmpty());

    // A workout that has come to its end (the statistics follow).
    appWindow().show();
    shell->tabBarController()->dismissViewControllerAnimated(false);
    settle();
    openInShell(2);
    startThroughTheVideo();
    run(60 + 120 + 60 + 60 + 2);
    ASSERT_EQ(log()->workoutStatus(), 2);
    EXPECT_TRUE(closeAsTheWindowManagerDoes());
    EXPECT_TRUE(platform::ui::AlertController::visibleControllers().isEmpty());
}

TEST_F(RunningWorkoutGuardTest, TheDesktopEndingTheProgramSavesTheRunningWorkoutAsSaveDoes)
{
    struct sigaction current = {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &current), 0);
    ASSERT_NE(current.sa_handler, SIG_DFL) << "SIGTERM would end the program on the spot";

    openInShell(2);
    startThroughTheVideo();
    runFor(200);
    // The prompt of a close a moment before goes unanswered.
    ASSERT_FALSE(closeAsTheWindowManagerDoes());
    ASSERT_NE(prompt(), nullptr);

    ASSERT_EQ(::raise(SIGTERM), 0);
    for (int turn = 0; turn < 5 && log()->workoutStatus() != 2; ++turn)
        QCoreApplication::processEvents();

    EXPECT_EQ(log()->workoutStatus(), 2);
    EXPECT_GT(log()->forceQuitExerciseIndex(), 0);
    EXPECT_GE(log()->workoutTime(), 200);
    EXPECT_TRUE(screen->workoutRunHelper()->workoutIsFinished());
    EXPECT_TRUE(platform::ui::AlertController::visibleControllers().isEmpty());
    // Another reader of the store finds it saved.
    reopen();
    const auto logs = m_manager->getAllWorkoutLogs();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs.first()->workoutStatus(), 2);
}

// The one call left that can block on the media framework (a song's
// pipeline) hangs on the media thread; the desktop ending the program then
// still saves the run at once, as the main thread never waits for it.
TEST_F(RunningWorkoutGuardTest, TheDesktopEndingTheProgramSavesTheRunWhileAMediaCallHangs)
{
    openInShell(2);
    startThroughTheVideo();
    runFor(200);

    // Real music players from here on: the songs are shipped sound files.
    platform::audio::setAudioPlayerFactory(nullptr);
    const auto release = std::make_shared<QSemaphore>();
    const auto hung = platform::audio::MediaThread::shared();
    hung->run(QStringLiteral("a song's pipeline that never comes up"), [release] { release->tryAcquire(1, 60000); });
    auto songs = std::make_shared<MPMediaItemCollection>();
    for (const char *name : {"workout_music.mp3", "alum_bio.mp3"}) {
        MPMediaItem song;
        song.persistentID = quint64(songs->items.size() + 1);
        song.title = QString::fromLatin1(name);
        song.assetURL = QUrl::fromLocalFile(platform::Bundle::main().bundlePath() + QStringLiteral("/assets/audio/") +
                                            QString::fromLatin1(name));
        songs->items << song;
    }
    audio->setMusicCollection(songs);
    audio->playMusic();
    audio->skipToNextMusic();
    ASSERT_FALSE(hung->isStuck()) << "the time limit has not run out";

    ASSERT_EQ(::raise(SIGTERM), 0);
    for (int turn = 0; turn < 5 && log()->workoutStatus() != 2; ++turn)
        QCoreApplication::processEvents();

    EXPECT_EQ(log()->workoutStatus(), 2);
    EXPECT_GE(log()->workoutTime(), 200);
    EXPECT_TRUE(screen->workoutRunHelper()->workoutIsFinished());
    reopen();
    const auto logs = m_manager->getAllWorkoutLogs();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs.first()->workoutStatus(), 2);

    audio->stopMusic();
    release->release();
}

} // namespace
} // namespace kova::test
