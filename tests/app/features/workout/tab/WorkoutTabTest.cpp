/*
 * Checks which day the Workout tab opens on, when its trainer speaks, where the speech text goes,
 * and what stands between asking to start a day and the workout screen. Completed runs are stored
 * with complete() before openShell(), because the tab picks its day from them as it opens; the one
 * test that adds a run later posts the changed notification. Tests then drive the tab through
 * setWorkoutIndex, selectTab and workoutWillBegin. run() passes time in seconds and settle() lets
 * screen changes finish, so their order decides whether a clip is due or a screen is up.
 */
#include "tests/app/features/workout/tab/TabTestSupport.h"
#include "tests/support/PressAtPlace.h"

#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"

namespace kova::test {
namespace {

// One set of completed days and the day the tab must then offer. Indexes 0 to 26 are plan days and
// 27 is the free run.
struct OfferedDayCase
{
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char *name;
    QList<qint32> done;
    qint64 offered;
};

class OfferedDayTest : public WorkoutTabTest, public ::testing::WithParamInterface<OfferedDayCase>
{
};

// The tab opens on the day after the highest completed plan day; a free run
// never hides the plan's next day, and only a finished plan offers the free
// run.
TEST_P(OfferedDayTest, TheTabOpensOnTheDayAfterTheHighestCompletedOne)
{
    // The runs go in before the shell opens, since no changed notification is posted here to make
    // the tab look again.
    for (qint32 index : GetParam().done)
        complete(index);
    openShell();
    // The tab, the strip of days and the card pages each hold an index of their own; a day offered
    // by only one of them would show a card that does not match the strip.
    EXPECT_EQ(tab()->currentWorkoutIndex(), GetParam().offered);
    EXPECT_EQ(qint64(tab()->smallPointView()->currentIndex()), GetParam().offered);
    EXPECT_EQ(tab()->cardScrollView()->currentPageIndex(), GetParam().offered);
}

// Gaps below the highest day are not offered: {10} gives 10 + 1 = 11. The free run is left out of
// the search, so {0, 1, 27} has 1 as its highest and gives 2, and {27} alone gives 0 as if nothing
// were done. With 26 done, 26 + 1 = 27 is the free run itself.
INSTANTIATE_TEST_SUITE_P(Tab, OfferedDayTest,
                         ::testing::Values(OfferedDayCase{"NoLogs", {}, 0},
                                           OfferedDayCase{"ZeroToFourDone", {0, 1, 2, 3, 4}, 5},
                                           OfferedDayCase{"OnlyTenDone", {10}, 11},
                                           OfferedDayCase{"TwentySixDone", {26}, 27},
                                           OfferedDayCase{"AFreeRunAfterTwoDays", {0, 1, 27}, 2},
                                           OfferedDayCase{"OnlyAFreeRunDone", {27}, 0},
                                           OfferedDayCase{"AFreeRunAfterTheWholePlan", {26, 27}, 27}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WorkoutTabTest, WorkoutsChangedRecomputesTheOfferedDay)
{
    openShell();
    ASSERT_EQ(tab()->currentWorkoutIndex(), 0);
    complete(7);
    // The checks follow with no settle() between, so the tab and its cards must have moved from
    // day 0 to day 8 by the time the post returns.
    platform::NotificationCenter::defaultCenter().postNotification(KovaWorkoutViewController::kWorkoutsChangedNotification);
    EXPECT_EQ(tab()->currentWorkoutIndex(), 8);
    EXPECT_EQ(tab()->cardScrollView()->currentPageIndex(), 8);
}

TEST_F(WorkoutTabTest, TheStartClipPlaysTwoSecondsAfterAppearingAndOnceInARowPerDay)
{
    ASSERT_FALSE(startSound(0).isEmpty());
    openShell();
    // Stopping at 1.9 s and then adding 0.1 s pins the delay from both sides: a clip that came
    // early fails the first check, a late one the second.
    run(1.9);
    EXPECT_EQ(speaking(), QString());
    run(0.1);
    EXPECT_EQ(speaking(), startSound(0));
    EXPECT_EQ(tab()->lastAudioClip(), 0);
    endClip();

    // Away and back on the same day: silent.
    selectTab(TabRoots::LogTab);
    selectTab(TabRoots::WorkoutTab);
    // Three seconds outlast the 2 s delay, so a clip that was due would have been counted by now.
    run(3);
    EXPECT_EQ(startClipPlays(0), 1);

    // Another day and back: the day's clip again, 2 s after the last move.
    tab()->setWorkoutIndex(1);
    run(2);
    EXPECT_EQ(startClipPlays(1), 1);
    tab()->setWorkoutIndex(0);
    run(1.9);
    EXPECT_EQ(startClipPlays(0), 1);
    run(0.1);
    // Day 1 spoke in between, so day 0 is no longer the last clip played and may speak a second
    // time.
    EXPECT_EQ(startClipPlays(0), 2);
}

TEST_F(WorkoutTabTest, NoStartClipInTheBackgroundOrWhileAnotherTabIsShown)
{
    openShell();
    platform::Application::shared().setApplicationState(platform::ApplicationState::Background);
    run(3);
    EXPECT_EQ(startClipPlays(0), 0);
    // Still -1, the value before any clip has played: a start clip held back in the background
    // must not count as spoken, or the day would stay silent later.
    EXPECT_EQ(tab()->lastAudioClip(), -1);
    platform::Application::shared().setApplicationState(platform::ApplicationState::Active);

    // A day chosen while the Log tab is shown speaks only once the tab is back.
    selectTab(TabRoots::LogTab);
    tab()->setWorkoutIndex(4);
    run(3);
    EXPECT_EQ(startClipPlays(4), 0);
    selectTab(TabRoots::WorkoutTab);
    // The 2 s count from the tab's return; the 3 s spent on the Log tab do not shorten them.
    run(2);
    EXPECT_EQ(startClipPlays(4), 1);
}

TEST_F(WorkoutTabTest, LeavingCancelsTheTimerAndStopsTheClip)
{
    openShell();
    run(2);
    // Leaving has two things to undo here: day 0's clip is playing while day 3's timer waits.
    // Stopping only the sound would let day 3 speak over the Log tab.
    ASSERT_EQ(speaking(), startSound(0));
    tab()->setWorkoutIndex(3); // a new timer is pending
    ASSERT_TRUE(tab()->hasPendingSpeech());
    selectTab(TabRoots::LogTab);
    EXPECT_EQ(speaking(), QString());
    EXPECT_FALSE(tab()->hasPendingSpeech());
    run(5);
    EXPECT_EQ(startClipPlays(3), 0);
}

TEST_F(WorkoutTabTest, TheSpeechTextIsTheStartClipOrAfterAWeekAwayAnAwayClip)
{
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    complete(2);
    openShell();
    EXPECT_EQ(tab()->trainerLabel()->text(), trainer->getStartClipWithIndex(3)->text());

    // Choosing day 4 afterwards makes the tab pick its text anew, now 8 days after the stored run
    // and so past the 7-day limit.
    run(8 * 24 * 3600.0); // the last workout started over 7 days ago
    tab()->setWorkoutIndex(4);
    QStringList away;
    for (const auto &clip : trainer->shortAwayTrainerClip())
        away << clip->text();
    ASSERT_FALSE(away.isEmpty());
    // Any text of the away list will do, so the test does not depend on which one the tab picks.
    EXPECT_TRUE(away.contains(tab()->trainerLabel()->text())) << tab()->trainerLabel()->text().toStdString();
    // The sound stays the day's start clip.
    run(2);
    EXPECT_EQ(speaking(), startSound(4));
}

// A text too tall for the space under the cards starts 10 pt under them,
// fills the rest of the view and is set in 10 pt from then on.
TEST_F(WorkoutTabTest, ASpeechTextTooTallForItsSpaceMovesUnderTheCardsInTenPoint)
{
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    // The trainer is shared through TrainerManager, so the original list is kept and put back at
    // the end; otherwise later tests would get the two made-up clips.
    const auto saved = trainer->workoutStartTrainerClip();
    auto list = saved;
    list[1] = std::make_shared<TrainerTextClip>(QStringLiteral("A short line."), QString());
    list[2] = std::make_shared<TrainerTextClip>(QStringList(200, QStringLiteral("word")).join(u' '), QString());
    trainer->setWorkoutStartTrainerClip(list);
    openShell();

    QLabel *label = tab()->trainerLabel();
    const QRect cards = tab()->cardScrollView()->geometry();
    const int cardBottom = cards.y() + cards.height();
    const int viewHeight = tab()->view()->height();
    tab()->setWorkoutIndex(1);
    EXPECT_EQ(label->font().pointSizeF(), platform::ui::BundledFont::systemFont(14).pointSizeF());
    // A text that fits is centred between the cards and the view's bottom: with cards ending at
    // 300 in a view of 500 its centre is at 400. One point of slack covers whole-pixel rounding.
    EXPECT_NEAR(label->geometry().center().y(), cardBottom + (viewHeight - cardBottom) / 2.0, 1.0);

    tab()->setWorkoutIndex(2);
    EXPECT_EQ(label->font().pointSizeF(), platform::ui::BundledFont::systemFont(10).pointSizeF());
    EXPECT_EQ(label->y(), cardBottom + 10);
    // With the same numbers the tall text starts at 310 and is 500 - 300 - 10 = 190 high, ending
    // at the view's bottom.
    EXPECT_EQ(label->height(), viewHeight - cardBottom - 10);

    tab()->setWorkoutIndex(1); // the small font stays
    EXPECT_EQ(label->font().pointSizeF(), platform::ui::BundledFont::systemFont(10).pointSizeF());
    trainer->setWorkoutStartTrainerClip(saved);
}

TEST_F(WorkoutTabTest, StartingACompletedDayAsksBeforeRepeatingIt)
{
    // Marks the audio cue panel as seen, so that the start request leads to the question and not
    // to the panel.
    UserDefaultsExtension::saveIsViewedRingDndPlaneModeEducPanel(true);
    complete(3);
    openShell();
    tab()->setWorkoutIndex(3);

    tab()->workoutWillBegin();
    ASSERT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1);
    platform::ui::AlertView *alert = platform::ui::AlertView::visibleAlerts().first();
    EXPECT_EQ(alert->title(), KovaWorkoutViewController::kRepeatTitle);
    EXPECT_EQ(alert->message(), KovaWorkoutViewController::kRepeatMessage);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("Repeat"));
    EXPECT_EQ(alert->buttonTitleAtIndex(1), QStringLiteral("Cancel"));
    alert->buttonAtIndex(1)->click();
    QCoreApplication::processEvents();
    // Cancel must leave no trace: no screen and no analytics event, so the event count below
    // belongs to the second request alone.
    EXPECT_EQ(tab()->presentedViewController(), nullptr);
    EXPECT_TRUE(events.isEmpty());

    tab()->workoutWillBegin();
    ASSERT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1);
    platform::ui::AlertView::visibleAlerts().first()->buttonAtIndex(0)->click();
    settle();
    ASSERT_NE(workoutScreen(), nullptr);
    EXPECT_EQ(workoutScreen()->workoutIndex(), 3u);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().first, QStringLiteral("WORKOUT_REPEATED"));
    // One stored run plus this one makes 2 repeats; both values are reported as strings.
    EXPECT_EQ(events.first().second, (QVariantMap{{QStringLiteral("workoutIndex"), QStringLiteral("3")},
                                                  {QStringLiteral("totalRepeats"), QStringLiteral("2")}}));
}

TEST_F(WorkoutTabTest, TheFreeRunNeverAsks)
{
    UserDefaultsExtension::saveIsViewedRingDndPlaneModeEducPanel(true);
    // Two completed free runs would make a plan day ask, which shows that index 27 is exempt.
    complete(27);
    complete(27);
    openShell();
    EXPECT_TRUE(kova::test::pressAtItsPlace(tab()->smallPointView()->freeRunButton()));
    settle();
    ASSERT_EQ(tab()->currentWorkoutIndex(), 27);
    tab()->workoutWillBegin();
    settle();
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());
    ASSERT_NE(workoutScreen(), nullptr);
    EXPECT_EQ(workoutScreen()->workoutIndex(), 27u);
}

// One presentation at a time: the workout screen follows the panel's close.
TEST_F(WorkoutTabTest, TheFirstStartShowsTheAudioCuePanelThenStarts)
{
    openShell();
    tab()->workoutWillBegin();
    settle();
    auto *panel = qobject_cast<KovaEducationalPanelViewController *>(
        shell->tabBarController()->presentedViewController());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->educationalType(), int(EducationalPanelTypeAudioCues));
    EXPECT_EQ(workoutScreen(), nullptr);

    panel->didClickCloseButton();
    settle();
    EXPECT_TRUE(UserDefaultsExtension::isViewedRingDndPlaneModeEducPanel());
    // The tab bar controller and the tab's navigation controller must name the same presented
    // screen, so the panel is gone and the workout has taken its place.
    EXPECT_EQ(shell->tabBarController()->presentedViewController(), tab()->navigationController()->presentedViewController());
    ASSERT_NE(workoutScreen(), nullptr);
    EXPECT_EQ(workoutScreen()->workoutIndex(), 0u);

    // Later starts go straight to the start step.
    tab()->dismissViewControllerAnimated(false);
    settle();
    tab()->workoutWillBegin();
    settle();
    EXPECT_EQ(qobject_cast<KovaEducationalPanelViewController *>(shell->tabBarController()->presentedViewController()),
              nullptr);
    EXPECT_NE(workoutScreen(), nullptr);
}

// The Log tab's chosen day shows once; the next appearance offers the log
// store's day again.
TEST_F(WorkoutTabTest, TheLogTabsChosenDayShowsOnceThenTheOfferedDayReturns)
{
    UserDefaultsExtension::saveIsViewedRingDndPlaneModeEducPanel(true);
    for (qint32 index : {0, 1, 2, 3, 4})
        complete(index);
    openShell();
    ASSERT_EQ(tab()->currentWorkoutIndex(), 5);

    selectTab(TabRoots::LogTab);
    // The flag is set before the tab appears, because the appearance reads it to decide between
    // the chosen day 2 and the offered day 5.
    tab()->setIsFromLogListPage(true);
    tab()->setWorkoutIndex(2);
    selectTab(TabRoots::WorkoutTab);
    EXPECT_EQ(tab()->currentWorkoutIndex(), 2);
    EXPECT_EQ(tab()->cardScrollView()->currentPageIndex(), 2);

    selectTab(TabRoots::LogTab);
    selectTab(TabRoots::WorkoutTab);
    EXPECT_EQ(tab()->currentWorkoutIndex(), 5);
    // That first appearance used the flag up; left set, it would keep day 2 in place of the
    // offered day.
    EXPECT_FALSE(tab()->isFromLogListPage());
}

} // namespace
} // namespace kova::test
