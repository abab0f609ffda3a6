/*
 * Follows a distance correction from the picker wheels to the screens that come after it. The
 * first tests open the plain editor and check its label, wheels and save warning. The
 * TreadmillEntry tests push the treadmill screen onto a navigation stack, where Save or Skip leads
 * to the statistics. They share the log and the navigation controller, which must be set before
 * the top screen is asked for. Video tests swap in a movie of one colour and count pixels to see
 * where it shows. The last test goes on to the completion screen, the badges and the rate prompt.
 */
#include "tests/app/features/workout/postworkout/PostWorkoutTestSupport.h"

#include "app/services/coaching/VideoPlayer.h"
#include "tests/support/PressAtPlace.h"
#include "app/features/workout/postworkout/TreadmillHelper.h"
#include "app/features/workout/postworkout/TreadmillUpdateDistanceViewController.h"
#include "app/screenkit/widgets/UpdateDistanceView.h"
#include "app/features/history/statistics/WorkoutStatisticsViewController.h"
#include "app/features/workout/postworkout/WorkoutCompleteViewController.h"
#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"
#include "app/features/onboarding/KovaRatePromptViewController.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"
#include "platform/video/MovieSource.h"
#include "platform/video/VideoOverlayView.h"
#include "platform/views/Button.h"
#include "platform/views/PickerView.h"

#include <QLabel>
#include <QTest>

namespace {

using kova::test::PostWorkoutTest;

struct WheelCase
{
    const char *name;
    // The log holds miles whichever unit is shown.
    float storedMiles;
    bool metric;
    const char *label;
    const char *unit;
    // Expected row of the wheel for whole units, which ends at 19 even when the label shows more.
    int whole;
    int tenths;
    int hundredths;
};

class DistanceWheelsShown : public PostWorkoutTest, public ::testing::WithParamInterface<WheelCase>
{
};

// The label shows the stored value and the wheels rest on its rows, as the
// editor opens.
TEST_P(DistanceWheelsShown, LabelAndWheelsFollowTheStoredDistance)
{
    const WheelCase &c = GetParam();
    // The unit is stored before the editor is made, so that the first label and wheel rows already
    // follow it.
    UserDefaultsExtension::saveIsUseMeters(c.metric);
    auto log = addLog(5);
    log->setDistance(c.storedMiles);
    auto editor = std::make_shared<UpdateDistanceView>();
    editor->setUserWorkoutLog(log);
    presentInNavigation(editor);

    EXPECT_EQ(editor->distanceLabel()->text(), QString::fromLatin1(c.label));
    EXPECT_EQ(editor->distanceUnits()->text(), QString::fromLatin1(c.unit));
    platform::ui::PickerView *picker = editor->distancePicker();
    // Component 0 holds the whole units, 1 the fixed point, 2 the tenths and 3 the hundredths.
    ASSERT_EQ(picker->numberOfComponents(), 4);
    EXPECT_EQ(picker->selectedRowInComponent(0), c.whole);
    // titleForRow() takes the row first and the component second.
    EXPECT_EQ(picker->titleForRow(0, 1), QStringLiteral("."));
    EXPECT_EQ(picker->selectedRowInComponent(2), c.tenths);
    EXPECT_EQ(picker->selectedRowInComponent(3), c.hundredths);
}

// 2.38 miles times 1.609344 is 3.8302 km, shown as 3.83. The float 2.3f is slightly below 2.3, so
// digits cut off one by one would give 2.29; the wheels must show 2, 3 and 0. For 23.46 the whole
// wheel stops at row 19 while the label keeps the stored value.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceWheelsShown,
    ::testing::Values(WheelCase{"MilesShownInKm", 2.38f, true, "3.83", "km", 3, 8, 3},
                      WheelCase{"HundredthsCarryIntoTenths", 2.3f, false, "2.30", "miles", 2, 3, 0},
                      WheelCase{"TwentyOrMoreRestsOnLastRow", 23.46f, false, "23.46", "miles", 19, 4, 6},
                      WheelCase{"Nothing", 0.0f, false, "0.00", "miles", 0, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Wheels as the picker lays them out: 20 whole units, ".", two digit wheels.
TEST_F(PostWorkoutTest, WheelsHaveTheirRowsTitlesAndWidths)
{
    auto editor = std::make_shared<UpdateDistanceView>();
    editor->setUserWorkoutLog(addLog(5));
    presentInNavigation(editor);
    platform::ui::PickerView *picker = editor->distancePicker();
    // The row counts cover 0.00 to 19.99. The widths add up to 290 points, which the edge checks
    // below hold against the picker's own width.
    const int rows[] = {20, 1, 10, 10};
    const double widths[] = {90, 20, 90, 90};
    for (int component = 0; component < 4; ++component) {
        EXPECT_EQ(picker->numberOfRowsInComponent(component), rows[component]) << component;
        EXPECT_EQ(picker->widthForComponent(component), widths[component]) << component;
    }
    EXPECT_EQ(picker->titleForRow(19, 0), QStringLiteral("19"));
    EXPECT_EQ(picker->titleForRow(9, 3), QStringLiteral("9"));
    // The wheels fit the screen side by side.
    EXPECT_LE(picker->rectForComponent(3).right(), picker->width());
    EXPECT_GE(picker->rectForComponent(0).left(), 0);
}

// A drag and a mouse-wheel notch turn the wheels; the label follows, and a
// value of 20 or more becomes a wheel value once a wheel is turned.
TEST_F(PostWorkoutTest, TurningAWheelRewritesTheLabel)
{
    auto log = addLog(5);
    log->setDistance(23.46f);
    auto editor = std::make_shared<UpdateDistanceView>();
    editor->setUserWorkoutLog(log);
    presentInNavigation(editor);
    platform::ui::PickerView *picker = editor->distancePicker();

    const QRect whole = picker->rectForComponent(0);
    const QPoint start = whole.center();
    // Dragging down by two row heights brings earlier rows to the middle: from row 19, where 23.46
    // rests, to row 17.
    const QPoint end = start + QPoint(0, int(2 * platform::ui::PickerView::kRowHeight));
    QTest::mousePress(picker, Qt::LeftButton, {}, start);
    QTest::mouseMove(picker, end);
    QTest::mouseRelease(picker, Qt::LeftButton, {}, end);
    EXPECT_EQ(picker->selectedRowInComponent(0), 17);
    // The label is now put together from the wheels 17, 4 and 6, so the stored 23 is gone.
    EXPECT_EQ(editor->distanceLabel()->text(), QStringLiteral("17.46"));

    const QPoint hundredths = picker->rectForComponent(3).center();
    // An angle of -120 is one notch of a common mouse wheel, turned towards the user, and moves
    // the hundredths from 6 to 7. sendEvent() delivers at once, so the result can be read on the
    // next line.
    QWheelEvent notch(hundredths, picker->mapToGlobal(hundredths), {}, QPoint(0, -120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(picker, &notch);
    EXPECT_EQ(picker->selectedRowInComponent(3), 7);
    EXPECT_EQ(editor->distanceLabel()->text(), QStringLiteral("17.47"));
}

// Which log is corrected, whether it carries a jog pace, and whether Save must ask first.
struct SaveCase
{
    const char *name;
    qint32 index;
    // Any pace other than 0 stands for run and walk figures that a correction would drop.
    float jogPace;
    bool warns;
};

class DistanceSave : public PostWorkoutTest, public ::testing::WithParamInterface<SaveCase>
{
};

// Save hands the label's value on and closes the editor, asking first when
// the correction would drop run and walk figures (never for a free run).
TEST_P(DistanceSave, SavesWithOrWithoutTheWarning)
{
    const SaveCase &c = GetParam();
    auto log = addLog(c.index);
    log->setDistance(2.3f);
    log->setJogPace(c.jogPace);
    auto editor = std::make_shared<UpdateDistanceView>();
    editor->setUserWorkoutLog(log);
    editor->setIsModal(true);
    // A list rather than a single value, so a save that is reported twice is noticed.
    QList<float> saved;
    editor->setDistanceUpdateBlock([&saved](float value) { saved.append(value); });
    auto navigation = presentInNavigation(editor);

    editor->saveButton()->click();
    settle();
    if (c.warns) {
        // Each entry is the alert's title and message joined by " / ". The list holds one entry,
        // so a second alert would fail as well.
        ASSERT_EQ(alertTexts(), QStringList{UpdateDistanceView::kWarningTitle + QStringLiteral(" / ")
                                            + UpdateDistanceView::kWarningMessage});
        platform::ui::AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(0, false); // Cancel
        settle();
        EXPECT_TRUE(saved.isEmpty());
        EXPECT_EQ(tabs().presentedViewController(), navigation.get()) << "Cancel keeps the editor";
        // Cancel must leave the editor usable: the second Save has to ask again, and not go
        // through on the earlier answer.
        editor->saveButton()->click();
        settle();
        ASSERT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1);
        platform::ui::AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(1, false); // OK
        settle();
    } else {
        EXPECT_TRUE(alertTexts().isEmpty());
    }
    // In the warning case Save was clicked twice, but the value arrives once, after OK. The float
    // nearest to the label's 2.30 is 2.3f itself, so an exact comparison works.
    EXPECT_EQ(saved, QList<float>{2.3f});
    EXPECT_EQ(tabs().presentedViewController(), nullptr) << "a modal editor leaves by dismissing";
}

// The free run carries the same pace as the warning case, so its index alone makes the difference.
INSTANTIATE_TEST_SUITE_P(Cases, DistanceSave,
                         ::testing::Values(SaveCase{"NoSegmentFigures", 5, 0.0f, false},
                                           SaveCase{"SegmentFiguresWarn", 5, 600.0f, true},
                                           SaveCase{"FreeRunNeverWarns", 27, 600.0f, false}),
                         [](const auto &info) { return std::string(info.param.name); });

struct GpsCase
{
    const char *name;
    float miles;
    bool notWorking;
};

class GpsThreshold : public ::testing::TestWithParam<GpsCase>
{
};

// isGPSNotWorking() takes miles although the limit is in kilometres. The limit itself already
// counts as working.
TEST_P(GpsThreshold, UnderATenthOfAKilometreMeansNoGps)
{
    EXPECT_EQ(TreadmillHelper::isGPSNotWorking(GetParam().miles), GetParam().notWorking);
}

// 0.1 km is about 0.0621371192 miles. JustUnder and ATenthOfAKilometre differ by only 0.00000002,
// about five steps of a float at this size, so even a slightly rounder limit in the helper would
// fail one of them.
INSTANTIATE_TEST_SUITE_P(Cases, GpsThreshold,
                         ::testing::Values(GpsCase{"Nothing", 0.0f, true}, GpsCase{"SixHundredths", 0.06f, true},
                                           GpsCase{"JustUnder", 0.0621371f, true},
                                           GpsCase{"ATenthOfAKilometre", 0.06213712f, false},
                                           GpsCase{"SevenHundredths", 0.07f, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The treadmill screen as the workout screen pushes it.
class TreadmillEntry : public PostWorkoutTest
{
protected:
    // Puts the screen on a root controller, so the stack holds two controllers before Save or
    // Skip. The log, the root and the navigation controller are kept in the fixture for later
    // checks.
    std::shared_ptr<TreadmillUpdateDistanceViewController> open(qint32 index, float jogPace = 0)
    {
        log = addLog(index);
        // 0.05 miles is below the 0.1 km limit, so the log looks like a run without GPS.
        log->setDistance(0.05f);
        log->setJogPace(jogPace);
        root = std::make_shared<platform::ui::ViewController>();
        navigation = presentInNavigation(root);
        auto screen = std::make_shared<TreadmillUpdateDistanceViewController>();
        // The log must be set before the push, as the screen's label and wheels are filled from
        // it.
        screen->setUserWorkoutLog(log);
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
    // Null when another kind of screen is on top. Call it only after the navigation controller has
    // been set, by open() or by the test.
    WorkoutStatisticsViewController *statisticsOnTop() const
    {
        return qobject_cast<WorkoutStatisticsViewController *>(navigation->topViewController());
    }

    std::shared_ptr<WorkoutLogRecord> log;
    std::shared_ptr<platform::ui::ViewController> root;
    std::shared_ptr<platform::ui::NavigationController> navigation;
};

TEST_F(TreadmillEntry, SaveCorrectsTheLogThenShowsTheStatistics)
{
    auto screen = open(5);
    EXPECT_TRUE(screen->skipBtn()->isVisible());
    EXPECT_FALSE(screen->backBtn()->isVisible());
    EXPECT_TRUE(screen->noGpsTintLabel()->isVisible());
    EXPECT_TRUE(screen->isFromWorkoutCompletePage());
    screen->distancePicker()->selectRow(3, 0, false);
    // The test sets the wheel in code and then reports the turn itself. The whole wheel now stands
    // at 3 and the others keep .05 from the log, which makes 3.05.
    screen->didSelectRow(*screen->distancePicker(), 3, 0);
    screen->saveButton()->click();
    settle();
    EXPECT_FLOAT_EQ(log->distance(), 3.05f);
    // A corrected log has to count as not uploaded.
    EXPECT_FALSE(log->uploaded());
    ASSERT_NE(statisticsOnTop(), nullptr);
    EXPECT_EQ(statisticsOnTop()->workoutLog(), log);
    EXPECT_FALSE(statisticsOnTop()->exerciseTimeStatisticDic().has_value());
    // The three are the root, the treadmill screen and the statistics.
    EXPECT_EQ(navigation->viewControllers().size(), 3) << "the treadmill screen stays beneath";
}

TEST_F(TreadmillEntry, SaveWithSegmentFiguresAsksFirst)
{
    auto screen = open(5, 600.0f);
    screen->saveButton()->click();
    settle();
    ASSERT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1);
    // While the question is open, nothing has been pushed yet.
    EXPECT_EQ(statisticsOnTop(), nullptr);
    platform::ui::AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(1, false);
    settle();
    EXPECT_EQ(log->jogPace(), 0.0f) << "the correction drops the segment figures";
    EXPECT_NE(statisticsOnTop(), nullptr);
}

// The completion video plays over the screen and stops when the statistics
// come.
TEST_F(TreadmillEntry, CompletionVideoPlaysUntilTheScreenGoes)
{
    if (!VideoPlayer::enbleTrainerVideo())
        GTEST_SKIP() << "no trainer videos in this edition";
    // Done without open(), because the request for the video must be set before the screen is
    // pushed.
    log = addLog(5);
    root = std::make_shared<platform::ui::ViewController>();
    navigation = presentInNavigation(root);
    auto screen = std::make_shared<TreadmillUpdateDistanceViewController>();
    screen->setUserWorkoutLog(log);
    screen->setNeedShowCompleteVideo(true);
    navigation->pushViewController(screen, false);
    settle();
    // The test holds its own reference, so the player can still be asked after the screen has let
    // go of it.
    const std::shared_ptr<VideoPlayer> player = screen->videoPlayer();
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->isPlaying());
    screen->skipBtn()->click();
    settle();
    EXPECT_FALSE(player->isPlaying());
}

// A completion video whose frames are all of one colour the key keeps: it
// shows wherever the player draws it.
class OneColourMovie final : public platform::video::MovieSource
{
public:
    using MovieSource::MovieSource;
    static inline const QColor kColour{255, 0, 255};
    // There is nothing to stop: no timer or thread runs after the one frame.
    void cancelProcessing() override {}
    // The movie played to its end.
    void finish() { endProcessing(); }

protected:
    void startDecoding() override
    {
        QImage frame(180, 320, QImage::Format_ARGB32);
        frame.fill(kColour);
        processMovieFrame(frame);
    }
};

// Pixels of `colour` (within a small tolerance) in the window picture's
// `rect` (window points).
int pixelsNear(const QImage &shot, const QRect &rect, const QColor &colour, int tolerance = 24)
{
    // `rect` is in window points and the picture in device pixels, so both edges are multiplied by
    // the whole-number scale. Pixels outside the picture are passed over.
    const int scale = int(shot.devicePixelRatio());
    int count = 0;
    for (int y = rect.top() * scale; y <= rect.bottom() * scale; ++y)
        for (int x = rect.left() * scale; x <= rect.right() * scale; ++x)
            if (x >= 0 && y >= 0 && x < shot.width() && y < shot.height()) {
                const QColor pixel = shot.pixelColor(x, y);
                // Each channel is compared by itself. For 255, 0, 255 and a tolerance of 24, red
                // and blue must be at least 231 and green at most 24.
                if (std::abs(pixel.red() - colour.red()) <= tolerance
                    && std::abs(pixel.green() - colour.green()) <= tolerance
                    && std::abs(pixel.blue() - colour.blue()) <= tolerance)
                    ++count;
            }
    return count;
}

// While the trainer's completion video plays, the instructions, the value,
// the picker and the buttons stay in sight; the video lies on none of the
// buttons and shows only dimmed behind the figures (the value, its unit and
// the wheels); Skip, pressed at its place, goes on at once.
TEST_F(TreadmillEntry, ControlsStayVisibleAndUsableWhileTheCompletionVideoPlays)
{
    if (!VideoPlayer::enbleTrainerVideo())
        GTEST_SKIP() << "no trainer videos in this edition";
    // The factory has to be set before the screen is pushed, as the player's movie is made from
    // it.
    platform::video::setMovieFactory(
        [](const QUrl &url) { return std::make_shared<OneColourMovie>(url); });
    // Puts the default factory back when the test ends, also when a failed ASSERT returns early.
    struct RestoreMovies
    {
        ~RestoreMovies() { platform::video::setMovieFactory(nullptr); }
    } restore;
    log = addLog(5);
    log->setDistance(0.05f);
    root = std::make_shared<platform::ui::ViewController>();
    navigation = presentInNavigation(root);
    auto screen = std::make_shared<TreadmillUpdateDistanceViewController>();
    screen->setUserWorkoutLog(log);
    screen->setNeedShowCompleteVideo(true);
    navigation->pushViewController(screen, false);
    settle();
    const std::shared_ptr<VideoPlayer> player = screen->videoPlayer();
    ASSERT_TRUE(player);
    auto *overlay = qobject_cast<platform::video::VideoOverlayView *>(player->view());
    ASSERT_NE(overlay, nullptr);
    // Until the overlay has its first frame, a picture would show no video and the counts of zero
    // would pass without meaning.
    ASSERT_TRUE(QTest::qWaitFor([overlay] { return !overlay->frame().isNull(); }, 5000));
    settle();
    const QImage shot = saveShot(QStringLiteral("treadmill-completion-video.png"));

    const auto placeOf = [this](const QWidget *widget) {
        return QRect(widget->mapTo(&window(), QPoint(0, 0)), widget->size());
    };
    const QColor video = OneColourMovie::kColour;
    // The video shows, dimmed wherever it lies.
    const QColor dimmed(video.red() * 89 / 255, video.green() * 89 / 255, video.blue() * 89 / 255);
    EXPECT_GT(pixelsNear(shot, QRect(QPoint(0, 0), window().size()), dimmed, 12), 0) << "the video is on screen";
    EXPECT_EQ(pixelsNear(shot, placeOf(screen->saveButton()), video), 0) << "the video lies on Save";
    EXPECT_EQ(pixelsNear(shot, placeOf(screen->skipBtn()), video), 0) << "the video lies on Skip";
    const QColor highlight = TrainerManager::sharedManager().currentTrainer()->highlightColor();
    // The value is drawn in the trainer's highlight colour. Over a hundred such pixels show that
    // the text is in sight, not covered by the video.
    EXPECT_GT(pixelsNear(shot, placeOf(screen->distanceLabel()), highlight, 8), 100) << "the distance value is drawn";
    EXPECT_GT(pixelsNear(shot, placeOf(screen->noGpsTintLabel()), Qt::white, 8), 100) << "the instructions are drawn";
    const QRect picker = placeOf(screen->distancePicker());
    EXPECT_LT(pixelsNear(shot, picker, video), picker.width() * picker.height() * 95 / 100)
        << "the picker's rows are drawn";
    // The | of two rectangles is the smallest one around both, so the gaps between the label, its
    // unit and the wheels are checked too.
    const QRect figures = placeOf(screen->distanceLabel()) | placeOf(screen->distanceUnits()) | picker;
    EXPECT_EQ(pixelsNear(shot, figures, video), 0) << "the video runs undimmed through the figures";
    // Nor above the title (the figure's head) or between the wheels and the
    // buttons (its feet): all the video shows is dimmed.
    const QRect aboveTheButtons(0, 0, window().width(), placeOf(screen->saveButton()).top());
    EXPECT_EQ(pixelsNear(shot, aboveTheButtons, video), 0) << "the video shows undimmed round the figures";

    ASSERT_TRUE(kova::test::pressAtItsPlace(screen->skipBtn()));
    settle();
    EXPECT_NE(statisticsOnTop(), nullptr);
    EXPECT_FALSE(player->isPlaying());
}

// Once the completion video has played to its end, the figures' band looks
// as on a screen that never played one: the dimming goes with the video.
TEST_F(TreadmillEntry, TheDimmingGoesWhenTheVideoEnds)
{
    if (!VideoPlayer::enbleTrainerVideo())
        GTEST_SKIP() << "no trainer videos in this edition";
    // The factory stores the movie here, so that the test can end it. It is declared before
    // `restore` and so outlives the factory that refers to it.
    std::shared_ptr<OneColourMovie> movie;
    platform::video::setMovieFactory([&movie](const QUrl &url) {
        movie = std::make_shared<OneColourMovie>(url);
        return movie;
    });
    struct RestoreMovies
    {
        ~RestoreMovies() { platform::video::setMovieFactory(nullptr); }
    } restore;
    open(5); // the screen without a video, left beneath the one with it
    // The reference picture. Both screens are given the same log, so apart from the video they
    // should look alike.
    const QImage plain = kova::test::screenImage(window());

    auto screen = std::make_shared<TreadmillUpdateDistanceViewController>();
    screen->setUserWorkoutLog(log);
    screen->setNeedShowCompleteVideo(true);
    navigation->pushViewController(screen, false);
    settle();
    ASSERT_TRUE(screen->videoPlayer());
    auto *overlay = qobject_cast<platform::video::VideoOverlayView *>(screen->videoPlayer()->view());
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([overlay] { return !overlay->frame().isNull(); }, 5000));
    ASSERT_TRUE(movie);
    // Ends the movie as if it had played out; the screen must then drop the player and the dimming
    // with it.
    movie->finish();
    settle();
    EXPECT_FALSE(screen->videoPlayer()) << "the player is dropped at the end";
    const QImage after = kova::test::screenImage(window());

    // Beside the figures, where the value's and the wheels' texts never lie.
    const QRect picker(screen->distancePicker()->mapTo(&window(), QPoint(0, 0)), screen->distancePicker()->size());
    const int scale = int(after.devicePixelRatio());
    int changed = 0;
    // Takes the first 8 columns, from the top of the value to the bottom of the wheels, with one
    // pixel for each point.
    for (int y = screen->distanceLabel()->mapTo(&window(), QPoint(0, 0)).y(); y <= picker.bottom(); ++y)
        for (int x = 0; x < 8; ++x)
            if (std::abs(qGray(after.pixel(x * scale, y * scale)) - qGray(plain.pixel(x * scale, y * scale))) > 8)
                ++changed;
    EXPECT_EQ(changed, 0) << "the figures stay dimmed after the video";
}

TEST_F(TreadmillEntry, SkipLeavesTheLogAsItIs)
{
    auto screen = open(5);
    // Skip takes the same way to the statistics as Save, but the log keeps its 0.05 miles.
    screen->skipBtn()->click();
    settle();
    EXPECT_FLOAT_EQ(log->distance(), 0.05f);
    EXPECT_NE(statisticsOnTop(), nullptr);
}

TEST_F(TreadmillEntry, FirstWorkoutShowsTheKeyFeaturesPanelThenTheStatistics)
{
    // Index 0 is the first workout, the case in which the panel is shown. It is presented by the
    // treadmill screen, while the statistics have already been pushed onto the stack.
    auto screen = open(0);
    screen->skipBtn()->click();
    settle();
    auto *panel = qobject_cast<KovaEducationalPanelViewController *>(screen->presentedViewController());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->educationalType(), EducationalPanelTypeKeyFeatures);
    EXPECT_NE(statisticsOnTop(), nullptr) << "the statistics wait beneath the panel";
}

TEST_F(TreadmillEntry, Screenshot)
{
    auto screen = open(5);
    const QImage shot = saveShot(QStringLiteral("treadmill.png"));
    EXPECT_FALSE(shot.isNull());
    const QList<QWidget *> parts{screen->titleLabel(), screen->noGpsTintLabel(), screen->distanceLabel(),
                                 screen->distanceUnits(), screen->distancePicker(), screen->saveButton(),
                                 screen->skipBtn()};
    // Each part must lie inside the screen's view, and each pair is compared once for overlap. The
    // geometries are relative to the parent, so this holds for parts placed directly in that view.
    for (int i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(screen->view()->rect().contains(parts[i]->geometry())) << i;
        for (int j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry())) << i << " overlaps " << j;
    }
    for (QLabel *label : {screen->noGpsTintLabel(), screen->distanceLabel()}) {
        const QSize needed = label->sizeHint();
        // heightForWidth() gives the height that the text needs once it is wrapped at the label's
        // present width.
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << qPrintable(label->text());
        EXPECT_GT(needed.width(), 0);
    }
}

} // namespace

namespace {

// The whole chain after a treadmill run: Save, the statistics, Log Workout,
// the completion screen, its close button, three badges in order, then the
// rate prompt of workout 6.
TEST_F(TreadmillEntry, SaveThenStatisticsThenThreeBadgesInOrder)
{
    // The badges are put in place before the run is logged. Their order in this list is the order
    // in which they must be shown.
    for (int i = 0; i < 3; ++i)
        badges->badges.append(badges->catalogueBadge(i));
    // The rate prompt at the end depends on the app not being marked as rated.
    UserDefaultsExtension::saveIsRatedApp(false);
    auto screen = open(6);
    screen->saveButton()->click();
    settle();
    ASSERT_NE(statisticsOnTop(), nullptr);
    statisticsOnTop()->notLoginLogWorkoutBtn()->click();
    settle();
    auto *complete = qobject_cast<WorkoutCompleteViewController *>(navigation->topViewController());
    ASSERT_NE(complete, nullptr);
    complete->completeDismissButton()->click();
    // A badge has to wait until the one before it is closed. On pass i exactly i + 1 have been
    // shown, so two at once would fail on the first pass.
    for (int i = 0; i < 3; ++i) {
        settle();
        ASSERT_EQ(badges->shown.size(), i + 1);
        EXPECT_EQ(badges->shown[i]->badge, badges->badges[i]);
        kova::test::FakeBadges::close(badges->shown[i]);
    }
    // Closing the third badge lets the chain go on; the rate prompt is looked for once that has
    // settled.
    settle();
    EXPECT_NE(qobject_cast<KovaRatePromptViewController *>(navigation->topViewController()), nullptr);
}

} // namespace
