/*
 * Tests three workout widgets through their drawn pixels and public state: a progress ring with a
 * gradient, a slide that unlocks when its handle is let go near an end, and a tile that picks an
 * icon and caption. Ring tests render to an image and sample it at angles computed from the ring's
 * own radius. Slide tests feed touches or mouse events and then advance a manual clock, since the
 * handle returns to the centre by animation. Tile tests also check that the chosen icons exist in
 * the package.
 */
#include "tests/support/ColorNear.h"
#include "tests/support/TempHome.h"

#include "app/features/workout/widgets/KovaCircleProgressView.h"
#include "app/features/workout/widgets/KovaUnlockView.h"
#include "app/features/workout/widgets/KovaWorkoutRealTimeView.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/ViewLayer.h"

#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using kova::test::colorNear;

// Each colour is strong in a different channel, so a sampled pixel shows which end of a gradient
// it came from.
const QColor kA(230, 40, 40);
const QColor kB(40, 200, 60);
const QColor kC(40, 60, 230);

// The ring drawn alone on black, at one pixel per point.
QImage drawRing(KovaCircleProgressView &ring)
{
    QImage image(ring.size(), QImage::Format_ARGB32);
    // A black ground makes translucent parts measurable: the faint circle comes out as about 64 in
    // each channel.
    image.fill(Qt::black);
    ring.render(&image);
    return image;
}

// A point on the arc's centre line at `clockwise` radians from the top.
QPoint onRing(const KovaCircleProgressView &ring, double clockwise)
{
    // y grows downwards, hence the minus before the cosine. For a ring 200 wide with radius 94,
    // angle 0 gives (100, 6) and a quarter turn gives (194, 100).
    const double centre = ring.width() / 2.0;
    const double r = ring.progressRadius();
    return QPoint(int(std::lround(centre + r * std::sin(clockwise))), int(std::lround(centre - r * std::cos(clockwise))));
}

TEST(CircleProgressTest, HalfProgressFillsTheRightHalfFromTheTopColourToTheBottomColour)
{
    KovaCircleProgressView ring(QRect(0, 0, 200, 200));
    // Half of 200 less 6. The start is moved on by 6 / 94 radians, which is 6 points along the
    // arc, to leave room for the round end of the line.
    EXPECT_DOUBLE_EQ(ring.progressRadius(), 94.0);
    EXPECT_DOUBLE_EQ(ring.startAngle(), 6.0 / 94.0 - std::numbers::pi / 2);
    ring.setGradientColors({kA, kB});
    ring.setProgress(0.5);
    const QImage image = drawRing(ring);

    // The cap touches the top: the line's round end reaches x = 100 there.
    EXPECT_TRUE(colorNear(image.pixelColor(onRing(ring, 0.1)), kA, 12)) << "top of the right side";
    EXPECT_TRUE(colorNear(image.pixelColor(onRing(ring, std::numbers::pi - 0.02)), kB, 12)) << "bottom";
    // Halfway down the right side both colours weigh the same, which gives (135, 120, 50).
    const QColor middle = image.pixelColor(onRing(ring, std::numbers::pi / 2));
    EXPECT_TRUE(colorNear(middle, QColor((kA.red() + kB.red()) / 2, (kA.green() + kB.green()) / 2, (kA.blue() + kB.blue()) / 2), 12));
    // Nothing on the left side but the faint circle.
    const QColor left = image.pixelColor(onRing(ring, 3 * std::numbers::pi / 2));
    // Red under 90 rules out the first colour and green under 90 the second.
    EXPECT_LT(left.red(), 90);
    EXPECT_LT(left.green(), 90);
    // Just left of the top, before the start cap, no colour.
    EXPECT_TRUE(colorNear(image.pixelColor(onRing(ring, -0.12)), QColor(64, 64, 64), 8)) << "faint circle only";
}

TEST(CircleProgressTest, ThreeColoursReturnThroughTheLeftSideToTheThird)
{
    KovaCircleProgressView ring(QRect(0, 0, 200, 200));
    ring.setGradientColors({kA, kB, kC});
    // The left half is listed from the bottom up, so it starts with the colour in which the right
    // half ends.
    EXPECT_EQ(ring.leftHalfColors(), (QList<QColor>{kB, kC}));
    ring.setProgress(1.0);
    const QImage image = drawRing(ring);
    EXPECT_TRUE(colorNear(image.pixelColor(onRing(ring, 0.15)), kA, 14));
    EXPECT_TRUE(colorNear(image.pixelColor(onRing(ring, std::numbers::pi + 0.05)), kB, 14)) << "left side, bottom";
    EXPECT_TRUE(colorNear(image.pixelColor(onRing(ring, 2 * std::numbers::pi - 0.25)), kC, 20)) << "left side, top";

    ring.setGradientColors({kA, kB});
    EXPECT_EQ(ring.leftHalfColors(), (QList<QColor>{kB, kA})) << "two colours: the left half runs back to the first";
}

TEST(CircleProgressTest, DisabledRingIgnoresProgressAndALayoutKeepsTheArcUntilTheNextProgress)
{
    KovaCircleProgressView ring(QRect(0, 0, 200, 200));
    ring.setGradientColors({kA, kB});
    ring.setProgressEnable(false);
    ring.setProgress(0.7);
    EXPECT_DOUBLE_EQ(ring.progress(), 0.0);
    EXPECT_EQ(drawRing(ring).pixelColor(onRing(ring, 0.5)), QColor(Qt::black)) << "no faint circle either";

    ring.setProgressEnable(true);
    ring.setProgress(0.25);
    // Taken before the resize, because onRing uses the ring's current radius and would follow a
    // new one.
    const QPoint quarter = onRing(ring, std::numbers::pi / 4);
    ring.resize(260, 260);
    EXPECT_TRUE(colorNear(drawRing(ring).pixelColor(quarter), QColor(kA.red() * 3 / 4 + kB.red() / 4, 0, 0), 255))
        << "still drawn at the old radius";
    // The faint circle alone would give about 64, so more than 150 means the arc's colour is still
    // there.
    EXPECT_GT(drawRing(ring).pixelColor(quarter).red(), 150);
}

struct ReleaseCase
{
    const char *name;
    int handleLeft; // where the drag leaves the handle's left edge
    bool unlocks;
};

class UnlockReleaseTest : public ::testing::TestWithParam<ReleaseCase>
{
protected:
    void SetUp() override { kova::test::resetAppData(); }
    // Stands still until advanced, so the handle's return finishes only when the test asks for it.
    platform::ScopedManualClock clock;
};

TEST_P(UnlockReleaseTest, ReleaseUnlocksOnlyNearAnEndAndTheHandleReturnsToTheCentre)
{
    KovaUnlockView unlock(QRect(0, 0, 260, 60));
    int unlocked = 0;
    unlock.setUnlockBlock([&] { ++unlocked; });
    const int centreLeft = unlock.button()->x();
    ASSERT_EQ(centreLeft, 100);

    // Touch 10 pt right of the handle's centre: the offset is kept.
    unlock.touchDown(QPointF(140, 30));
    EXPECT_TRUE(unlock.pressed());
    // The touch lies half the handle, 30, plus the kept offset of 10 to the right of the wanted
    // left edge: for 39 it goes to x 79, which puts the centre at 69 and the edge at 39.
    unlock.touchMove(QPointF(GetParam().handleLeft + 30 + 10, 30));
    ASSERT_EQ(unlock.button()->x(), GetParam().handleLeft);
    unlock.touchUp();
    EXPECT_EQ(unlocked, GetParam().unlocks ? 1 : 0);
    clock.clock.advance(KovaUnlockView::kPressAnimationDuration + 0.05);
    EXPECT_EQ(unlock.button()->x(), centreLeft);
    EXPECT_DOUBLE_EQ(platform::ui::ViewLayer::alpha(unlock.leftImageView()), 0.5);
}

// Pins the limit from both sides: a gap of 39 to either end unlocks and 40 does not. On the right,
// a left edge of 161 leaves 260 - 60 - 161 = 39.
INSTANTIATE_TEST_SUITE_P(Edges, UnlockReleaseTest,
                         ::testing::Values(ReleaseCase{"left_edge_39_unlocks", 39, true},
                                           ReleaseCase{"left_edge_40_stays_locked", 40, false},
                                           ReleaseCase{"right_edge_39_from_end_unlocks", 260 - 39 - 60, true},
                                           ReleaseCase{"right_edge_40_from_end_stays_locked", 260 - 40 - 60, false},
                                           ReleaseCase{"centre_stays_locked", 100, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(UnlockViewTest, DragPastAnEndIsIgnoredAndMouseDragsDriveTheHandle)
{
    kova::test::resetAppData();
    platform::ScopedManualClock clock;
    QWidget host;
    host.resize(260, 60);
    auto *unlock = new KovaUnlockView(QRect(0, 0, 260, 60), &host);
    host.show();
    int unlocked = 0;
    unlock->setUnlockBlock([&] { ++unlocked; });

    // The touch starts at the handle's centre, so there is no offset to keep and x 60 puts the
    // left edge at 30.
    unlock->touchDown(QPointF(130, 30));
    unlock->touchMove(QPointF(60, 30));
    EXPECT_EQ(unlock->button()->x(), 30);
    unlock->touchMove(QPointF(20, 30)); // would put the handle's centre at 20 < 30
    EXPECT_EQ(unlock->button()->x(), 30) << "the move past the end is ignored";
    unlock->touchUp();
    EXPECT_EQ(unlocked, 1);
    // Lets the handle return to x 100, where the mouse drag below has to start.
    clock.clock.advance(1);

    // The same through the mouse on the handle.
    QTest::mousePress(unlock->button(), Qt::LeftButton, {}, QPoint(30, 30));
    // Positions are relative to the handle: 80 to the right moves its left edge from 100 to 180,
    // which leaves 20 to the right end and so unlocks.
    QTest::mouseMove(unlock->button(), QPoint(30 + 80, 30));
    EXPECT_EQ(unlock->button()->x(), 180);
    QTest::mouseRelease(unlock->button(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(unlocked, 2);
}

TEST(UnlockViewTest, HandleImageHasThreeDiscsOfTheColour)
{
    const QImage image = KovaUnlockView::imageWithColor(QColor(10, 200, 120, 40), 60, 1.0);
    EXPECT_EQ(image.pixelColor(30, 30), QColor(10, 200, 120)) << "opaque inner disc, alpha of the colour unused";
    // The rings are laid over each other: an outer alpha of 0.15 lets 0.85 through and a middle
    // one of 0.2 lets 0.8 through, so together they cover 1 - 0.68 = 0.32.
    EXPECT_NEAR(image.pixelColor(30, 8).alphaF(), 1 - 0.85 * 0.8, 0.02) << "middle ring over the outer one";
    EXPECT_NEAR(image.pixelColor(30, 2).alphaF(), 0.15, 0.02) << "outer ring";
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0) << "outside the disc";
}

struct TileCase
{
    const char *name;
    int type;
    int exerciseType; // -1: not set
    const char *icon;
    const char *caption;
};

class TileTypeTest : public ::testing::TestWithParam<TileCase>
{
};

TEST_P(TileTypeTest, TypeAndExerciseTypeChooseIconAndCaption)
{
    KovaWorkoutRealTimeView tile;
    tile.setType(GetParam().type);
    // When this call is left out, the icon must come from the tile's type alone.
    if (GetParam().exerciseType >= 0)
        tile.setExerciseType(GetParam().exerciseType);
    EXPECT_EQ(tile.iconName(), QString::fromLatin1(GetParam().icon));
    ASSERT_NE(tile.typeLabel(), nullptr);
    EXPECT_EQ(tile.typeLabel()->text(), QString::fromLatin1(GetParam().caption));
    EXPECT_FALSE(platform::ui::Image::named(tile.iconName()).isNull()) << "the package has the icon";
}

// For type 2 the exercise type picks the icon, and an unknown one, 12, leaves the icon that
// setType chose. Type 3 keeps icFinish even when exercise type 5 is set.
INSTANTIATE_TEST_SUITE_P(
    Types, TileTypeTest,
    ::testing::Values(TileCase{"distance", 0, -1, "icTotalDistance1", "Distance"},
                      TileCase{"pace", 1, -1, "icAvgPace", "Current Pace"},
                      TileCase{"next", 2, -1, "icNextSteadyRun", "Next"},
                      TileCase{"next_tempo_run", 2, 5, "icTempoRun", "Next"},
                      TileCase{"next_warm_up", 2, 0, "icWarmUp", "Next"},
                      TileCase{"next_cool_down", 2, 4, "icCoolDown", "Next"},
                      TileCase{"next_fast_run", 2, 7, "icFastRun", "Next"},
                      TileCase{"next_type_11_walk", 2, 11, "icWalk", "Next"},
                      TileCase{"next_type_12_unknown_keeps_icon", 2, 12, "icNextSteadyRun", "Next"},
                      TileCase{"finish", 3, -1, "icFinish", "Next"},
                      TileCase{"finish_ignores_exercise_type", 3, 5, "icFinish", "Next"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TileTest, EveryNextStepIconIsInThePackage)
{
    for (int type = 0; type < 12; ++type)
        EXPECT_FALSE(platform::ui::Image::named(KovaWorkoutRealTimeView::iconForExerciseType(type)).isNull()) << type;
    // 12 is the first number past the known types; its empty name agrees with the tile case above
    // that keeps its icon.
    EXPECT_TRUE(KovaWorkoutRealTimeView::iconForExerciseType(12).isEmpty());
    for (const char *name : {"icLockBlack", "icUnlockIndicatorLeft", "icUnlockIndicatorRight", "btnEnd"})
        EXPECT_FALSE(platform::ui::Image::named(QString::fromLatin1(name)).isNull()) << name;
}

} // namespace
