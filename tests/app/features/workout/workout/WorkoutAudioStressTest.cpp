// The workout's sound under pressure. Plan workouts run through the workout
// screen with the real players: every clip the trainer says, every song of
// the user's music and every trainer video builds its own GStreamer pipeline,
// as in the program. A seeded hand presses next and previous step, switches
// the music, pauses and resumes, and opens the "Quit workout?" prompt while
// the step timer moves the workout on beneath it, then cancels it; the
// manual clock runs the workout fast in between, and the pipelines get a few
// real milliseconds between presses, so new clips start while earlier ones
// are still setting up. The sinks play into a sound server of the test's
// own, as on a desktop. A watchdog ends the program with every thread's
// stack as soon as the main thread stays away from its event loop for 2 s.
//
// For runs by hand: KOVA_STRESS_SEED chooses the presses (the seed is
// printed), KOVA_STRESS_STEP_CHANGES how many step changes the run makes at
// least, KOVA_STRESS_STEP_CHANGES_PER_WORKOUT how many are pressed in one
// workout (fewer: more workouts, each with its audio made anew, so more
// clips start with a new pipeline), KOVA_STRESS_MAX_GAP_MS the longest real
// pause between presses.

#include "tests/app/features/workout/workout/WorkoutScreenTestSupport.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/MainThreadWatchdog.h"
#include "tests/support/PressAtPlace.h"
#include "tests/support/Screenshot.h"

#include "app/features/workout/music/MusicControlView.h"
#include "app/features/workout/music/MusicLibrary.h"
#include "app/features/workout/selector/TrainerSelectorCollectionViewCell.h"
#include "app/features/workout/selector/TrainerSelectorViewController.h"
#include "platform/audio/ClipPlayer.h"
#include "platform/dispatch/Random.h"
#include "platform/foundation/Bundle.h"
#include "platform/media/MediaLibrary.h"
#include "platform/views/Button.h"
#include "platform/views/ViewLayer.h"
#include "tests/support/AccessCheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <random>
#include <thread>

#include <csignal>
#include <sys/prctl.h>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace kova::test {
namespace {

using Screen = KovaWorkoutProgressViewController;

constexpr std::uint32_t kDefaultSeed = 20240611;
constexpr int kDefaultStepChanges = 1000;
// Step changes pressed in one workout before it is run to its end; the
// workouts repeat (each with the audio made anew, as at a launch) until the
// run has made its step changes.
constexpr int kDefaultStepChangesPerWorkout = 340;
constexpr int kDefaultMaxGapMs = 12;
// Plan workouts from week 3 on: 10 or 11 steps, and the encouragement cue.
constexpr quint64 kFirstWorkout = 6;
constexpr quint64 kWorkoutsUsed = 6;
// Real time the media may take for what the test waits for (a two-second
// video to end, a prompt to show).
constexpr int kMediaWaitMs = 20000;

std::uint32_t stressSeed()
{
    bool ok = false;
    const std::uint32_t seed = qEnvironmentVariable("KOVA_STRESS_SEED").toUInt(&ok);
    return ok ? seed : kDefaultSeed;
}

int positiveFromEnvironment(const char *name, int otherwise)
{
    const int value = qEnvironmentVariableIntValue(name);
    return value > 0 ? value : otherwise;
}

// Why a click at the control's centre would not reach it ("" when it would).
QString pressProblem(QWidget *control)
{
    if (!control)
        return QStringLiteral("no control");
    if (!control->isVisible() || !control->window()->windowHandle())
        return describeWidget(control) + QStringLiteral(" not on screen");
    QWidget *window = control->window();
    QWidget *top = window->childAt(control->mapTo(window, control->rect().center()));
    return top == control || control->isAncestorOf(top) ? QString()
                                                        : QStringLiteral("covered by ") + describeWidget(top);
}

bool pressable(QWidget *control)
{
    return pressProblem(control).isEmpty();
}

// The user's music: four short songs of one album, each three of the
// trainers' own clips back to back under a tag, so that every song is real
// MPEG audio that decodes and ends after a few seconds.
bool writeSongs(const QString &folder)
{
    const QDir clips(platform::Bundle::main().bundlePath() + QStringLiteral("/assets/audio"));
    const QStringList names = clips.entryList({QStringLiteral("alum_*_0?.mp3")}, QDir::Files, QDir::Name);
    if (names.size() < 12)
        return false;
    for (int song = 0; song < 4; ++song) {
        QByteArray bytes = media::id3Song(QStringLiteral("Stride %1").arg(song + 1), QStringLiteral("Ana"),
                                          QStringLiteral("Intervals"), QString::number(song + 1));
        for (int part = 0; part < 3; ++part) {
            QFile clip(clips.filePath(names.at((song * 7 + part * 3) % names.size())));
            if (!clip.open(QIODevice::ReadOnly))
                return false;
            bytes += clip.readAll();
        }
        const QString path =
            QDir(folder).filePath(QStringLiteral("Ana/Intervals/%1.mp3").arg(song + 1, 2, 10, QChar(u'0')));
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !media::writeFile(path, bytes))
            return false;
    }
    return true;
}

// A sound server of the test's own, as a desktop has one: PulseAudio with
// one null sink, on its socket in this process's temporary runtime folder.
// Without a server GStreamer's audio sinks fall back to a fake sink that
// locks nothing; with one, every clip's pipeline connects its sink to the
// server as on a desktop. The server leaves with the test program, however
// that ends.
class SoundServer
{
public:
    SoundServer()
    {
        m_process.setProgram(QStringLiteral("pulseaudio"));
        m_process.setArguments({QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                                QStringLiteral("--use-pid-file=no"), QStringLiteral("--exit-idle-time=5"),
                                QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"),
                                QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1"),
                                QStringLiteral("--load=module-null-sink sink_name=kova_stress")});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    }
    ~SoundServer()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    // Starts the server and waits for its socket; "" or why it did not.
    QString start()
    {
        const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/native");
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return QStringLiteral("pulseaudio did not start: ") + m_process.errorString();
        QElapsedTimer elapsed;
        elapsed.start();
        while (!QFileInfo::exists(socket)) {
            if (m_process.state() != QProcess::Running || elapsed.elapsed() > 10000)
                return QStringLiteral("pulseaudio made no socket at ") + socket;
            QTest::qWait(20);
        }
        return {};
    }

private:
    QProcess m_process;
};

class WorkoutAudioStress : public ::testing::Test, public LogStoreFixture
{
protected:
    void SetUp() override
    {
        const QString noServer = m_soundServer.start();
        ASSERT_TRUE(noServer.isEmpty()) << qPrintable(noServer);
        // Every clip the trainer says is written here (read once per process).
        ASSERT_TRUE(m_files.isValid());
        m_cueLog = QDir(m_files.path()).filePath(QStringLiteral("spoken-cues.txt"));
        qputenv("KOVA_TEST_SPOKEN_CUES", m_cueLog.toUtf8());

        openStore();
        UserDefaultsExtension::saveIsUseGPS(false);
        UserDefaultsExtension::saveIsRepeatAudio(true);
        TrainerManager::sharedManager().setHalfwayAudio(true);
        // The plan the program ships.
        kovaAppDelegate::shared().setAppData(std::make_shared<AppData>());
        platform::audio::AudioSession::sharedInstance().reset();
        platform::LocalNotificationCenter::shared().setPresenter(nullptr);
        platform::Application::shared().setApplicationState(platform::ApplicationState::Active);

        // The app's own selector and music bar; the screens after the run
        // are stand-ins, so a finished workout ends on a known screen.
        WorkoutScreenLinks::setStatisticsScreenMaker([](std::shared_ptr<WorkoutLogRecord> log, bool video) {
            return std::make_shared<RecordingScreen>(QStringLiteral("statistics"), log, video);
        });
        WorkoutScreenLinks::setTreadmillScreenMaker([](std::shared_ptr<WorkoutLogRecord> log, bool video) {
            return std::make_shared<RecordingScreen>(QStringLiteral("treadmill"), log, video);
        });
        WorkoutScreenLinks::setIsGPSNotWorking([](double) { return false; });

        const QString music = QDir(m_files.path()).filePath(QStringLiteral("Music"));
        ASSERT_TRUE(writeSongs(music));
        platform::media::MediaLibrary::setAuthorizationStatus(
            platform::media::MediaLibraryAuthorizationStatusAuthorized);
        platform::media::MediaLibrary::defaultMediaLibrary().setMusicFolder(music);
        platform::media::MediaLibrary::defaultMediaLibrary().reload();
        const auto albums = MusicLibrary::albums();
        ASSERT_EQ(albums.size(), 1);
        m_album = albums.first().collection;
        ASSERT_EQ(m_album->items.size(), 4);

        window.resize(platform::ui::Window::designSize());
        window.setRootViewController(root);
        window.show();
    }
    void TearDown() override
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        closeScreen();
        WorkoutScreenLinks::reset();
        platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
        platform::Application::shared().setIdleTimerDisabled(false);
        kovaAppDelegate::shared().setAudCtrl(nullptr);
        audio.reset();
        settle();
        kovaAppDelegate::shared().setAppData(nullptr);
        platform::media::MediaLibrary::defaultMediaLibrary().setMusicFolder(QString());
        closeStore();
    }

    // --- the event loop and the clock --------------------------------------

    // One turn of the program: its clock moves on by `seconds` (the step
    // timer, animations) and its event loop runs once.
    void turn(double seconds)
    {
        m_clock.clock.advance(seconds);
        QCoreApplication::processEvents();
        noteStep();
    }
    // The pipelines work on their own threads in real time: between presses
    // they get `ms` of it, the event loop running.
    void letMediaRun(int ms)
    {
        if (ms > 0)
            QTest::qWait(ms);
        noteStep();
    }
    // Turns in frames until `done`; false after kMediaWaitMs of real time
    // (what is waited for is a video or a window, which keep their own pace).
    bool turnUntil(const std::function<bool()> &done)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done()) {
            if (elapsed.elapsed() > kMediaWaitMs)
                return false;
            turn(1.0 / 60);
            QTest::qWait(2);
        }
        return true;
    }
    void settle()
    {
        for (int round = 0; round < 3; ++round)
            turn(0.5);
    }

    // --- the run ------------------------------------------------------------

    WorkoutRunHelper *engine() const { return screen ? screen->workoutRunHelper().get() : nullptr; }
    bool running() const { return engine() && engine()->isStarted() && !engine()->workoutIsFinished(); }
    // Counts every move of the step, whoever made it.
    void noteStep()
    {
        if (!running())
            return;
        const quint64 step = engine()->currentStep();
        if (step != m_lastStep) {
            m_lastStep = step;
            ++m_stepChanges;
        }
    }
    MusicControlView *musicBar() const { return screen ? screen->view()->findChild<MusicControlView *>() : nullptr; }
    TrainerSelectorViewController *trainerSelector() const
    {
        for (platform::ui::ViewController *child : screen->childViewControllers())
            if (auto *selector = dynamic_cast<TrainerSelectorViewController *>(child))
                return selector;
        return nullptr;
    }
    QPushButton *quitPromptButton(const QString &title) const
    {
        for (platform::ui::AlertController *alert : platform::ui::AlertController::visibleControllers()) {
            platform::ui::AlertView *view = alert->alertView();
            if (alert->title() != QStringLiteral("Quit workout?") || !view)
                continue;
            for (int i = 0; i < view->numberOfButtons(); ++i)
                if (view->buttonTitleAtIndex(i) == title)
                    return view->buttonAtIndex(i);
        }
        return nullptr;
    }
    int percent() { return std::uniform_int_distribution<int>(0, 99)(m_random); }
    // No pause a third of the time (presses back to back), else up to 12 ms:
    // a clip's pipeline is still setting up when the next one starts.
    int gapMs() { return percent() < 35 ? 0 : std::uniform_int_distribution<int>(1, m_maxGapMs)(m_random); }
    void shoot(const char *name)
    {
        saveScreenshot(window, QStringLiteral(KOVA_STRESS_SCREENSHOT_DIR "/") + QLatin1String(name));
    }

    // The program's audio as a launch makes it (so every clip is a new
    // player again), the workout screen opened as the Workout tab opens it,
    // the trainer's start pressed once the introduction has played, and the
    // run started once the get-ready video has played.
    void startWorkout(quint64 index)
    {
        kovaAppDelegate::shared().setAudCtrl(nullptr);
        audio = std::make_shared<AudioController>();
        kovaAppDelegate::shared().setAudCtrl(audio);
        TrainerManager::sharedManager().currentTrainer()->registerAudioClips(audio.get());
        audio->setMusicCollection(m_album);

        screen = Screen::fromNib();
        screen->setWorkoutIndex(index);
        navigation = std::make_shared<platform::ui::NavigationController>(screen);
        navigation->setNavigationBarHidden(true);
        root->presentViewController(navigation, false);
        settle();
        ASSERT_TRUE(engine()) << "the store gave the workout a log";

        TrainerSelectorViewController *selector = trainerSelector();
        ASSERT_NE(selector, nullptr);
        auto *card = static_cast<TrainerSelectorCollectionViewCell *>(
            selector->trainerCollectionView()->cellForItemAtIndexPath({0, TrainerSelectorViewController::kCentreItem}));
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(turnUntil([&] {
            return platform::ui::ViewLayer::alpha(card->actionBtn()) >= 1.0 && pressable(card->actionBtn());
        })) << "the introduction ended and the start button showed";
        // The music starts from the bar before the trainer's start, as a
        // runner starts it: its song is still setting up as the get-ready
        // video and then the first step's clip start.
        ASSERT_NE(musicBar(), nullptr);
        ASSERT_TRUE(pressAtItsPlace(musicBar()->playTrackButton()));
        ++m_musicPresses;
        ASSERT_TRUE(pressAtItsPlace(card->actionBtn()));
        ASSERT_TRUE(turnUntil([&] { return screen->state() == Screen::InProgress; }))
            << "the get-ready video ended and started the run";
        m_lastStep = engine()->currentStep();

        const auto clip = audio->sfxPlayer();
        ASSERT_NE(std::dynamic_pointer_cast<platform::audio::ClipPlayer>(clip), nullptr)
            << "the first step's clip plays through the program's own player, not a test's";
        EXPECT_EQ(audio->getMusicPlaybackState(), MPMusicPlaybackStatePaused) << "the music waits for the clip";
    }

    // Next or previous, whichever can move the workout without ending it.
    bool pressStep()
    {
        const bool back = engine()->havePreStep() && (!engine()->nextExercise() || percent() < 50);
        QWidget *control = back ? screen->preButton() : screen->nextButton();
        if (!engine()->nextExercise() && !back)
            return false;
        if (!pressable(control))
            return false;
        EXPECT_TRUE(pressAtItsPlace(control));
        noteStep();
        return true;
    }
    bool pressMusic()
    {
        MusicControlView *bar = musicBar();
        if (!bar)
            return false;
        QWidget *control = percent() < 70 ? bar->nextTrackButton() : bar->prevTrackButton();
        if (audio->getMusicPlaybackState() == MPMusicPlaybackStateStopped)
            control = bar->playTrackButton();
        if (!pressable(control))
            return false;
        EXPECT_TRUE(pressAtItsPlace(control));
        ++m_musicPresses;
        return true;
    }
    // A runner looking for a song: next track two to five times in quick
    // succession, each press a new song and so a new pipeline, the one
    // before still setting up.
    bool skipThroughSongs()
    {
        MusicControlView *bar = musicBar();
        if (!bar || audio->getMusicPlaybackState() == MPMusicPlaybackStateStopped || !pressable(bar->nextTrackButton()))
            return false;
        for (int presses = std::uniform_int_distribution<int>(2, 5)(m_random); presses > 0; --presses) {
            EXPECT_TRUE(pressAtItsPlace(bar->nextTrackButton()));
            ++m_musicPresses;
            letMediaRun(std::uniform_int_distribution<int>(0, 3)(m_random));
        }
        return true;
    }
    bool pressPause()
    {
        if (!pressable(screen->pauseButton()))
            return false;
        EXPECT_TRUE(pressAtItsPlace(screen->pauseButton()));
        ++m_pausePresses;
        return true;
    }
    // Quit opens the prompt; beneath it the step timer ends the step and the
    // next step's clip starts; then Cancel. Not on the last step, whose end
    // ends the workout.
    void promptOverAStepChange()
    {
        if (!engine()->nextExercise())
            return;
        if (engine()->isPaused() && !pressPause())
            return;
        if (!pressable(screen->quitButton()))
            return;
        ASSERT_TRUE(pressAtItsPlace(screen->quitButton()));
        ASSERT_TRUE(turnUntil([&] {
            return screen->isAskingToQuit() && pressable(quitPromptButton(QStringLiteral("Cancel")));
        })) << "the quit prompt showed";
        ++m_prompts;
        const quint64 step = engine()->currentStep();
        for (int second = 0; second < 900 && running() && engine()->currentStep() == step; ++second)
            turn(1.0);
        ASSERT_TRUE(screen->isAskingToQuit());
        if (m_prompts == 1)
            shoot("stress-quit-prompt.png");
        letMediaRun(gapMs());
        ASSERT_TRUE(pressAtItsPlace(quitPromptButton(QStringLiteral("Cancel"))));
        ASSERT_TRUE(turnUntil([&] { return !screen->isAskingToQuit(); }));
    }

    // Presses until `quota` step changes have been made in this workout.
    void pressThrough(int quota)
    {
        const int until = m_stepChanges + quota;
        int lastChanges = m_stepChanges;
        int idle = 0;
        while (m_stepChanges < until && running() && !HasFatalFailure()) {
            awayThroughTheCues();
            idle = m_stepChanges == lastChanges ? idle + 1 : 0;
            lastChanges = m_stepChanges;
            if (idle > 400) {
                shoot("stress-stalled.png");
                FAIL() << "no step change in 400 tries: paused " << engine()->isPaused() << ", prompt "
                       << screen->isAskingToQuit() << ", next " << qPrintable(pressProblem(screen->nextButton()))
                       << ", previous " << qPrintable(pressProblem(screen->preButton())) << ", pause "
                       << qPrintable(pressProblem(screen->pauseButton()));
            }
            const int roll = percent();
            bool pressed = false;
            if (roll < 55) {
                pressed = pressStep();
            } else if (roll < 74) {
                pressed = pressMusic();
            } else if (roll < 78) {
                pressed = skipThroughSongs();
            } else if (roll < 83) {
                pressed = pressPause();
            } else if (roll < 87) {
                promptOverAStepChange();
                pressed = true;
            }
            if (!pressed) {
                // The clock runs on a little, as between a person's presses.
                const int turns = std::uniform_int_distribution<int>(1, 12)(m_random);
                for (int i = 0; i < turns; ++i)
                    turn(0.25);
            }
            letMediaRun(gapMs());
        }
    }

    // The workout runs to its end on the clock: the step timer changes the
    // steps, the halfway and encouragement cues come, the music is switched,
    // paused and resumed now and then.
    void runToTheEnd()
    {
        for (int turns = 0; running() && !HasFatalFailure(); ++turns) {
            // A workout has at most 2,410 s to go, and a paused one is resumed
            // within a few turns.
            ASSERT_LT(turns, 20000) << "the workout does not end: paused " << engine()->isPaused() << ", pause "
                                    << qPrintable(pressProblem(screen->pauseButton()));
            awayThroughTheCues();
            const int roll = percent();
            if (engine()->isPaused()) {
                if (roll < 20)
                    pressPause();
            } else if (roll < 2) {
                pressMusic();
            } else if (roll < 3) {
                pressPause();
            } else if (roll == 3 && percent() < 30) {
                promptOverAStepChange();
            }
            turn(engine()->isPaused() ? 0.25 : 1.0);
            if (percent() < 10)
                letMediaRun(gapMs());
        }
    }

    double exercisedShare() const
    {
        return double(screen->totalExercisedTime()) / double(std::max<qint64>(1, engine()->workoutTotalTime()));
    }
    bool cuesDone() const { return engine()->audioHalfwayOnce && engine()->audioEncourageOnce; }
    // In a workout run partly away, the program goes to the background once
    // 30 % of the workout is exercised, so that the halfway and encouragement
    // cues come as spoken clips instead of videos; the clock runs on until
    // both have come, then the program is in front again. A cue waits for a
    // moment without a clip, and the clock runs far ahead of the clips: once
    // a cue is due, the clock waits for the clip to end.
    void awayThroughTheCues()
    {
        if (!m_awayWorkout || !running() || engine()->isPaused() || cuesDone() || exercisedShare() < 0.3)
            return;
        m_awayWorkout = false;
        platform::Application::shared().setApplicationState(platform::ApplicationState::Background);
        QElapsedTimer silence;
        silence.start();
        while (running() && !cuesDone() && !HasFatalFailure()) {
            const bool due = exercisedShare() > (engine()->audioHalfwayOnce ? 0.65 : 0.5);
            if (due && audio->isSoundPlaying()) {
                if (silence.elapsed() > kMediaWaitMs) {
                    // Its pipeline is stuck while the main thread is not:
                    // where its threads stand tells why.
                    const QByteArray stacks = MainThreadWatchdog::allThreadStacks();
                    std::fwrite(stacks.constData(), 1, size_t(stacks.size()), stderr);
                    FAIL() << "the clip " << qPrintable(audio->sfxPlayer()->url().fileName()) << " has played for "
                           << kMediaWaitMs / 1000 << " s and does not end";
                }
                letMediaRun(5);
                continue;
            }
            silence.restart();
            turn(1.0);
        }
        platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
    }

    void closeScreen()
    {
        if (screen && screen->workoutRunHelper())
            screen->workoutRunHelper()->stopWorkout();
        root->dismissViewControllerAnimated(false);
        settle();
        screen.reset();
        navigation.reset();
    }

    QStringList spokenCues() const
    {
        QFile file(m_cueLog);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // First made, last gone: every player is gone before the server.
    SoundServer m_soundServer;
    std::shared_ptr<AudioController> audio;
    platform::ui::Window window;
    std::shared_ptr<platform::ui::ViewController> root = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<Screen> screen;
    std::shared_ptr<platform::ui::NavigationController> navigation;

    QTemporaryDir m_files;
    QString m_cueLog;
    MPMediaItemCollectionPtr m_album;
    std::mt19937 m_random;
    const int m_maxGapMs = positiveFromEnvironment("KOVA_STRESS_MAX_GAP_MS", kDefaultMaxGapMs);
    quint64 m_lastStep = 0;
    int m_stepChanges = 0;
    int m_musicPresses = 0;
    int m_pausePresses = 0;
    int m_prompts = 0;
    // The workout goes away around its halfway and encouragement cues.
    bool m_awayWorkout = false;
};

TEST_F(WorkoutAudioStress, WorkoutsWithRealPlayersKeepTheMainThreadTurningThroughAThousandStepChanges)
{
    const std::uint32_t seed = stressSeed();
    const int target = positiveFromEnvironment("KOVA_STRESS_STEP_CHANGES", kDefaultStepChanges);
    const int perWorkout =
        positiveFromEnvironment("KOVA_STRESS_STEP_CHANGES_PER_WORKOUT", kDefaultStepChangesPerWorkout);
    std::printf("[  STRESS  ] seed %u (KOVA_STRESS_SEED=%u repeats the presses), %d step changes at least\n", seed,
                seed, target);
    std::fflush(stdout);
    m_random.seed(seed);
    platform::Random::seedShared(seed);
    QElapsedTimer wall;
    wall.start();

    const MainThreadWatchdog watchdog(std::chrono::seconds(2),
                                      QStringLiteral("WorkoutAudioStress (seed %1)").arg(seed));
    int workouts = 0;
    while (m_stepChanges < target) {
        const int changesBefore = m_stepChanges;
        QElapsedTimer phase;
        phase.start();
        const quint64 index = kFirstWorkout + quint64(workouts) % kWorkoutsUsed;
        startWorkout(index);
        m_awayWorkout = workouts % 2 == 1;
        if (HasFatalFailure())
            return;
        const qint64 started = phase.restart();
        if (workouts == 0)
            shoot("stress-start.png");
        pressThrough(std::min(perWorkout, target - m_stepChanges));
        if (HasFatalFailure())
            return;
        const qint64 pressed = phase.restart();
        runToTheEnd();
        if (HasFatalFailure())
            return;
        const auto onStatistics = [&] {
            return navigation && dynamic_cast<RecordingScreen *>(navigation->topViewController());
        };
        ASSERT_TRUE(turnUntil(onStatistics)) << "workout " << workouts << " ended on its statistics";
        shoot("stress-end.png");
        closeScreen();
        std::printf("[  STRESS  ] workout %d (plan %llu): %d step changes; start %.1f s, presses %.1f s, run to the"
                    " end %.1f s\n",
                    workouts, static_cast<unsigned long long>(index), m_stepChanges - changesBefore, started / 1000.0,
                    pressed / 1000.0, phase.elapsed() / 1000.0);
        std::fflush(stdout);
        ++workouts;
    }

    std::printf("[  STRESS  ] %d step changes in %d workouts, %d quit prompts, %d music presses, %d pause presses,"
                " %.1f s\n",
                m_stepChanges, workouts, m_prompts, m_musicPresses, m_pausePresses, wall.elapsed() / 1000.0);
    EXPECT_GE(m_stepChanges, target);
    EXPECT_GT(m_prompts, 0);
    EXPECT_GT(m_musicPresses, 0);
    EXPECT_GT(m_pausePresses, 0);
    // Every kind of clip was spoken: step cues, and (away, from the second
    // workout on) halfway and encouragement.
    const QStringList cues = spokenCues();
    if (workouts >= 2) {
        const QList<std::pair<const char *, QRegularExpression>> kinds{
            {"warm-up", QRegularExpression(QStringLiteral("_warmup"))},
            {"jog", QRegularExpression(QStringLiteral("_jog_"))},
            {"walk", QRegularExpression(QStringLiteral("_walk_"))},
            {"cool-down", QRegularExpression(QStringLiteral("_cooldown"))},
            {"halfway", QRegularExpression(QStringLiteral("_halfway_"))},
            {"encouragement", QRegularExpression(QStringLiteral("_(encourage|motivate)_"))}};
        for (const auto &[kind, name] : kinds)
            EXPECT_FALSE(cues.filter(name).isEmpty()) << "no " << kind << " clip among " << cues.size();
    }
}

// What the watchdog reports is what the run above relies on: a main thread
// held outside its event loop ends the program, failed, with the stack of
// the function that holds it.
[[gnu::noinline]] void holdTheMainThreadAwayFromItsEventLoop()
{
    std::this_thread::sleep_for(std::chrono::seconds(30));
}

TEST(MainThreadWatchdogDeathTest, AHeldMainThreadEndsTheProgramWithItsStack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const MainThreadWatchdog watchdog(std::chrono::milliseconds(500), QStringLiteral("the held thread"));
            QTest::qWait(200);
            holdTheMainThreadAwayFromItsEventLoop();
        },
        ::testing::ExitedWithCode(EXIT_FAILURE),
        "the held thread: the main thread has not come back to its event loop.*"
        "holdTheMainThreadAwayFromItsEventLoop.*the held thread: the main thread hung");
}

} // namespace
} // namespace kova::test
