/*
 * Drives the exercise statistics panel through its protocol and checks the labels, map, buttons
 * and rendered pixels that result. The fixture loads the panel by its nib name into a host widget
 * and keeps two pointers to that one object: tests send data through the protocol pointer and read
 * views through the panel pointer. Animations run on a manual clock, so a test must advance it
 * before reading a final geometry or button image. Screenshots of the host are saved and also
 * sampled for the trainer's colours.
 */
#include "tests/app/screenkit/route/RouteTestSupport.h"
#include "tests/support/ColorNear.h"
#include "tests/support/TempHome.h"

#include "app/services/coaching/TrainerManager.h"
#include "app/features/history/statistics/ExerciseStatisticGPSView.h"
#include "app/screenkit/shell/NibRegistry.h"
#include "app/screenkit/shell/kovaPlaceHolderTextView.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/map/MapView.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace route_test;

namespace {

// The panel looks these keys up exactly as spelled here. A key it does not find leaves the label
// unchanged, so a respelled one shows up as a stale label and not as an error.
const QVariantMap kFigures{{QStringLiteral("totoalDistance"), QStringLiteral("3.10")},
                           {QStringLiteral("distance"), QStringLiteral("mi")},
                           {QStringLiteral("totoalTime"), QStringLiteral("62:05")},
                           {QStringLiteral("message"), QStringLiteral("Felt strong today")},
                           {QStringLiteral("calories"), QStringLiteral("560")}};

// The panel as the statistics screen gets it: loaded by name into a
// 320 x 400 area over a dark background.
class ExerciseStatisticGPSViewTest : public testing::Test
{
protected:
    // The nib has to be registered before it is loaded by name. A failed ASSERT in here makes
    // gtest skip the test body, so the tests use panel without checking it again.
    void SetUp() override
    {
        kova::test::resetAppData();
        ExerciseStatisticGPSView::registerNib();
        host.resize(320, 400);
        host.setAutoFillBackground(true);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, QColor(0, 49, 81));
        host.setPalette(palette);
        QWidget *loaded = ViewGlobal::firstViewFromNib(ExerciseStatisticGPSView::kNibName, nullptr, nullptr);
        ASSERT_NE(loaded, nullptr);
        protocol = dynamic_cast<ExerciseStatisticsViewProtocol *>(loaded);
        panel = qobject_cast<ExerciseStatisticGPSView *>(loaded);
        ASSERT_NE(panel, nullptr);
        // The host becomes the owner here, so panel and protocol are plain borrowed pointers.
        // Placing the panel at the host's origin makes panel coordinates equal to screenshot
        // coordinates.
        loaded->setParent(&host);
        loaded->setGeometry(host.rect());
        // Shown only after the panel is a child: isVisible() is false for a view whose ancestors
        // are hidden, and the visibility checks would fail.
        host.show();
    }

    QImage shot(const char *name)
    {
        const QImage image = host.grab().toImage();
        // The slash is joined to the macro at compile time, so the macro must expand to a string
        // literal.
        const QString path = QStringLiteral(KOVA_WORKOUT_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        EXPECT_TRUE(image.save(path)) << qPrintable(path);
        return image;
    }

    // Every shown label's text fits its frame, and no two shown views
    // overlap.
    void expectTidyLayout(const QList<QWidget *> &views)
    {
        for (QWidget *view : views) {
            if (auto *label = qobject_cast<QLabel *>(view); label && label->isVisible()) {
                // Text widths can be fractional while label widths are whole pixels, hence the
                // half pixel of slack here and for the height.
                const double needed = platform::ui::FontMetrics::widthOfText(label->text(), label->font());
                EXPECT_LE(needed, label->width() + 0.5) << qPrintable(label->text());
                EXPECT_LE(platform::ui::FontMetrics::lineHeight(label->font()), label->height() + 0.5)
                    << qPrintable(label->text());
            }
        }
        // Compares each pair once. Frames are in parent coordinates, so the result has meaning
        // only for views with the same parent. Touching frames pass: x 0 to 9 and x 10 to 19 share
        // no pixel. Hidden views are skipped because the calories labels and the weight prompt
        // replace one another.
        for (qsizetype i = 0; i < views.size(); ++i) {
            for (qsizetype j = i + 1; j < views.size(); ++j) {
                if (views.at(i)->isVisible() && views.at(j)->isVisible()) {
                    EXPECT_FALSE(views.at(i)->geometry().intersects(views.at(j)->geometry()))
                        << "views " << i << " and " << j << " overlap";
                }
            }
        }
    }

    // Leaves out the map and the no-GPS picture, since only one of them is shown at a time; the
    // caller appends the one it expects.
    QList<QWidget *> statisticViews() const
    {
        return {panel->totalDistanceLabel(), panel->distanceUnitLabel(),  panel->editDistanceImageView(),
                panel->totaltimeLabel(),     panel->caloriesLabel(),      panel->caloriesUnitLabel(),
                panel->requiredWeightLabel(), panel->requiredWeightBtn(), panel->messageTextView()};
    }

    // Declared before host so that it is destroyed after it: the panel and its animations never
    // outlive the clock they run on.
    platform::ScopedManualClock clock;
    QWidget host;
    ExerciseStatisticGPSView *panel = nullptr;
    ExerciseStatisticsViewProtocol *protocol = nullptr;
};

TEST_F(ExerciseStatisticGPSViewTest, LoadsByNameWithTheNoGPSPictureInPlaceOfTheMap)
{
    ASSERT_NE(protocol, nullptr);
    EXPECT_TRUE(protocol->respondsToShowGPSRoute());
    EXPECT_TRUE(panel->noGPSView()->isVisible());
    EXPECT_FALSE(panel->routeMapView()->isVisible());
    EXPECT_FALSE(panel->mapShinkBtn()->isVisible());
    // Until the map has been expanded there is no distance to report, and -1 stands for that.
    EXPECT_EQ(panel->distanceBetweenMapAndContentView(), -1);

    protocol->showStatisticInfo(kFigures);
    protocol->showRequireWeightInfo(true);
    const QImage image = shot("statistics-panel-nogps.png");
    expectTidyLayout(statisticViews() << panel->noGPSView());
    // The weight prompt hides the calories even though kFigures supplied a value for them.
    EXPECT_FALSE(panel->caloriesLabel()->isVisible());
    EXPECT_TRUE(panel->requiredWeightBtn()->isVisible());

    const QColor highlight = TrainerManager::sharedManager().currentTrainer()->highlightColor();
    const platform::ui::Image edit = panel->editDistanceImageView()->image();
    ASSERT_FALSE(edit.isNull());
    const QImage icon = edit.bitmap();
    EXPECT_TRUE(kova::test::colorNear(icon.pixelColor(icon.width() / 2, icon.height() / 2), highlight, 6))
        << "the edit icon in the trainer's highlight colour";
    const QRect picture = panel->noGPSView()->geometry();
    EXPECT_TRUE(kova::test::colorNear(pixelAt(image, QPointF(picture.center().x(), picture.center().y() - 40)),
                                      QColor(255, 255, 255), 40))
        << "the no-GPS picture's pin";
}

TEST_F(ExerciseStatisticGPSViewTest, ShowsTheRouteWithASixthOfTheMapFreeAtEachSide)
{
    auto generator = replayRoute(900, 1100);
    ASSERT_NE(generator, nullptr);
    protocol->showStatisticInfo(kFigures);
    protocol->showRequireWeightInfo(false);
    protocol->showGPSRouteWithRouteGenerator(generator);
    // Finishes the map's move to the route; the viewport read below would otherwise be partway
    // there.
    clock.clock.advance(platform::map::MapView::kAnimationDuration);

    platform::map::MapView *map = panel->routeMapView();
    EXPECT_TRUE(map->isVisible());
    EXPECT_FALSE(panel->noGPSView()->isVisible());
    EXPECT_TRUE(panel->mapShinkBtn()->isVisible());
    EXPECT_EQ(panel->gpsRouteGenerator(), generator);
    EXPECT_EQ(map->overlays().size(), generator->polylinesForCurrentRoute().size());
    EXPECT_EQ(map->annotations().size(), 2);

    // The middle four sixths of the map: at a width of 300 the route must lie between x 50 and x
    // 250. The 0.01 below absorbs rounding in the projection.
    const QRectF padded(map->width() / 6.0, map->height() / 6.0, map->width() * 4 / 6.0, map->height() * 4 / 6.0);
    const auto bounds = generator->boundRectForCurrentRoute();
    const QRectF shown(map->viewport().toView(bounds.origin), map->viewport().toView({bounds.maxX(), bounds.maxY()}));
    EXPECT_TRUE(padded.adjusted(-0.01, -0.01, 0.01, 0.01).contains(shown));

    const QImage image = shot("statistics-panel-map.png");
    expectTidyLayout(statisticViews() << map);
    const QColor header = TrainerManager::sharedManager().currentTrainer()->navHeaderBackgroundColor();
    int onLine = 0;
    // Samples points 150, 300, 450, 600 and 750, so the route needs more than 750 points. Four
    // matches of the five are enough.
    for (qsizetype i = 150; i < 900; i += 150) {
        const auto &point = generator->points().at(i);
        const QPointF at = map->convertCoordinateToPoint({point->latitude.value(), point->longitude.value()});
        // The converted point is relative to the map, so the map's and the panel's offsets are
        // added to reach the screenshot's pixels.
        onLine += kova::test::colorNear(pixelAt(image, at + map->geometry().topLeft() + panel->geometry().topLeft()),
                                        header, 8)
                      ? 1
                      : 0;
    }
    EXPECT_GE(onLine, 4) << "the route in the trainer's colour";
}

// A generator without points, or none at all, shows no map: the no-GPS
// picture stays.
TEST_F(ExerciseStatisticGPSViewTest, ARouteWithoutPointsKeepsTheNoGPSPicture)
{
    protocol->showGPSRouteWithRouteGenerator(nullptr);
    protocol->showGPSRouteWithRouteGenerator(GPSRouteGenerator::initWithPoints({}, {}));
    EXPECT_TRUE(panel->noGPSView()->isVisible());
    EXPECT_FALSE(panel->routeMapView()->isVisible());
    EXPECT_TRUE(panel->routeMapView()->overlays().isEmpty());
}

TEST_F(ExerciseStatisticGPSViewTest, ASecondRouteReplacesTheFirst)
{
    protocol->showGPSRouteWithRouteGenerator(
        GPSRouteGenerator::initWithPoints(pointsAt({0, 10, 20, 30, 40}), {pauseAt(15), resumeAt(25)}));
    // Without pauses this route is a single line with two annotations, so anything left over from
    // the first route would raise the counts checked below.
    auto second = GPSRouteGenerator::initWithPoints(pointsAt({0, 10}), {});
    protocol->showGPSRouteWithRouteGenerator(second);
    EXPECT_EQ(panel->routeMapView()->overlays().size(), 1);
    EXPECT_EQ(panel->routeMapView()->annotations().size(), 2);
    EXPECT_EQ(panel->gpsRouteGenerator(), second);
}

TEST_F(ExerciseStatisticGPSViewTest, TheButtonGrowsTheMapOverTheStatisticsAndBack)
{
    protocol->showGPSRouteWithRouteGenerator(GPSRouteGenerator::initWithPoints(pointsAt({0, 10, 20}), {}));
    platform::map::MapView *map = panel->routeMapView();
    const QRect rest = map->geometry();
    // The free height below the map less a margin of 20. In the 400 high panel, a map at top 60
    // with height 140 would grow by 400 - 60 - 140 - 20 = 180.
    const double distance = panel->height() - rest.top() - rest.height() - 20;

    QTest::mouseClick(panel->mapShinkBtn(), Qt::LeftButton);
    EXPECT_EQ(panel->distanceBetweenMapAndContentView(), distance);
    EXPECT_TRUE(panel->isMapExpanded());
    clock.clock.advance(ExerciseStatisticGPSView::kShrinkOrExpandDuration / 2);
    EXPECT_GT(map->height(), rest.height());
    EXPECT_LT(map->height(), rest.height() + distance);
    // Halfway through, the button still has its old picture; it changes only once the animation
    // has ended.
    EXPECT_EQ(panel->mapShinkBtn()->currentImage(), platform::ui::Image::named(QStringLiteral("exercise_statistic_zoom_in")));
    clock.clock.advance(ExerciseStatisticGPSView::kShrinkOrExpandDuration / 2);
    EXPECT_EQ(map->geometry(), rest.adjusted(0, 0, 0, int(distance)));
    // QRect::bottom() is top + height - 1, so the map's last row is 379 and the added 1 gives 380,
    // which is 400 - 20.
    EXPECT_EQ(map->geometry().bottom() + 1, panel->height() - 20);
    EXPECT_TRUE(panel->mapShinkBtn()->geometry().bottom() < map->geometry().bottom());
    EXPECT_EQ(panel->mapShinkBtn()->currentImage(), platform::ui::Image::named(QStringLiteral("exercise_statistic_zoom_out")));
    shot("statistics-panel-map-expanded.png");

    QTest::mouseClick(panel->mapShinkBtn(), Qt::LeftButton);
    EXPECT_FALSE(panel->isMapExpanded());
    clock.clock.advance(ExerciseStatisticGPSView::kShrinkOrExpandDuration);
    EXPECT_EQ(map->geometry(), rest);
    EXPECT_EQ(panel->mapShinkBtn()->currentImage(), platform::ui::Image::named(QStringLiteral("exercise_statistic_zoom_in")));
}

TEST_F(ExerciseStatisticGPSViewTest, FiguresFillTheirLabelsAndMissingKeysLeaveThem)
{
    protocol->showStatisticInfo(kFigures);
    // Only the calories are sent again, so the other labels must keep their first values. A "0"
    // counts as a figure and is displayed.
    protocol->showStatisticInfo({{QStringLiteral("calories"), QStringLiteral("0")}});
    EXPECT_EQ(panel->totalDistanceLabel()->text(), QStringLiteral("3.10"));
    EXPECT_EQ(panel->distanceUnitLabel()->text(), QStringLiteral("mi"));
    EXPECT_EQ(panel->totaltimeLabel()->text(), QStringLiteral("62:05"));
    EXPECT_EQ(panel->caloriesLabel()->text(), QStringLiteral("0"));
    EXPECT_EQ(protocol->conmments(), QStringLiteral("Felt strong today"));

    protocol->showRequireWeightInfo(false);
    EXPECT_TRUE(panel->caloriesLabel()->isVisible());
    EXPECT_TRUE(panel->caloriesUnitLabel()->isVisible());
    EXPECT_FALSE(panel->requiredWeightLabel()->isVisible());
    EXPECT_FALSE(panel->requiredWeightBtn()->isVisible());
}

TEST_F(ExerciseStatisticGPSViewTest, ButtonsRunTheScreensBlocks)
{
    protocol->showRequireWeightInfo(true);
    QTest::mouseClick(panel->editDistanceButton(), Qt::LeftButton); // no block yet: nothing happens
    // The blocks hold these locals by reference. Expecting exactly 1 also shows that the click
    // made before the block was set is not delivered later.
    int edits = 0, weights = 0;
    protocol->editDistanceButtonClicked([&] { ++edits; });
    protocol->requireWeightButtonClicked([&] { ++weights; });
    QTest::mouseClick(panel->editDistanceButton(), Qt::LeftButton);
    QTest::mouseClick(panel->requiredWeightBtn(), Qt::LeftButton);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(weights, 1);
}

TEST_F(ExerciseStatisticGPSViewTest, ALineBreakEndsEditingTheRoundedMessageField)
{
    kovaPlaceHolderTextView *message = panel->messageTextView();
    host.activateWindow();
    // Qt gives keyboard focus only within the active window, so hasFocus() below depends on this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    message->setFocus();
    ASSERT_TRUE(message->hasFocus());
    QTest::keyClicks(message, QStringLiteral("Hi"));
    QTest::keyClick(message, Qt::Key_Return);
    // The Return that ended editing is not part of the text.
    EXPECT_EQ(protocol->conmments(), QStringLiteral("Hi"));
    EXPECT_FALSE(message->hasFocus());

    // A widget without a mask returns an empty region, so the two points expected inside prove
    // that a mask is set. With (3, 3) inside, a circular corner can have a radius of about 10 at
    // most.
    const QRegion outline = message->mask();
    EXPECT_FALSE(outline.contains(QPoint(0, 0))) << "corners rounded and clipped";
    EXPECT_TRUE(outline.contains(QPoint(3, 3)));
    EXPECT_TRUE(outline.contains(QPoint(message->width() / 2, 0)));
}

} // namespace
