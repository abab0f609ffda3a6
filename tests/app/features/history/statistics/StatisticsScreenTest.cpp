/*
 * Drives the workout statistics screen through its panel, its buttons and simulated mouse and key
 * events, then checks the log record, the uploads and the navigation stack. The fixture registers
 * the recording panel under the nib name, and a test that needs the real panel unregisters it
 * before it opens the screen. A typical test adds a log, presents the screen on it in a navigation
 * controller, acts, calls settle() so that pending work is done, and compares. Sign-in, units,
 * weight and network state are set before the screen opens, because what it shows depends on them.
 */
#include "tests/app/features/workout/postworkout/PostWorkoutTestSupport.h"
#include "tests/app/features/history/statistics/FakeStatisticsPanel.h"
#include "tests/support/KeysAtWindow.h"
#include "tests/support/PressAtPlace.h"

#include "app/services/coaching/VideoPlayer.h"
#include "app/screenkit/widgets/UpdateDistanceView.h"
#include "app/features/workout/postworkout/WorkoutCompleteViewController.h"
#include "app/services/history/PauseEventRecord.h"
#include "app/screenkit/route/GPSRouteGenerator.h"
#include "app/features/history/statistics/ExerciseStatisticGPSView.h"
#include "app/features/history/statistics/WorkoutStatisticsViewController.h"
#include "app/features/history/logtab/WorkoutLogStatistics.h"
#include "platform/map/MapView.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/base/preferences/kovaUserDefaultStorage.h"
#include "platform/ui/KeyboardNotifications.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/Button.h"
#include "tests/support/AccessCheck.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace {

using kova::test::FakeStatisticsPanel;
using kova::test::PostWorkoutTest;

// Fixture for these tests. The nib registry is shared by the whole process, so the panel is
// registered for the lifetime of one test and withdrawn afterwards, which keeps it away from other
// tests in the same program.
class StatisticsScreen : public PostWorkoutTest
{
protected:
    StatisticsScreen() { FakeStatisticsPanel::registerNib(); }
    // Runs as well after a test that has already unregistered the nib to get the real panel, so
    // unregistering a name twice must stay harmless.
    ~StatisticsScreen() override
    {
        FakeStatisticsPanel::unregisterNib();
    }

    // Presents a screen for the log. The log and the times are set before presenting, since
    // callers read the panel's figures as soon as this returns. Leaving out the times means a run
    // without treadmill data. A test that needs further settings before the first appearance
    // builds the screen itself.
    std::shared_ptr<WorkoutStatisticsViewController> open(const std::shared_ptr<WorkoutLogRecord> &log,
                                                          std::optional<QVariantMap> times = std::nullopt)
    {
        auto screen = std::make_shared<WorkoutStatisticsViewController>();
        screen->setWorkoutLog(log);
        screen->setExerciseTimeStatisticDic(std::move(times));
        navigation = presentInNavigation(screen);
        return screen;
    }
    // Gives null when the screen loaded a different panel, so it is of use only while the
    // recording panel is registered.
    static FakeStatisticsPanel *panelOf(const WorkoutStatisticsViewController &screen)
    {
        return dynamic_cast<FakeStatisticsPanel *>(screen.panel());
    }
    // A route around a block, as a route document of the log.
    static void addRoute(const std::shared_ptr<WorkoutLogRecord> &log)
    {
        // The angle runs from 0 to a full turn in 40 steps, which makes 41 points with the last
        // one back on the first. At i = 10 the angle is a quarter turn, so the latitude is 52.004
        // and the longitude 4.0 + 0 - 0.001 = 3.999. ScreenshotWithTheRoute counts on the 41.
        QJsonArray points;
        for (int i = 0; i <= 40; ++i) {
            const double t = i / 40.0 * 2 * M_PI;
            points.append(QJsonObject{{QStringLiteral("latitude"), 52.0 + 0.004 * std::sin(t)},
                                      {QStringLiteral("longitude"), 4.0 + 0.006 * std::cos(t) + 0.001 * std::sin(3 * t)},
                                      {QStringLiteral("gpsStatus"), 1}});
        }
        // The call yields something true when it fails, hence ASSERT_FALSE. A failed assertion
        // leaves only this helper; the calling test carries on and fails later at its own route
        // checks.
        ASSERT_FALSE(log->saveRouteFromGpsEntity(
            QJsonDocument(QJsonObject{{QStringLiteral("gpsData"), points}}).toJson(QJsonDocument::Compact)));
    }

    // Held by the fixture so that the controller presented by a test lives until the test is over.
    std::shared_ptr<platform::ui::NavigationController> navigation;
};

// One log and the strings the panel must receive for it.
struct FiguresCase
{
    // Becomes part of the test's name, so it has to be unique in the suite and made of letters and
    // digits only.
    const char *name;
    // In miles even when the metric setting is on; only the displayed string is converted.
    float miles;
    bool metric;
    qint32 seconds;
    // In these cases 2 is a finished workout and 1 an unfinished one, which shows a notice in
    // place of the log's own message.
    qint32 status;
    const char *distance;
    const char *unit;
    const char *time;
    const char *message;
};

class StatisticsFigures : public StatisticsScreen, public ::testing::WithParamInterface<FiguresCase>
{
};

// Compares the last set of figures with the case. The message and calories are the same for each
// case, so a differing message can come only from the status.
TEST_P(StatisticsFigures, PanelShowsTheLogsFigures)
{
    const FiguresCase &c = GetParam();
    // Stored before the screen opens, because the figures are formatted with this unit on opening.
    UserDefaultsExtension::saveIsUseMeters(c.metric);
    auto log = addLog(5, c.status);
    log->setDistance(c.miles);
    log->setWorkoutTime(c.seconds);
    log->setMessage(QStringLiteral("I ran 3.10 miles"));
    // A fraction that tells rounding from truncation: 251 is expected, where cutting off would
    // give 250.
    log->setCalories(250.9f);
    auto screen = open(log);
    FakeStatisticsPanel *panel = panelOf(*screen);
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->figures.isEmpty());
    // A reference into the panel's own list, so nothing that adds figures may run before the last
    // comparison.
    const QVariantMap &figures = panel->figures.last();
    EXPECT_EQ(figures.value(QStringLiteral("totoalDistance")), QString::fromLatin1(c.distance));
    EXPECT_EQ(figures.value(QStringLiteral("distance")), QString::fromLatin1(c.unit));
    EXPECT_EQ(figures.value(QStringLiteral("totoalTime")), QString::fromLatin1(c.time));
    EXPECT_EQ(figures.value(QStringLiteral("message")), QString::fromUtf8(c.message));
    EXPECT_EQ(figures.value(QStringLiteral("calories")), QStringLiteral("251"));
}

// 3.1 miles times 1.609344 is 4.989 km, shown as "4.99". 3725 seconds are 62 full minutes (3720)
// and 5 seconds, shown as "62:05" rather than with an hour. A distance of 0 shows as "--" but
// keeps its unit.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatisticsFigures,
    ::testing::Values(FiguresCase{"MilesShownInKm", 3.1f, true, 1800, 2, "4.99", "km", "30:00", "I ran 3.10 miles"},
                      FiguresCase{"Miles", 3.1f, false, 1800, 2, "3.10", "mi", "30:00", "I ran 3.10 miles"},
                      FiguresCase{"MinutesNotWrappedIntoHours", 3.1f, false, 3725, 2, "3.10", "mi", "62:05",
                                  "I ran 3.10 miles"},
                      FiguresCase{"NotFinished", 0.5f, false, 59, 1, "0.50", "mi", "00:59",
                                  "You haven't finished this workout yet."},
                      FiguresCase{"NoDistanceWithoutGps", 0, false, 1500, 2, "--", "mi", "25:00",
                                  "I ran 3.10 miles"}),
    [](const auto &info) { return std::string(info.param.name); });

// The three inputs that decide the calories figure, followed by what the panel shows, what the log
// holds afterwards and whether the panel asks for a weight.
struct CaloriesCase
{
    const char *name;
    // Negative means not known yet; the cases use -1.
    float logCalories;
    bool weightStored;
    bool treadmillTimes;
    const char *shown;
    // Differs from the shown figure when the calories were known: the log keeps 245.6 while the
    // panel shows 246.
    float stored;
    // Expected only when the times are there and the weight alone is missing. Without times a
    // weight would not help, so the GPS case expects no request.
    bool weightButton;
};

class Calories : public StatisticsScreen, public ::testing::WithParamInterface<CaloriesCase>
{
};

// Known calories show as the run's page shows them (rounded), so one run
// has one figure. Unknown calories are computed from the treadmill's
// walking and running times at the stored weight, rounded, shown and
// stored; without those times (a GPS workout) or a weight, "0" shows and
// nothing is stored.
TEST_P(Calories, ShownAndStored)
{
    const CaloriesCase &c = GetParam();
    // The case without a weight stores nothing here and so relies on the preferences holding none
    // when the test starts.
    if (c.weightStored)
        kovaUserDefaultStorage::updateUserWeight(176.368);
    auto log = addLog(5);
    log->setCalories(c.logCalories);
    std::optional<QVariantMap> times;
    if (c.treadmillTimes)
        times = QVariantMap{{QStringLiteral("WalkingTotalTime"), 1800}, {QStringLiteral("RuningTotalTime"), 1800}};
    // Saved before the screen opens, so that unsaved changes found at the end can come only from
    // the screen.
    ASSERT_FALSE(m_manager->saveObject(log));
    auto screen = open(log, times);
    FakeStatisticsPanel *panel = panelOf(*screen);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->figures.last().value(QStringLiteral("calories")), QString::fromLatin1(c.shown));
    EXPECT_EQ(panel->requireWeight, c.weightButton);
    // Exact float comparison works here because a known value must come back untouched and a
    // computed one is rounded to a whole number, 560, before it is stored.
    EXPECT_EQ(log->calories(), c.stored);
    EXPECT_FALSE(log->hasChanges()) << "whatever was set is saved";
    // Left out while the calories are still -1, as there is no known figure for the two pages to
    // agree on.
    if (log->calories() >= 0) {
        EXPECT_EQ(QString::fromLatin1(c.shown), WorkoutLogStatistics::caloriesStringForWorkout(*log))
            << "the run's page shows the same figure";
    }
}

// The two known values lie on either side of a half: 245.6 goes up to 246 and 321.4 down to 321.
// The last three cases start from -1, and only the one with both times and weight ends with a
// stored value.
INSTANTIATE_TEST_SUITE_P(Cases, Calories,
                         ::testing::Values(CaloriesCase{"KnownCaloriesRounded", 245.6f, true, false, "246", 245.6f, false},
                                           CaloriesCase{"KnownCaloriesBelowAHalf", 321.4f, true, false, "321", 321.4f, false},
                                           CaloriesCase{"TreadmillTimesAtStoredWeight", -1, true, true, "560", 560, false},
                                           CaloriesCase{"GpsWorkoutWithoutTimes", -1, true, false, "0", -1, false},
                                           CaloriesCase{"NoStoredWeight", -1, false, true, "0", -1, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Presses the log button of a signed-out user and expects the typed comment in the saved log and
// the completion screen, holding the same log, on top of the stack.
TEST_F(StatisticsScreen, LogButtonSavesTheMessageAndShowsTheCompletion)
{
    auto log = addLog(5);
    auto screen = open(log);
    // Set after opening, so the test passes only if the screen asks the panel for its text at the
    // moment of the press.
    panelOf(*screen)->comment = QStringLiteral("Felt strong today");
    screen->notLoginLogWorkoutBtn()->click();
    settle();
    EXPECT_EQ(log->message(), QStringLiteral("Felt strong today"));
    EXPECT_FALSE(log->hasChanges());
    auto *complete = qobject_cast<WorkoutCompleteViewController *>(navigation->topViewController());
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->workoutLog(), log);
}

// A quick double click on the log button logs once: its second click
// presses nothing, neither the log button again (while the completion
// screen slides in) nor the completion screen's Share under the pointer
// (once it is in place).
TEST_F(StatisticsScreen, ADoubleClickOnTheLogButtonLogsOnceAndSharesNothing)
{
    // Counts requests for the share sheet and opens nothing. The completion handler is not called,
    // so no share ever finishes.
    struct CountingSheet : ShareSheetProvider
    {
        int shown = 0;
        void showShareSheet(platform::ui::ViewController &, const QImage &, int, std::function<void(int)>) override
        {
            ++shown;
        }
    };
    auto sheet = std::make_shared<CountingSheet>();
    ShareSheetProvider::setCurrent(sheet);
    auto screen = open(addLog(5));
    // The clicks go to the native window rather than to the button, so Qt delivers each one to
    // whatever widget lies under the point at that moment. A click sent straight to the button
    // would miss a screen that has moved over it.
    QWindow *handle = window().windowHandle();
    ASSERT_NE(handle, nullptr);
    QWidget *button = screen->notLoginLogWorkoutBtn();
    // Worked out once, while the button is in place; all later clicks reuse this point, as a
    // pointer held still would.
    const QPoint point = button->mapTo(&window(), button->rect().center());
    // Looks through the whole stack and not just its top, so a workout logged twice shows up as 2.
    const auto completionScreens = [this] {
        int count = 0;
        for (const auto &controller : navigation->viewControllers())
            count += qobject_cast<WorkoutCompleteViewController *>(controller) != nullptr;
        return count;
    };

    // Both clicks before the completion screen has moved.
    QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, point);
    settle();
    EXPECT_EQ(completionScreens(), 1);
    EXPECT_EQ(sheet->shown, 0);

    // The second click a tenth of a second after the first, the completion
    // screen already in place under the pointer.
    navigation->popToRootViewControllerAnimated(false);
    // The stack is back at the statistics screen, without animation, so the log button is under
    // the point again for the second part.
    settle();
    ASSERT_EQ(completionScreens(), 0);
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, point);
    settle();
    ASSERT_EQ(completionScreens(), 1);
    auto *complete = qobject_cast<WorkoutCompleteViewController *>(navigation->topViewController());
    ASSERT_NE(complete, nullptr);
    // childAt gives the deepest widget, which may be a child of the share button, hence the
    // ancestor test beside the plain comparisons. If Share did not lie here, the last check would
    // pass without proving anything.
    QWidget *under = window().childAt(point);
    const bool onShare = under && (complete->individualShareButton()->isAncestorOf(under)
                                   || under == complete->individualShareButton()
                                   || under == complete->entireShareButton());
    ASSERT_TRUE(onShare) << "Share lies where the log button was: "
                         << qPrintable(kova::test::describeWidget(under));
    // After a release QTest moves its mouse clock on by the double click interval, so that
    // separate clicks do not merge. Taking back all but 100 ms puts the next press a tenth of a
    // second after the first click, and Qt treats it as the second half of a double click.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval - 100;
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, point);
    settle();
    EXPECT_EQ(sheet->shown, 0) << "the second half of a double click shares nothing";
}

// The panel of an unfinished workout shows a notice where the message goes, and reading the panel
// gives that notice back as if it had been typed. Saving must recognise it and leave the log's own
// message alone.
TEST_F(StatisticsScreen, NotFinishedNoticeIsNeverSavedAsTheMessage)
{
    auto log = addLog(5, 1);
    log->setMessage(QStringLiteral("earlier"));
    auto screen = open(log);
    panelOf(*screen)->comment = WorkoutStatisticsViewController::kNotFinishedMessage;
    // Saves directly, without the log button, so only the storing of the message is tested.
    screen->saveWorkoutInfo();
    EXPECT_EQ(log->message(), QStringLiteral("earlier"));
}

// A log with a force quit index skips the completion screen: the badges are shown once and the
// statistics screen stays on top.
TEST_F(StatisticsScreen, ForceQuitLogGoesStraightToTheBadges)
{
    // Gives the badge service one badge to show before the workout is logged.
    badges->badges.append(badges->catalogueBadge(0));
    auto log = addLog(5);
    log->setForceQuitExerciseIndex(3);
    auto screen = open(log);
    screen->notLoginLogWorkoutBtn()->click();
    settle();
    EXPECT_EQ(badges->shown.size(), 1);
    EXPECT_EQ(navigation->topViewController(), screen.get()) << "no completion screen";
}

// Three conditions for an upload and the expected result.
struct UploadCase
{
    const char *name;
    qint32 status;
    bool signedIn;
    bool online;
    // True only if the other three conditions are met. Each of the remaining cases breaks exactly
    // one of them, so a failure points to the condition that was ignored.
    bool uploads;
};

class Upload : public StatisticsScreen, public ::testing::WithParamInterface<UploadCase>
{
};

// "Private" then Log Workout: the upload carries the visibility, and only a
// completed log of a signed-in user on line goes up.
TEST_P(Upload, PrivateThenLogUploadsOnlyWhenItCan)
{
    const UploadCase &c = GetParam();
    // Has to come before the screen opens: a signed-in user gets the bottom bar with the share
    // choice and logWorkoutBtn, a signed-out one only notLoginLogWorkoutBtn.
    if (c.signedIn)
        signIn();
    platform::Reachability::setOverride(c.online ? platform::Reachability::ReachableViaWiFi
                                                 : platform::Reachability::NotReachable);
    auto log = addLog(5, c.status);
    auto screen = open(log);
    if (c.signedIn) {
        EXPECT_EQ(screen->shareTypeLabel()->text(), QStringLiteral("Friends"));
        screen->shareTypeButton()->click();
        auto sheets = screen->view()->window()->findChildren<platform::ui::ActionSheet *>();
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_EQ(sheets.first()->title(), QStringLiteral("Share with"));
        EXPECT_EQ(sheets.first()->buttonTitleAtIndex(2), QStringLiteral("Private"));
        QPushButton *privateButton = nullptr;
        // The button is found by its text, so the click takes the same way as a user's press on
        // the sheet.
        for (QPushButton *button : sheets.first()->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Private"))
                privateButton = button;
        ASSERT_NE(privateButton, nullptr);
        privateButton->click();
        settle();
        EXPECT_EQ(screen->shareTypeLabel()->text(), QStringLiteral("Private"));
        EXPECT_FALSE(screen->shareTypeImgView()->image().isNull());
        screen->logWorkoutBtn()->click();
    } else {
        EXPECT_FALSE(screen->bottomView()->isVisible());
        screen->notLoginLogWorkoutBtn()->click();
    }
    settle();
    // Comparing the whole list also catches a second upload or one that carries the old
    // visibility.
    EXPECT_EQ(uploader->visibilities, c.uploads ? QStringList{QStringLiteral("PRIVATE")} : QStringList());
    // The log must be saved in every case, also when nothing is uploaded.
    EXPECT_FALSE(log->hasChanges());
}

INSTANTIATE_TEST_SUITE_P(Cases, Upload,
                         ::testing::Values(UploadCase{"CompletedSignedInOnline", 2, true, true, true},
                                           UploadCase{"NotCompleted", 1, true, true, false},
                                           UploadCase{"SignedOut", 2, false, true, false},
                                           UploadCase{"Offline", 2, true, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Runs the edit block, picks another whole number of miles in the editor and expects the corrected
// distance both in the log and in a fresh set of figures.
TEST_F(StatisticsScreen, DistanceEditCorrectsTheLogAndRefreshes)
{
    auto log = addLog(5);
    log->setDistance(2.3f);
    auto screen = open(log);
    FakeStatisticsPanel *panel = panelOf(*screen);
    // Checks that the screen has supplied a block, since calling an empty one would throw.
    ASSERT_TRUE(panel->editDistance);
    panel->editDistance();
    settle();
    // The editor is presented inside a navigation controller of its own, so it has to be taken
    // from the top of that controller.
    auto *editorNavigation = qobject_cast<platform::ui::NavigationController *>(screen->presentedViewController());
    ASSERT_NE(editorNavigation, nullptr);
    auto *editor = qobject_cast<UpdateDistanceView *>(editorNavigation->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isModal());
    EXPECT_TRUE(editor->isFromWorkoutCompletePage());
    editor->distancePicker()->selectRow(4, 0, false);
    // Reports the selection by hand, so that the editor learns of the row set in code. Row 4 of
    // column 0 replaces the whole miles only: 2.3 becomes 4.3.
    editor->didSelectRow(*editor->distancePicker(), 4, 0);
    editor->saveButton()->click();
    settle();
    // The editor must be gone before the figures are checked, as the refresh belongs to its
    // closing save.
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_FLOAT_EQ(log->distance(), 4.3f);
    EXPECT_EQ(panel->figures.last().value(QStringLiteral("totoalDistance")), QStringLiteral("4.30"));
}

// What the user typed survives the refresh after a distance correction and
// is what Log Workout saves.
TEST_F(StatisticsScreen, ATypedMessageOutlivesADistanceCorrection)
{
    FakeStatisticsPanel::unregisterNib(); // the real panel and its message field
    auto log = addLog(5);
    log->setDistance(2.3f);
    log->setMessage(QStringLiteral("I ran 2.30 miles"));
    auto screen = open(log);
    // Null if the recording panel were still registered, so this also proves that the real one was
    // loaded.
    auto *panel = dynamic_cast<ExerciseStatisticGPSView *>(screen->panel());
    ASSERT_NE(panel, nullptr);
    // Clicks the widget that really lies at the target's centre, so a control hidden under another
    // one fails the test. The assertions leave only this lambda, and the test goes on after a
    // failed tap.
    const auto tapThroughWindow = [this](QWidget *target) {
        ASSERT_NE(target, nullptr);
        const QPoint inWindow = target->mapTo(&window(), target->rect().center());
        QWidget *hit = window().childAt(inWindow);
        // The hit may be a child of the target, such as the inner area of a text field, and that
        // counts as the target.
        ASSERT_TRUE(hit == target || target->isAncestorOf(hit)) << "something covers the control";
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window(), inWindow));
        settle();
    };

    tapThroughWindow(panel->messageTextView());
    // Selecting everything first makes the typed words replace the message from the log instead of
    // joining it.
    panel->messageTextView()->selectAll();
    // The keys go to whatever has the focus, which the tap above must have given to the message
    // field.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Windy but felt strong"));
    ASSERT_EQ(panel->conmments(), QStringLiteral("Windy but felt strong"));

    tapThroughWindow(panel->editDistanceButton());
    auto *editorNavigation = qobject_cast<platform::ui::NavigationController *>(screen->presentedViewController());
    ASSERT_NE(editorNavigation, nullptr);
    auto *editor = qobject_cast<UpdateDistanceView *>(editorNavigation->topViewController());
    ASSERT_NE(editor, nullptr);
    // The picker is left as it was: what matters here is the refresh after a save, not a new
    // distance.
    tapThroughWindow(editor->saveButton());
    ASSERT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(panel->conmments(), QStringLiteral("Windy but felt strong")) << "the refresh threw it away";

    tapThroughWindow(screen->notLoginLogWorkoutBtn());
    EXPECT_EQ(log->message(), QStringLiteral("Windy but felt strong"));
}

// Tab leaves the message for the next control, and Shift+Tab comes back to
// it, as in any field: no tab is typed, so none is saved with the run.
TEST_F(StatisticsScreen, TabLeavesTheMessageAndNoTabIsSaved)
{
    FakeStatisticsPanel::unregisterNib(); // the real panel and its message field
    auto log = addLog(5);
    auto screen = open(log);
    auto *panel = dynamic_cast<ExerciseStatisticGPSView *>(screen->panel());
    ASSERT_NE(panel, nullptr);
    // Kept as a plain widget for the focus comparisons below, which look only at identity.
    QWidget *message = panel->messageTextView();
    ASSERT_TRUE(kova::test::pressAtItsPlace(message));
    settle();
    ASSERT_EQ(QApplication::focusWidget(), message);
    // Any text already in the field is replaced, so the result can be compared as a whole.
    panel->messageTextView()->selectAll();
    QTest::keyClicks(message, QStringLiteral("Easy"));

    // Sent to the window, not to the message, so the usual focus handling decides where the key
    // ends up.
    kova::test::pressKey(&window(), Qt::Key_Tab);
    settle();
    EXPECT_NE(QApplication::focusWidget(), message) << "Tab stayed in the message";
    kova::test::pressKey(&window(), Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), message) << "Shift+Tab did not come back";
    // Typed without selecting again. The result "Easy run" shows that no tab got in and that
    // coming back neither selected the text nor moved the cursor from its end.
    QTest::keyClicks(message, QStringLiteral(" run"));
    EXPECT_EQ(panel->conmments(), QStringLiteral("Easy run"));

    ASSERT_TRUE(kova::test::pressAtItsPlace(screen->notLoginLogWorkoutBtn()));
    settle();
    EXPECT_EQ(log->message(), QStringLiteral("Easy run"));
}

// Runs the weight block as the panel's button would and expects a new screen, not a sheet, on the
// navigation stack.
TEST_F(StatisticsScreen, WeightButtonOpensTheWeightEditor)
{
    auto screen = open(addLog(5));
    panelOf(*screen)->requireWeightBlock();
    settle();
    platform::ui::ViewController *editor = navigation->topViewController();
    ASSERT_NE(editor, screen.get());
    // The editor is known here only as a view controller, so its property is read by name; a
    // missing property would read as 0 and fail.
    EXPECT_EQ(editor->property("type").toInt(), 2);
    EXPECT_TRUE(editor->hidesBottomBarWhenPushed());
}

// The completion video plays on every appearance: again after the weight
// editor closes.
TEST_F(StatisticsScreen, CompletionVideoPlaysAgainAfterTheWeightEditor)
{
    if (!VideoPlayer::enbleTrainerVideo())
        GTEST_SKIP() << "no trainer videos in this edition";
    // Built by hand instead of with open(), because the video flag has to be set before the screen
    // first appears.
    auto screen = std::make_shared<WorkoutStatisticsViewController>();
    screen->setWorkoutLog(addLog(5));
    screen->setNeedShowCompleteVideo(true);
    navigation = presentInNavigation(screen);
    // The test keeps its own reference, so the first player survives the screen letting go of it.
    // That allows asking whether it stopped and comparing it with the later one.
    const std::shared_ptr<VideoPlayer> first = screen->videoPlayer();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isPlaying());

    // Pushing the weight editor makes the statistics screen disappear; popping it below brings on
    // the second appearance.
    panelOf(*screen)->requireWeightBlock();
    settle();
    EXPECT_FALSE(first->isPlaying()) << "stopped when the screen goes";
    navigation->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(screen->videoPlayer());
    EXPECT_NE(screen->videoPlayer(), first);
    EXPECT_TRUE(screen->videoPlayer()->isPlaying());
    // Ends the playback the test itself started, so no video is left running when the test is
    // over.
    screen->videoPlayer()->stopPlay();
}

// Posts the keyboard notices directly, with no real keyboard. The frame starts at 568 - 216 = 352
// on a screen 568 high, and the view must go up by the full 216. The hide notice has the frame
// starting at 568, just below the screen, and the view returns to 0.
TEST_F(StatisticsScreen, KeyboardMovesTheViewUpAndBack)
{
    auto screen = open(addLog(5));
    platform::ui::Keyboard::postWillShow(QRect(0, 568 - 216, 320, 216));
    settle();
    EXPECT_EQ(screen->view()->y(), -216);
    platform::ui::Keyboard::postWillHide(QRect(0, 568, 320, 216));
    settle();
    EXPECT_EQ(screen->view()->y(), 0);
}

// A share choice stays in the screen until Log Workout: a sync pass that
// uploads the log meanwhile sends what the user saved, not the choice. Log
// Workout then saves the choice and marks the log for upload again, so the
// next pass sends it even when the screen's own upload cannot.
TEST_F(StatisticsScreen, AShareChoiceStaysInTheScreenUntilLogWorkout)
{
    FakeStatisticsPanel::unregisterNib(); // the real panel, as the screenshot shows it
    signIn();   // offline: the screen's own upload does not go
    auto log = addLog(5);
    auto screen = open(log);
    log->setUploaded(true);   // a pass sent it meanwhile
    // Saved here, so that the later check for unsaved changes concerns only what the screen itself
    // did.
    ASSERT_FALSE(m_manager->saveObject(log));
    EXPECT_TRUE(kova::test::pressAtItsPlace(screen->shareTypeButton()));
    settle();
    // The sheet is looked for in the whole window, since it need not be a child of the screen's
    // own view.
    auto sheets = screen->view()->window()->findChildren<platform::ui::ActionSheet *>();
    ASSERT_EQ(sheets.size(), 1);
    QPushButton *privateButton = nullptr;
    for (QPushButton *button : sheets.first()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Private"))
            privateButton = button;
    ASSERT_NE(privateButton, nullptr);
    EXPECT_TRUE(kova::test::pressAtItsPlace(privateButton));
    settle();
    EXPECT_EQ(screen->shareTypeLabel()->text(), QStringLiteral("Private"));
    // The label already shows the choice while the log still lacks it and still counts as
    // uploaded, which proves that the two are kept apart.
    EXPECT_NE(log->visibility(), QStringLiteral("PRIVATE")) << "a pass now sends no unsaved choice";
    EXPECT_TRUE(log->uploaded());
    saveShot(QStringLiteral("statistics-share-private.png"));

    EXPECT_TRUE(kova::test::pressAtItsPlace(screen->logWorkoutBtn()));
    settle();
    // Only now does the choice reach the log. Clearing the uploaded flag matters because a log
    // that still counted as sent would not be picked up again.
    EXPECT_EQ(log->visibility(), QStringLiteral("PRIVATE"));
    EXPECT_FALSE(log->uploaded()) << "the next pass sends the choice";
    EXPECT_FALSE(log->hasChanges());
    EXPECT_TRUE(uploader->visibilities.isEmpty());
}

// Escape closes the visibility sheet as its Cancel does: no choice made.
TEST_F(StatisticsScreen, EscapeClosesTheVisibilitySheetWithoutAChoice)
{
    signIn(); // the visibility shows only to a signed-in runner
    auto screen = open(addLog(5));
    // Remembered rather than written out, so the test does not depend on which visibility is the
    // default.
    const QString shown = screen->shareTypeLabel()->text();
    ASSERT_TRUE(kova::test::pressAtItsPlace(screen->shareTypeButton()));
    settle();
    ASSERT_EQ(window().findChildren<platform::ui::ActionSheet *>().size(), 1);
    kova::test::pressKey(&window(), Qt::Key_Escape);
    settle();
    // Carries out deletions posted with deleteLater. Without it a sheet that is closed but not yet
    // deleted would still be found as a child of the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window().findChildren<platform::ui::ActionSheet *>().isEmpty()) << "Escape left the sheet up";
    EXPECT_EQ(screen->shareTypeLabel()->text(), shown);
    EXPECT_EQ(navigation->topViewController(), screen.get());
}

// Checks each pair once: for three parts 0-1, 0-2 and 1-2. geometry() is relative to the parent,
// so the parts must share one parent for the comparison to mean anything. Parts that merely touch
// do not count as overlapping.
void expectNoOverlaps(const QList<QWidget *> &parts)
{
    for (int i = 0; i < parts.size(); ++i)
        for (int j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry())) << i << " overlaps " << j;
}

// Opens the real panel on a log with a route and pauses, and checks the route data, the map's
// zoom, the layout and the button's colour around one screenshot.
TEST_F(StatisticsScreen, ScreenshotWithTheRoute)
{
    FakeStatisticsPanel::unregisterNib(); // the real panel, with the route map
    signIn();
    auto log = addLog(3);
    log->setDistance(1.92f);
    log->setWorkoutTime(1805);
    log->setCalories(212);
    log->setMessage(QStringLiteral("Around the park twice"));
    // Added before the screen exists, as the route decides whether a map is shown at all.
    addRoute(log);
    // The pauses are recorded out of order, at 300, 100 and 200 seconds past the base time, so the
    // sorted order checked below has to be produced on the way to the generator.
    for (double when : {300.0, 100.0, 200.0}) {
        clock.clock.setNow(1'700'000'000.0 + when);
        log->createAndAddPauseEventWithIsPause(true, 0);
    }
    auto screen = std::make_shared<WorkoutStatisticsViewController>();
    screen->setWorkoutLog(log);
    navigation = presentInNavigation(screen);
    auto *panel = dynamic_cast<ExerciseStatisticGPSView *>(screen->panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(screen->needShowMap());
    const auto &generator = panel->gpsRouteGenerator();
    ASSERT_TRUE(generator);
    EXPECT_EQ(generator->points().size(), 41);
    QList<double> eventTimes;
    for (const GpsPauseEvent &event : generator->events())
        eventTimes.append(event.eventTime);
    ASSERT_EQ(eventTimes.size(), 3);
    EXPECT_TRUE(std::is_sorted(eventTimes.begin(), eventTimes.end())) << "pause events oldest first";
    EXPECT_TRUE(panel->routeMapView()->isVisible());
    clock.clock.advance(1.0); // the map's zoom onto the route ends
    // The route fills the map but for a sixth at each side (it was shown
    // before the screen gave the panel its size).
    const platform::map::MapView *map = panel->routeMapView();
    const platform::map::MapRect bounds = generator->boundRectForCurrentRoute();
    const platform::map::MapRect visible = map->visibleMapRect();
    // A sixth left free at each side leaves 1 - 2/6 = 0.67 of the map for the route's longer
    // direction. The bound of 0.6 allows a little slack but fails if the zoom was fitted to a
    // different map size.
    EXPECT_GT(std::max(bounds.size.width / visible.size.width, bounds.size.height / visible.size.height), 0.6)
        << "route fitted to the map's final size";
    EXPECT_EQ(screen->workoutNameLabel()->text(), QStringLiteral("Week 2 Day 1"));
    EXPECT_FALSE(screen->backgroundImgView()->image().isNull()) << "the trainer's post-workout picture";
    const QImage shot = saveShot(QStringLiteral("statistics-map.png"));
    expectNoOverlaps({screen->workoutNameLabel(), screen->topView(), screen->bottomView()});
    EXPECT_TRUE(screen->bottomView()->isVisible());
    EXPECT_FALSE(screen->notLoginLogWorkoutBtn()->isVisible());
    // The button's geometry is relative to the bottom bar, so the bar's position is added to get
    // coordinates in the screen's view.
    const QRect button = screen->logWorkoutBtn()->geometry().translated(screen->bottomView()->pos());
    EXPECT_TRUE(screen->view()->rect().contains(button));
    // The picture is in device pixels and the geometry in logical ones. At a ratio of 2 a point 30
    // in from the button's edge lies 60 pixels in.
    const int scale = int(shot.devicePixelRatio());
    const QColor buttonColour = shot.pixelColor((button.topLeft() + QPoint(30, button.height() / 2)) * scale);
    // Saturation runs from 0 for white, grey and black up to 255, so a value above 60 means a real
    // colour without naming which one.
    EXPECT_GT(buttonColour.saturation(), 60) << "the log button wears the trainer's colour";
}

// With no route and no distance the panel must show its no-GPS view and receive no generator.
// Nobody signs in here, so the bottom bar is hidden and the signed-out log button takes part in
// the overlap check instead.
TEST_F(StatisticsScreen, ScreenshotWithoutGps)
{
    FakeStatisticsPanel::unregisterNib(); // the real panel, with its no-GPS picture
    auto log = addLog(5);
    log->setDistance(0.0f);
    log->setWorkoutTime(1500);
    auto screen = open(log);
    EXPECT_FALSE(screen->needShowMap());
    auto *panel = dynamic_cast<ExerciseStatisticGPSView *>(screen->panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->gpsRouteGenerator());
    EXPECT_TRUE(panel->noGPSView()->isVisible());
    saveShot(QStringLiteral("statistics-nogps.png"));
    EXPECT_FALSE(screen->bottomView()->isVisible());
    EXPECT_TRUE(screen->notLoginLogWorkoutBtn()->isVisible());
    expectNoOverlaps({screen->workoutNameLabel(), screen->topView(), screen->notLoginLogWorkoutBtn()});
}

} // namespace
