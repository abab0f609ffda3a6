// The running screen rendered offscreen into build/screenshots/workout/ for
// people to look at; the checks are key pixels of the ring and the layout.

#include "tests/app/features/workout/workout/WorkoutScreenTestSupport.h"
#include "tests/support/AccessCheck.h"
#include "tests/support/ColorNear.h"
#include "tests/support/PressAtPlace.h"

#include "app/features/workout/widgets/KovaCircleProgressView.h"
#include "app/features/workout/widgets/KovaUnlockView.h"
#include "app/features/workout/widgets/KovaWorkoutRealTimeView.h"
#include "platform/views/Button.h"
#include "platform/views/View.h"
#include "tests/support/Screenshot.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>

#include <cmath>
#include <numbers>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace kova::test {
namespace {

// Returns the picture it saves, so the pixel checks look at the same image that people see.
QImage saveShot(QWidget &window, const QString &name)
{
    const QString path = QStringLiteral(KOVA_WORKOUT_SCREENSHOT_DIR) + QLatin1Char('/') + name;
    return kova::test::saveScreenshot(window, path);
}

// Takes a point in window coordinates, while the image is stored in device pixels: at a ratio of
// 2, the point (5, 300) is read at (10, 600).
QColor pixelAt(const QImage &shot, QPoint point)
{
    const int scale = int(shot.devicePixelRatio());
    return shot.pixelColor(point.x() * scale, point.y() * scale);
}

// A point on the ring's line, `clockwise` radians from the top, in window
// coordinates.
QPoint onRing(const KovaCircleProgressView &ring, double clockwise)
{
    // Half the width serves both axes, so the ring is taken to be centred in a square view.
    const QPoint origin = ring.mapTo(ring.window(), QPoint(0, 0));
    const double centre = ring.width() / 2.0;
    const double r = ring.progressRadius();
    // Window y grows downwards, so the cosine is subtracted: an angle of 0 gives the top, pi / 2
    // the right side and 3 * pi / 2 the left.
    return origin + QPoint(int(std::lround(centre + r * std::sin(clockwise))),
                           int(std::lround(centre - r * std::cos(clockwise))));
}

// Every label's text fits its frame.
void expectTextFits(const QList<QLabel *> &labels)
{
    for (QLabel *label : labels) {
        if (label->isHidden())
            continue;
        // The text's advance is fractional while a label's width is whole, so half a pixel is let
        // through: 120.4 passes in a label 120 wide.
        EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(label->text()), label->width() + 0.5)
            << qPrintable(label->text());
    }
}

// Checks each pair of visible views once. Geometry is relative to the parent, so the views passed
// in have to share one; edges that merely touch do not count as overlapping.
void expectApart(const QList<QWidget *> &views)
{
    for (int i = 0; i < views.size(); ++i)
        for (int j = i + 1; j < views.size(); ++j)
            if (!views[i]->isHidden() && !views[j]->isHidden()) {
                EXPECT_FALSE(views[i]->geometry().intersects(views[j]->geometry()))
                    << qPrintable(views[i]->metaObject()->className()) << " " << i << " overlaps " << j;
            }
}

class WorkoutScreenshotTest : public WorkoutScreenTest
{
protected:
    // A failure in expectApart names its views by their place in this list. The lock cover and the
    // unlock view are left out.
    QList<QWidget *> controls() const
    {
        return {screen->quitButton(), screen->lockButton(), screen->settingButton(), screen->progressView(),
                screen->pauseButton(), screen->preButton(), screen->nextButton(), screen->distanceView(),
                screen->paceView(), screen->nextView(), screen->musicControlView().view.data()};
    }
};

TEST_F(WorkoutScreenshotTest, RunningPlan)
{
    open(6);
    startThroughTheVideo();
    endClip();
    screen->nextButton()->click(); // to the jog, so previous shows
    endClip();
    run(90);
    screen->didGetGpsStatus(3); // a good fix on the badge
    settle();
    const QList<QColor> colours = TrainerManager::sharedManager().currentTrainer()->controlGradientColors();
    ASSERT_GE(colours.size(), 2);
    const QImage shot = saveShot(window, QStringLiteral("running-plan.png"));

    // The skipped warm-up counts towards the ring: (60 + 90) / 300 is about a half. The range
    // matters for the pixels below, since at a half the line has passed the bottom right but is
    // far from the left side.
    const double progress = screen->progressView()->progress();
    ASSERT_GT(progress, 0.4);
    ASSERT_LT(progress, 0.6);
    KovaCircleProgressView &ring = *screen->progressView();
    // 0.12 rad lies just past the top, where the line begins.
    EXPECT_TRUE(colorNear(pixelAt(shot, onRing(ring, 0.12)), colours[0], 24)) << "the ring starts in the first colour";
    // pi - 0.3 is about 0.45 of the way round, just short of where the line ends now.
    EXPECT_TRUE(colorNear(pixelAt(shot, onRing(ring, std::numbers::pi - 0.3)), colours[1], 40))
        << "and runs to the second at the bottom";
    // The left side is three quarters of the way round, beyond the 0.6 allowed above.
    EXPECT_FALSE(colorNear(pixelAt(shot, onRing(ring, 3 * std::numbers::pi / 2)), colours[1], 40))
        << "the left side is not drawn yet";

    EXPECT_EQ(screen->nameLabel()->text(), QStringLiteral("Jog"));
    EXPECT_FALSE(screen->preButton()->isHidden());
    expectTextFits({screen->nameLabel(), screen->exerciseTimeLabel(), screen->leftTimeLabel()});
    expectApart(controls());
    EXPECT_LE(screen->nameLabel()->width(), ring.width());
}

TEST_F(WorkoutScreenshotTest, RunningFree)
{
    open(27);
    startThroughTheVideo();
    endClip();
    // 754 s are 12 * 60 + 34, which the free run's clock shows counting up.
    run(754);
    const QImage shot = saveShot(window, QStringLiteral("running-free.png"));
    EXPECT_EQ(screen->exerciseTimeLabel()->text(), QStringLiteral("12:34"));
    KovaCircleProgressView &ring = *screen->progressView();
    // Close to the top, where a plan's ring would already show its first colour.
    const QColor top = pixelAt(shot, onRing(ring, 0.3));
    const QList<QColor> colours = TrainerManager::sharedManager().currentTrainer()->controlGradientColors();
    EXPECT_FALSE(colorNear(top, colours[0], 24)) << "no ring on the free run";
    // The two tiles sit evenly about the middle.
    const int w = screen->view()->width();
    const QRect distance = screen->distanceView()->geometry();
    const QRect pace = screen->paceView()->geometry();
    // QRect::right() is the last column inside the tile, hence the extra 1: in a view 375 wide, a
    // left edge at 20 is matched by a right edge at 354.
    EXPECT_EQ(distance.left(), w - 1 - pace.right());
    EXPECT_TRUE(screen->nextView()->isHidden());
    expectTextFits({screen->nameLabel(), screen->exerciseTimeLabel()});
    expectApart(controls());
}

TEST_F(WorkoutScreenshotTest, RunningLocked)
{
    open(6);
    startThroughTheVideo();
    endClip();
    run(40);
    ASSERT_TRUE(kova::test::pressAtItsPlace(screen->lockButton()));
    QCoreApplication::processEvents();
    const QImage shot = saveShot(window, QStringLiteral("running-locked.png"));
    KovaUnlockView *unlock = screen->unlockView();
    // The button's position is relative to the unlock view, so it is mapped to the window before
    // the picture is sampled.
    const QRect handle(unlock->mapTo(&window, unlock->button()->pos()), unlock->button()->size());
    const QColor highlight = TrainerManager::sharedManager().currentTrainer()->highlightColor();
    // The sample is taken 14 above the handle's lower edge instead of at its centre: for a handle
    // 60 high that is 16 below the middle.
    EXPECT_TRUE(colorNear(pixelAt(shot, handle.center() + QPoint(0, handle.height() / 2 - 14)), highlight, 30))
        << "the handle's disc in the trainer's highlight colour";
    // The cover dims the screen under it.
    const QPoint corner(5, 300);
    // A place near the left edge. Lightness runs from 0 to 255, so less than 120 means darker than
    // the middle.
    EXPECT_LT(pixelAt(shot, corner).lightness(), 120);
    EXPECT_TRUE(screen->pauseButton()->isHidden());
    EXPECT_FALSE(unlock->geometry().intersects(screen->distanceView()->geometry()));
}

// The running screen takes the trainer's colours: each trainer's, saved
// (and so its texts read, TextContrast.h) as running-plan-<trainer>.png.
class RunningForEveryTrainer : public WorkoutScreenshotTest, public ::testing::WithParamInterface<std::int32_t>
{
protected:
    void TearDown() override
    {
        // The base class first stops the workout and takes the screen down, and then the shared
        // manager goes back to trainer 0 for the tests that follow.
        WorkoutScreenshotTest::TearDown();
        TrainerManager::sharedManager().setCurrentTrainerType(0);
    }
};

TEST_P(RunningForEveryTrainer, ShowsThePlanInTheTrainersColours)
{
    // Chosen before open(), so that the screen is built with this trainer's colours.
    TrainerManager::sharedManager().setCurrentTrainerType(GetParam());
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    ASSERT_TRUE(trainer);
    open(6);
    startThroughTheVideo();
    endClip();
    run(90);
    screen->didGetGpsStatus(3);
    settle();
    // The trainer's name is part of the file name, so one trainer's picture does not overwrite
    // another's.
    saveShot(window, QStringLiteral("running-plan-%1.png").arg(trainer->getName()));
    EXPECT_FALSE(screen->distanceView()->isHidden());
}

// The end of the range is exclusive, so the types run from 0 to kTrainerCount - 1.
INSTANTIATE_TEST_SUITE_P(EveryTrainer, RunningForEveryTrainer,
                         ::testing::Range<std::int32_t>(0, TrainerManager::kTrainerCount));

// The distance tile while the GPS badge reports its statuses in turn (0 no
// grade, 1 no permission, 2 to 4 a graded fix, 5 searching): "--" until a
// fix has counted, the distance from then on, also while the signal is
// searched for again.
struct GpsTileCase
{
    const char *name;
    // Reported in this order, with one second of running after each.
    QList<std::uint32_t> statuses;
    bool metric;
    const char *distance;
    const char *pace;
};

class GpsTile : public WorkoutScreenshotTest, public ::testing::WithParamInterface<GpsTileCase>
{
};

TEST_P(GpsTile, TheDistanceWaitsForTheFirstFix)
{
    const GpsTileCase &c = GetParam();
    // The unit is a stored preference, so it is set before the screen opens and put back to miles
    // at the end of the test.
    UserDefaultsExtension::saveIsUseMeters(c.metric);
    open(6);
    startThroughTheVideo();
    endClip();
    for (std::uint32_t status : c.statuses) {
        screen->didGetGpsStatus(status);
        // A tick after each status gives the running screen a chance to refresh its tiles before
        // the next one arrives.
        run(1);
    }
    settle();
    saveShot(window, QStringLiteral("running-gps-%1.png").arg(QString::fromLatin1(c.name)));
    EXPECT_EQ(screen->distanceView()->attributedInfo().string(), QString::fromUtf8(c.distance));
    EXPECT_EQ(screen->paceView()->info(), QString::fromUtf8(c.pace));
    UserDefaultsExtension::saveIsUseMeters(false);
}

// The test covers no distance, so a fix that counts shows as 0.00 and the pace keeps its
// placeholder. The last case is the exception to keeping the distance: losing the permission after
// a fix brings the dashes back.
INSTANTIATE_TEST_SUITE_P(
    Workout, GpsTile,
    ::testing::Values(GpsTileCase{"Searching", {5}, false, "--mi", "--'--\""},
                      GpsTileCase{"SearchingMetric", {5}, true, "--km", "--'--\""},
                      GpsTileCase{"NoGradeThenSearching", {0, 5}, false, "--mi", "--'--\""},
                      GpsTileCase{"FirstFix", {5, 3}, false, "0.00mi", "--'--\""},
                      GpsTileCase{"SearchingAgainAfterAFix", {5, 2, 5}, false, "0.00mi", "--'--\""},
                      GpsTileCase{"PermissionTakenAway", {2, 1}, false, "--mi", "--'--\""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kova::test
