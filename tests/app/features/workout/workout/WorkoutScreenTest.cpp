// The workout screen driven as a person would, on the manual clock, with the
// real run engine and log store, fake players for clips and videos, and
// fakes for the selector and the screens that follow.

#include "tests/app/features/workout/workout/WorkoutScreenTestSupport.h"

#include "app/services/coaching/VideoPlayer.h"
#include "app/services/coaching/WorkoutRunBackgroundHelper.h"
#include "app/features/workout/postworkout/TreadmillHelper.h"
#include "app/features/workout/widgets/KovaCircleProgressView.h"
#include "app/features/workout/widgets/KovaUnlockView.h"
#include "app/features/workout/widgets/KovaWorkoutRealTimeView.h"
#include "app/services/history/ExerciseLogRecord.h"
#include "app/services/history/PauseEventRecord.h"
#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"
#include "platform/dispatch/Random.h"
#include "platform/views/Button.h"
#include "platform/views/View.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

namespace kova::test {
namespace {

using Screen = KovaWorkoutProgressViewController;

// Runs index 6 of the short plan: warm-up 60 s, jog 120 s, walk 60 s and cool-down 60 s, 300 s in
// all. The figures checked below come from these lengths, so a change to the plan in SetUp changes
// them too.
TEST_F(WorkoutScreenTest, AShortPlanRunsFromTheTrainerChoiceToTheStatistics)
{
    // One scripted value fixes the draw behind the encouragement, so that the cue comes at a known
    // second further down.
    platform::Random::setShared(std::make_unique<ScriptedRandom>(std::vector<std::uint32_t>{151}));
    open(6);
    // An assertion, because the steps below dereference the engine.
    ASSERT_TRUE(screen->workoutRunHelper());
    EXPECT_EQ(screen->state(), Screen::GetReady);
    EXPECT_TRUE(screen->isOnSelectTrainerPage());
    EXPECT_TRUE(screen->nextButton()->isHidden());
    EXPECT_TRUE(screen->preButton()->isHidden());
    EXPECT_TRUE(screen->nextView()->isHidden());
    EXPECT_FALSE(UserDefaultsExtension::isChangeTrainer()) << "the first appearance under the selector clears it";
    EXPECT_EQ(speaking(), QString()) << "no trainer-change clip under the selector";

    // The clock does not move while the get-ready video is played and finished, so the warm-up
    // starts here at 0 s.
    startThroughTheVideo();
    EXPECT_TRUE(lastMovie().contains(QStringLiteral("getready"))) << qPrintable(lastMovie());
    EXPECT_TRUE(speaking().contains(QStringLiteral("warmup"))) << "the first step's clip: " << qPrintable(speaking());
    EXPECT_EQ(screen->nameLabel()->text(), QStringLiteral("Warm Up Walk"));
    // The tile announces the coming step, not the running one: the jog's 120 s read 2:00.
    EXPECT_EQ(screen->nextView()->info(), QStringLiteral("2:00"));
    EXPECT_EQ(screen->nextView()->iconName(), QStringLiteral("icJog"));
    // A fake clip speaks until the test ends it, and a speaking clip holds back the halfway cue,
    // so each announced step is followed by endClip().
    endClip();

    run(25);
    // The big clock counts the step down, 60 - 25 = 35 s, while the line below it counts down the
    // whole plan, 300 - 25 = 275 s or 04:35. The ring shows the share of the whole plan, 25 / 300.
    EXPECT_EQ(screen->exerciseTimeLabel()->text(), QStringLiteral("00:35"));
    EXPECT_EQ(screen->leftTimeLabel()->text(), QStringLiteral("Time Left - 04:35"));
    EXPECT_NEAR(screen->progressView()->progress(), 25.0 / 300, 1e-9);
    EXPECT_EQ(screen->paceView()->info(), QStringLiteral("--'--\"")) << "GPS off";

    // Pause for 20 s: the clock stands still.
    screen->pauseButton()->click();
    EXPECT_TRUE(screen->pauseButton()->isSelected());
    // The clock moves on by 20 s, but the step must still have its 35 s left.
    run(20);
    EXPECT_EQ(screen->exerciseTimeLabel()->text(), QStringLiteral("00:35"));
    screen->pauseButton()->click();
    EXPECT_FALSE(screen->pauseButton()->isSelected());

    // Skip to the jog, its clip plays; go back and forward again.
    screen->nextButton()->click();
    EXPECT_EQ(screen->nameLabel()->text(), QStringLiteral("Jog"));
    EXPECT_TRUE(speaking().contains(QStringLiteral("jog"))) << qPrintable(speaking());
    EXPECT_FALSE(screen->preButton()->isHidden());
    // Ending the jog's clip here keeps it from being taken for the clip of the next change.
    endClip();
    screen->preButton()->click();
    EXPECT_EQ(screen->nameLabel()->text(), QStringLiteral("Warm Up Walk"));
    endClip();
    screen->nextButton()->click();
    EXPECT_EQ(screen->nameLabel()->text(), QStringLiteral("Jog"));
    endClip();

    // Away from the front: the step notification waits for the user, and is
    // withdrawn on return.
    platform::Application::shared().setApplicationState(platform::ApplicationState::Background);
    const qint64 exercised = qint64(screen->totalExercisedTime());
    // What is left of the jog plus one second lands just inside the walk step. With 10 s of the
    // jog done, for example, this runs 120 - 10 + 1 = 111 s.
    run(double(120 - screen->workoutRunHelper()->currentExerciseRuningTime()) + 1);
    EXPECT_EQ(screen->nameLabel()->text(), QStringLiteral("Walk"));
    // The step changed in the background, so a notification is posted besides the spoken clip.
    EXPECT_FALSE(notifications().deliveredNotifications().isEmpty());
    EXPECT_TRUE(speaking().contains(QStringLiteral("walk"))) << qPrintable(speaking());
    endClip();
    platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
    EXPECT_TRUE(notifications().deliveredNotifications().isEmpty()) << "withdrawn on return";
    // Time run in the background counts as exercised time as well.
    EXPECT_GT(qint64(screen->totalExercisedTime()), exercised);

    // Halfway (video in front) and the encouragement (video, r = 151 -> 15).
    const qint64 halfway = 151 - qint64(screen->totalExercisedTime());
    // Half of the 300 s plan is 150 s, so 151 is just past the cue. The signed cast lets a total
    // already beyond 151 come out negative, and then there is nothing left to run.
    if (halfway > 0)
        run(double(halfway));
    EXPECT_TRUE(screen->workoutRunHelper()->audioHalfwayOnce);
    // The total is brought to 196 s, where the encouragement is expected with the scripted draw.
    run(double(196 - qint64(screen->totalExercisedTime())));
    EXPECT_TRUE(screen->workoutRunHelper()->audioEncourageOnce);
    EXPECT_TRUE(lastMovie().contains(QStringLiteral("encourage"))) << qPrintable(lastMovie());
    // The fake movie has no end of its own. After finish() the queued work must run before the
    // screen can be seen to have dropped the video.
    movies.back()->finish();
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->isPlayingVideo());

    // To the end: the statistics screen gets the completed log.
    run(400);
    // The move to the next screen needs more than the last tick: settle() gives animations and
    // queued work three rounds of half a second.
    settle();
    EXPECT_EQ(screen->state(), Screen::Finish);
    RecordingScreen *next = topRecordingScreen();
    // Both a missing screen and one of another class give null here, so the fields below are read
    // from a real recording screen.
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->kind, QStringLiteral("statistics"));
    ASSERT_TRUE(next->log);
    EXPECT_TRUE(next->needShowCompleteVideo);
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    // From here on the log is read through the store's manager after reopen(), not from the object
    // that was handed to the statistics screen.
    reopen();
    const auto logs = m_manager->getAllCompletedWorkoutLogs();
    ASSERT_EQ(logs.size(), 1);
    // Status 2 marks a completed log; a workout that was quit without saving stays at 1, as the
    // quit test below shows.
    EXPECT_EQ(logs.first()->workoutStatus(), 2);
    EXPECT_EQ(logs.first()->workoutIndex(), 6);
    // The plan has four timed steps, and the warm-up and jog were entered more than once, so four
    // is a lower bound.
    EXPECT_GE(logs.first()->exerciseLog().size(), 4);
    // One pause and its resume leave two events.
    EXPECT_EQ(logs.first()->pauseEvent().size(), 2);
    // The random source is shared by the whole process, so the scripted one is taken out again
    // before other tests draw from it.
    platform::Random::setShared(nullptr);
}

// In the background the cues are spoken clips instead of videos. The test also shows that a cue
// which falls due during another clip is put off, not lost.
TEST_F(WorkoutScreenTest, HalfwayAndEncouragementPlayAsClipsInTheBackgroundAndAPlayingClipDelaysTheHalfway)
{
    platform::Random::setShared(std::make_unique<ScriptedRandom>(std::vector<std::uint32_t>{50}));
    open(6);
    startThroughTheVideo();
    endClip();
    platform::Application::shared().setApplicationState(platform::ApplicationState::Background);
    // The 60 s warm-up and 90 s of the jog make up half of the 300 s plan; the run stops just
    // short of the cue.
    run(60 + 90 - 1); // E = 150: nothing yet
    // This ends the jog's clip, which began at the step change, so that the silence before the
    // halfway point is real.
    endClip();
    EXPECT_FALSE(screen->workoutRunHelper()->audioHalfwayOnce);
    // A clip speaks when the halfway point passes: the cue waits for it.
    audio->playSoundWithName(QStringLiteral("alum_jog_01"));
    // Without a clip really speaking, the unset flag below would prove nothing about the waiting.
    ASSERT_FALSE(speaking().isEmpty());
    // Three seconds carry the total past the halfway point while the clip still speaks. The flag
    // stays unset, so it records that the cue was played, not that it fell due.
    run(3);
    EXPECT_FALSE(screen->workoutRunHelper()->audioHalfwayOnce);
    endClip();
    // One tick after the clip's end is enough, because the waiting cue is tried again as the clock
    // goes on.
    run(1);
    EXPECT_TRUE(screen->workoutRunHelper()->audioHalfwayOnce);
    EXPECT_TRUE(speaking().contains(QStringLiteral("halfway"))) << qPrintable(speaking());
    endClip();
    // The walk step's clip speaks from 180 s; it ends just before 196 s.
    run(double(195 - qint64(screen->totalExercisedTime())));
    // At 195 s the encouragement is still one second away. The walk clip is ended now, so that at
    // 196 s the way is clear.
    EXPECT_FALSE(screen->workoutRunHelper()->audioEncourageOnce);
    endClip();
    run(1);
    EXPECT_TRUE(speaking().contains(QStringLiteral("encourage"))) << "r = 50 encourages: " << qPrintable(speaking());
    platform::Random::setShared(nullptr);
}

// The index and the halfway setting go in; halfway and encouragement are the flags expected after
// a complete run. A true also stands for exactly one play and a false for none.
struct CueRuleCase
{
    const char *name;
    quint64 index;
    bool halfwaySetting;
    bool halfway;
    bool encouragement;
};

class CueRuleTest : public WorkoutScreenTest, public ::testing::WithParamInterface<CueRuleCase>
{
};

// Runs a whole workout in the background and compares both the engine's flags and the number of
// clips played. This test scripts no draw, so its expectations must not hang on a particular
// value.
TEST_P(CueRuleTest, EachCueFiresAtMostOnceUnderItsRule)
{
    // The setting lives in the shared manager, so it is put back to true at the end of the test.
    TrainerManager::sharedManager().setHalfwayAudio(GetParam().halfwaySetting);
    open(GetParam().index);
    startThroughTheVideo();
    // Cues in front would be videos, which the count of audio players below cannot see.
    platform::Application::shared().setApplicationState(platform::ApplicationState::Background);
    // 320 ticks outlast the 300 s plan. Ending the clip before each tick keeps a step announcement
    // from holding back a cue.
    for (int second = 0; second < 320; ++second) {
        endClip();
        run(1);
    }
    // A free run does not end by time, so here its next button ends it, as the end button does on
    // the screen.
    if (screen->isFreeWorkout())
        screen->didClickNextButton();
    ASSERT_TRUE(screen->workoutRunHelper()->workoutIsFinished());
    EXPECT_EQ(screen->workoutRunHelper()->audioHalfwayOnce, GetParam().halfway);
    EXPECT_EQ(screen->workoutRunHelper()->audioEncourageOnce, GetParam().encouragement);
    // The flags tell that a cue fired but not how often. The play counts of the players created
    // show a repeat as well.
    int halfwayPlays = 0;
    int encouragementPlays = 0;
    for (const auto &player : players.created) {
        if (player->fileName().contains(QStringLiteral("halfway")))
            halfwayPlays += player->playCount;
        // Encouragement clips come under two kinds of file name, and either one counts.
        if (player->fileName().contains(QStringLiteral("encourage")) || player->fileName().contains(QStringLiteral("motivate")))
            encouragementPlays += player->playCount;
    }
    EXPECT_EQ(halfwayPlays, GetParam().halfway ? 1 : 0);
    EXPECT_EQ(encouragementPlays, GetParam().encouragement ? 1 : 0);
    TrainerManager::sharedManager().setHalfwayAudio(true);
}

// The plan holds 28 copies of the same steps, so the differences between indexes 5, 6 and 27 come
// from the index alone. Index 27, the last one, is the free run. The third case shows that the
// halfway setting does not silence the encouragement.
INSTANTIATE_TEST_SUITE_P(Rules, CueRuleTest,
                         ::testing::Values(CueRuleCase{"index_6_both", 6, true, true, true},
                                           CueRuleCase{"index_5_never_encourages", 5, true, true, false},
                                           CueRuleCase{"halfway_off_encouragement_still_plays", 6, false, false, true},
                                           CueRuleCase{"free_run_neither", 27, true, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The actions are the button titles in the order in which the alert lists them.
struct QuitCase
{
    const char *name;
    int exercisedSeconds;
    QStringList actions;
};

class QuitOfferTest : public WorkoutScreenTest, public ::testing::WithParamInterface<QuitCase>
{
};

// Saving is offered from Screen::kSaveOfferSeconds on, and the two cases sit on either side of
// that limit. Cancel must then leave the workout as it was.
TEST_P(QuitOfferTest, QuitOffersASaveFromSixtySecondsOn)
{
    open(6);
    startThroughTheVideo();
    // The loop follows the reported total instead of running a fixed time, since the warm-up gives
    // way to the jog at 60 s and the total can lag there for one tick.
    while (screen->totalExercisedTime() < quint64(GetParam().exercisedSeconds))
        run(1);
    // The tick of a step change reports no figures: 60 s may read 61.
    ASSERT_LE(screen->totalExercisedTime(), quint64(GetParam().exercisedSeconds) + 1);
    // This makes sure that the case lies on its own side of the limit: 59 below it, and 60 or 61
    // not.
    ASSERT_EQ(screen->totalExercisedTime() < Screen::kSaveOfferSeconds, GetParam().exercisedSeconds < 60);
    screen->quitButton()->click();
    EXPECT_EQ(alertActions(), GetParam().actions);
    // value(0) gives null for an empty list, so a missing alert fails the assertion below instead
    // of reading out of range.
    auto *alert = platform::ui::AlertController::visibleControllers().value(0);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("Quit workout?"));
    EXPECT_EQ(alert->message(), QStringLiteral("You haven't completed the workout.  Are you sure you want to quit?"));
    alert->pressActionWithTitle(QStringLiteral("Cancel"));
    EXPECT_TRUE(platform::ui::AlertController::visibleControllers().isEmpty());
    EXPECT_EQ(root->presentedViewController(), navigation.get()) << "Cancel keeps the workout";
}

// Below the limit the way out is Quit; from 60 s on Discard and Save take its place.
INSTANTIATE_TEST_SUITE_P(
    Seconds, QuitOfferTest,
    ::testing::Values(QuitCase{"at_59_cancel_or_quit", 59, {QStringLiteral("Cancel"), QStringLiteral("Quit")}},
                      QuitCase{"at_60_cancel_discard_or_save",
                               60,
                               {QStringLiteral("Cancel"), QStringLiteral("Discard"), QStringLiteral("Save")}}),
    [](const auto &info) { return std::string(info.param.name); });

// The two ways out leave different logs: quitting keeps status 1, saving sets 2 although the plan
// was not run to its end.
TEST_F(WorkoutScreenTest, QuitLeavesTheLogAsTheEngineLeftItAndSaveCompletesIt)
{
    open(6);
    startThroughTheVideo();
    // 30 s is under the 60 s limit, so the alert has a Quit action to press.
    run(30);
    screen->quitButton()->click();
    platform::ui::AlertController::visibleControllers().value(0)->pressActionWithTitle(QStringLiteral("Quit"));
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr) << "dismissed";
    EXPECT_EQ(screen->workoutRunHelper()->workoutLog()->workoutStatus(), 1);
    // Leaving the workout also cancels notifications, so none should turn up for a step that will
    // not come.
    EXPECT_GE(notifications().cancelAllCount(), 1);

    // A second workout saved at 90 s goes on to the statistics.
    open(6);
    // open() has replaced the screen, the navigation and the selector, so from here these names
    // mean the second workout.
    startThroughTheVideo();
    // 90 s is past the 60 s limit, so Save is on offer, though 210 s of the plan are still to go.
    run(90);
    screen->quitButton()->click();
    platform::ui::AlertController::visibleControllers().value(0)->pressActionWithTitle(QStringLiteral("Save"));
    settle();
    EXPECT_EQ(screen->workoutRunHelper()->workoutLog()->workoutStatus(), 2);
    ASSERT_NE(topRecordingScreen(), nullptr);
    EXPECT_EQ(topRecordingScreen()->kind, QStringLiteral("statistics"));

    // While complete, quit shows nothing.
    screen->setButtonsForState(Screen::Complete);
    // The handler is called directly, so it is the state that must hold the alert back, not a
    // hidden button.
    screen->didClickQuitButton();
    EXPECT_TRUE(platform::ui::AlertController::visibleControllers().isEmpty());
}

// The halfway video lets taps through: Settings leads away from the screen,
// and the video, frozen on its last frame, must not stay over the next one.
TEST_F(WorkoutScreenTest, LeavingTheScreenTakesAPlayingTrainerVideoAlong)
{
    open(6);
    startThroughTheVideo();
    endClip();
    run(61); // into the jog, whose clip speaks
    endClip();
    // One second past half of the 300 s plan. The app is in front, so the cue is a video and not a
    // clip.
    run(double(151 - qint64(screen->totalExercisedTime())));
    ASSERT_TRUE(screen->isPlayingVideo());
    ASSERT_TRUE(lastMovie().contains(QStringLiteral("halfway"))) << qPrintable(lastMovie());
    // The view may be destroyed when the screen is left; the QPointer then turns null instead of
    // dangling.
    QPointer<QWidget> video = screen->videoPlayer()->view();
    ASSERT_TRUE(video && video->isVisible());

    QWidget *settings = screen->settingButton();
    const QPoint inWindow = settings->mapTo(&window, settings->rect().center());
    // The tap goes to whatever widget lies at that place in the window. Calling click() on the
    // button would succeed even under a video that swallows taps.
    QWidget *hit = window.childAt(inWindow);
    ASSERT_TRUE(hit == settings || settings->isAncestorOf(hit)) << "the video takes the tap";
    // The hit may be a child inside the button, so the point is translated into the coordinates of
    // the widget that was found.
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window, inWindow));
    settle();

    ASSERT_NE(topRecordingScreen(), nullptr);
    EXPECT_EQ(topRecordingScreen()->kind, QStringLiteral("settings"));
    EXPECT_FALSE(screen->isPlayingVideo());
    // Two outcomes are accepted: the view is gone, or it is hidden and no longer belongs to the
    // test's window.
    EXPECT_TRUE(!video || (!video->isVisible() && video->window() != &window)) << "the frozen video stays on top";
}

TEST_F(WorkoutScreenTest, GoingAwayDuringTheGetReadyVideoStartsAtOnceWithTheFirstClip)
{
    open(6);
    selector->pressStart();
    ASSERT_TRUE(screen->isShowingGetReadyVideo());
    EXPECT_EQ(screen->state(), Screen::GetReady);
    // The checks follow with no tick and no event processing between, so the video must be dropped
    // and the workout started within the state change itself.
    platform::Application::shared().setApplicationState(platform::ApplicationState::Background);
    EXPECT_FALSE(screen->isShowingGetReadyVideo());
    EXPECT_EQ(screen->state(), Screen::InProgress);
    EXPECT_TRUE(screen->workoutRunHelper()->isStarted());
    EXPECT_TRUE(speaking().contains(QStringLiteral("warmup"))) << qPrintable(speaking());
}

TEST_F(WorkoutScreenTest, ATrainerWithoutAGetReadyVideoStartsAtOnce)
{
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    // The trainer object is shared, so its videos are kept and put back right after the start,
    // before the checks.
    const auto videos = trainer->videoGetReady();
    trainer->setVideoGetReady(nullptr);
    open(6);
    selector->pressStart();
    trainer->setVideoGetReady(videos);
    // No movie was ever made, so the start did not come from a video that ended early.
    EXPECT_TRUE(movies.empty());
    EXPECT_FALSE(screen->isShowingGetReadyVideo());
    EXPECT_EQ(screen->state(), Screen::InProgress);
    EXPECT_TRUE(screen->workoutRunHelper()->isStarted());
    EXPECT_TRUE(speaking().contains(QStringLiteral("warmup"))) << qPrintable(speaking());
    // The trainer's backgrounds went back behind the screen.
    EXPECT_EQ(screen->view()->children().indexOf(screen->bgImageView()), 0);
}

TEST_F(WorkoutScreenTest, AGetReadyVideoThatEndsAsItStartsStillStartsTheWorkout)
{
    // The factory copies this flag into each movie as it makes it, so it has to be set before the
    // start is pressed.
    moviesEndAtStart = true;
    open(6);
    selector->pressStart();
    // One movie was made, so the start did go through the video. Its end arrives from inside the
    // movie's own start, before that call has returned, and the test neither finishes it nor
    // processes events.
    ASSERT_EQ(movies.size(), 1u);
    EXPECT_FALSE(screen->isShowingGetReadyVideo());
    EXPECT_FALSE(screen->isPlayingVideo());
    EXPECT_EQ(screen->state(), Screen::InProgress);
    EXPECT_TRUE(screen->workoutRunHelper()->isStarted());
    EXPECT_TRUE(speaking().contains(QStringLiteral("warmup"))) << qPrintable(speaking());
}

TEST_F(WorkoutScreenTest, FreeRunLocksUnlocksAndEndsFromTheEndButtonOrTheOlderWatch)
{
    open(27);
    EXPECT_TRUE(screen->isFreeWorkout());
    EXPECT_TRUE(screen->leftTimeLabel()->isHidden());
    // A free run has no total length, so there is no time left to show and no share for the ring.
    EXPECT_FALSE(screen->progressView()->progressEnable());
    startThroughTheVideo();
    EXPECT_TRUE(screen->nextButton()->isHidden()) << "the end button shows only while paused";
    // 3725 s are one hour, two minutes and five seconds. The clock counts up here, and the 300 s
    // of steps in the plan do not end the run.
    run(3725);
    EXPECT_EQ(screen->exerciseTimeLabel()->text(), QStringLiteral("1:02:05"));

    // Locked while running: the hidden end button stays hidden.
    screen->lockButton()->click();
    EXPECT_TRUE(screen->isLocked());
    EXPECT_FALSE(screen->lockBgView()->isHidden());
    EXPECT_FALSE(screen->unlockView()->isHidden());
    EXPECT_TRUE(screen->pauseButton()->isHidden());
    EXPECT_TRUE(screen->quitButton()->isHidden());
    EXPECT_TRUE(screen->nextButton()->isHidden());
    // The idle timer is held off while the screen is locked and released again on unlocking.
    EXPECT_TRUE(platform::Application::shared().idleTimerDisabled());
    // Unlock by sliding the handle to the end.
    KovaUnlockView *unlock = screen->unlockView();
    // The slide starts at mid-width, and a point 31 short of the right edge already counts as the
    // end. The lock is checked after the finger has lifted.
    unlock->touchDown(QPointF(unlock->width() / 2.0, 30));
    unlock->touchMove(QPointF(unlock->width() - 31, 30));
    unlock->touchUp();
    EXPECT_FALSE(screen->isLocked());
    EXPECT_FALSE(platform::Application::shared().idleTimerDisabled());
    EXPECT_FALSE(screen->pauseButton()->isHidden());

    // Paused, locked and unlocked: the end button comes back.
    screen->pauseButton()->click();
    EXPECT_FALSE(screen->nextButton()->isHidden());
    screen->lockButton()->click();
    EXPECT_TRUE(screen->nextButton()->isHidden());
    // The same handler locks and unlocks, so calling it while locked brings the controls back
    // without the slide.
    screen->didClickLockButton();
    EXPECT_FALSE(screen->nextButton()->isHidden());
    screen->pauseButton()->click();

    // The older watch's next ends the free run like the end button.
    QVariantMap answer;
    // The reply is read directly after the call, so it has to be given before the handler returns.
    screen->handleWatchKitExtensionRequest({{QStringLiteral("kActionKey"), QStringLiteral("kActionNextButton")}},
                                           [&](const QVariantMap &reply) { answer = reply; });
    EXPECT_EQ(answer, (QVariantMap{{QStringLiteral("kResponseSuccessKey"), true}}));
    settle();
    EXPECT_TRUE(screen->workoutRunHelper()->workoutIsFinished());
    // A free run that the user ends counts as completed, just like a plan run to its end.
    EXPECT_EQ(screen->workoutRunHelper()->workoutLog()->workoutStatus(), 2);
    ASSERT_NE(topRecordingScreen(), nullptr);
}

TEST_F(WorkoutScreenTest, TheFirstPlanWorkoutShowsTheKeyFeaturesPanelThenTheStatistics)
{
    open(0);
    startThroughTheVideo();
    run(400);
    settle();
    // The panel is presented over the workout screen while the statistics screen is pushed onto
    // the navigation stack, so both can be found at once.
    auto *panel = dynamic_cast<KovaEducationalPanelViewController *>(screen->presentedViewController());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->educationalType(), EducationalPanelTypeKeyFeatures);
    ASSERT_NE(topRecordingScreen(), nullptr);
    EXPECT_EQ(topRecordingScreen()->kind, QStringLiteral("statistics"));
}

TEST_F(WorkoutScreenTest, TooLittleGpsDistanceLeadsToTheTreadmillScreen)
{
    // The app's rule: GPS off, no distance.
    double asked = -1;
    // This replaces the rule from SetUp, which calls the GPS fine for any distance, and notes what
    // was asked. The starting value of -1 is no possible distance, so 0.0 shows that the question
    // was really put.
    WorkoutScreenLinks::setIsGPSNotWorking([&](double miles) {
        asked = miles;
        return TreadmillHelper::isGPSNotWorking(miles);
    });
    open(6);
    startThroughTheVideo();
    run(400);
    settle();
    EXPECT_EQ(asked, 0.0);
    ASSERT_NE(topRecordingScreen(), nullptr);
    EXPECT_EQ(topRecordingScreen()->kind, QStringLiteral("treadmill"));
}

TEST_F(WorkoutScreenTest, WithoutAnEngineOnlyQuitWorks)
{
    // A store that cannot be opened gives no log.
    auto broken = std::make_shared<CoreDataDBProvider>(QStringLiteral("/proc/kova-no-store"));
    broken->setupDB();
    installManager(broken);
    open(6);
    // Without a log there is no engine, yet the screen still opens.
    EXPECT_FALSE(screen->workoutRunHelper());
    // None of these buttons may lock the screen, lead to the settings or reach for the missing
    // engine.
    screen->pauseButton()->click();
    screen->nextButton()->click();
    screen->lockButton()->click();
    screen->settingButton()->click();
    EXPECT_FALSE(screen->isLocked());
    EXPECT_EQ(navigation->topViewController(), screen.get());
    selector->pressStart();
    if (!movies.empty())
        movies.back()->finish();
    QCoreApplication::processEvents();
    // The screen's state moves on although no engine runs behind it, so the total stays at 0
    // however far the clock goes.
    EXPECT_EQ(screen->state(), Screen::InProgress);
    run(10);
    EXPECT_EQ(screen->totalExercisedTime(), 0u);
    screen->quitButton()->click();
    // A total of 0 is under the 60 s limit, so the alert offers Quit and not Save.
    platform::ui::AlertController::visibleControllers().value(0)->pressActionWithTitle(QStringLiteral("Quit"));
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(WorkoutScreenTest, TheSelectorGetsTheGpsStatusAndItsBackButtonQuits)
{
    open(6);
    screen->didGetGpsStatus(3);
    EXPECT_TRUE(screen->gpsEnabled());
    // The selector gets the status once, with its number unchanged.
    EXPECT_EQ(selector->statuses, QList<std::uint32_t>{3});
    screen->didGetGpsStatus(1);
    EXPECT_FALSE(screen->gpsEnabled());
    // No workout has started yet, so backing out closes the screen with no alert to answer.
    screen->cancelTrainerSelector();
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

} // namespace
} // namespace kova::test
