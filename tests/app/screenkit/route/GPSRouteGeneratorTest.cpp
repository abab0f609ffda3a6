/*
 * Checks how a recorded route is cut at its pauses into lines, framed, pinned at its ends and
 * coloured for a map. The table cases feed point times and pause events to the generator and
 * compare the outcome as lists of workout seconds, which works because the support points encode
 * their second in the latitude. Other tests look at the renderers, the composed pin pictures and
 * the reuse of pin views by a real map. The fixtures reset the app data first, since the drawing
 * colour comes from the shared trainer manager.
 */
#include "tests/app/screenkit/route/RouteTestSupport.h"
#include "tests/support/ColorNear.h"
#include "tests/support/TempHome.h"

#include "app/services/coaching/TrainerManager.h"
#include "app/services/history/GpsRoutePoint.h"
#include "platform/map/MapOverlayRenderer.h"
#include "platform/map/MapView.h"

#include <gtest/gtest.h>

using namespace route_test;

namespace {

using Seconds = QList<double>;

// Turns each location segment into offsets from kStart but keeps the nesting, so a wrong cut shows
// up as a different list shape and not only as different numbers.
QList<Seconds> secondsOf(const QList<GPSRouteGenerator::LocationList> &segments)
{
    QList<Seconds> result;
    for (const auto &segment : segments) {
        Seconds seconds;
        for (const platform::Location &location : segment)
            seconds.append(location.timestamp - kStart);
        result.append(seconds);
    }
    return result;
}

// A polyline carries coordinates but no times, so each second is recovered from the latitude:
// 52.363 is 0.003 above the base, and 0.003 / 1e-4 gives 30.
Seconds secondsOf(const platform::map::MapPolyline &polyline)
{
    Seconds seconds;
    for (const platform::map::Coordinate2D &coordinate : polyline.coordinates())
        seconds.append(route_test::secondsOf(coordinate.latitude));
    return seconds;
}

// One row of the split table: points and events go in, and each expected line is the list of its
// points' seconds. A segment of a single point, such as {20}, still counts as a line.
struct SplitCase
{
    const char *name;
    Seconds points;
    QList<GpsPauseEvent> events;
    QList<Seconds> solid;
    QList<Seconds> dotted;
};

class RouteSplitTest : public testing::TestWithParam<SplitCase>
{
protected:
    void SetUp() override { kova::test::resetAppData(); }
};

// Moving segments become solid lines, paused ones dotted lines (titled "p"),
// in route order, solid first; nothing joins one segment to the next.
TEST_P(RouteSplitTest, SplitsTheRouteIntoSolidAndDottedLines)
{
    const SplitCase &c = GetParam();
    auto generator = GPSRouteGenerator::initWithPoints(pointsAt(c.points), c.events);
    const auto polylines = generator->polylinesForCurrentRoute();
    // The title is the only thing that tells the two kinds apart here; the order within each kind
    // is kept by appending.
    QList<Seconds> solid, dotted;
    for (const auto &polyline : polylines)
        (polyline->title() == QStringLiteral("p") ? dotted : solid).append(secondsOf(*polyline));
    EXPECT_EQ(solid, c.solid);
    EXPECT_EQ(dotted, c.dotted);
    // The sizes have to agree before the loop below indexes the list, so a mismatch ends the test
    // instead of reading past the end.
    ASSERT_EQ(polylines.size(), c.solid.size() + c.dotted.size());
    for (qsizetype i = 0; i < c.solid.size(); ++i)
        EXPECT_TRUE(polylines.at(i)->title().isEmpty()) << "solid lines come first";
    // The same split is also read from the location segments, which must match the polylines line
    // for line.
    EXPECT_EQ(secondsOf(generator->gpsRoutes()), c.solid);
    EXPECT_EQ(secondsOf(generator->pauseRoutes()), c.dotted);
}

// Points ten seconds apart, shared by the cases so that the outcome depends on the event times
// alone.
const Seconds kEveryTen{0, 10, 20, 30, 40};

// A pause at 15 and a resume at 25 enclose only the point at 20, which leaves {0, 10} and {30, 40}
// solid. An unfinished pause dots the tail when an earlier pair exists, yet a lone pause event
// changes nothing. In the normalising case the resume at 2 has no pause before it, and 16 and 26
// repeat the state already reached, so the points at 20 and 40 are the paused ones. The case names
// become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, RouteSplitTest,
    testing::Values(
        SplitCase{"NoPauseIsOneSolidLine", kEveryTen, {}, {kEveryTen}, {}},
        SplitCase{"PauseAndResumeGiveADottedMiddle", kEveryTen, {pauseAt(15), resumeAt(25)}, {{0, 10}, {30, 40}}, {{20}}},
        SplitCase{"PauseWithoutResumeLeavesADottedTail", kEveryTen, {pauseAt(5), resumeAt(8), pauseAt(25)},
                  {{0}, {10, 20}}, {{30, 40}}},
        SplitCase{"PauseWithNoPointDuringItLeavesTwoSolidLines", kEveryTen, {pauseAt(12), resumeAt(18)},
                  {{0, 10}, {20, 30, 40}}, {}},
        SplitCase{"ASinglePauseEventIsNoPause", kEveryTen, {pauseAt(15)}, {kEveryTen}, {}},
        SplitCase{"EventsAreNormalisedFirst", kEveryTen,
                  {resumeAt(2), pauseAt(15), pauseAt(16), resumeAt(25), resumeAt(26), pauseAt(35)}, {{0, 10}, {30}},
                  {{20}, {40}}},
        SplitCase{"PointsOnThePauseStayBeforeAndOnTheResumeGoAfter", kEveryTen, {pauseAt(10), resumeAt(30)},
                  {{0, 10}, {30, 40}}, {{20}}},
        SplitCase{"NoPointsNoLines", {}, {pauseAt(10), resumeAt(30)}, {}, {}}),
    [](const testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

class GPSRouteGeneratorTest : public testing::Test
{
protected:
    void SetUp() override { kova::test::resetAppData(); }
};

TEST_F(GPSRouteGeneratorTest, BuildsTheDrawingOnceAndFramesThePoints)
{
    auto generator = GPSRouteGenerator::initWithPoints(pointsAt(kEveryTen), {pauseAt(15), resumeAt(25)});
    const auto first = generator->polylinesForCurrentRoute();
    const auto second = generator->polylinesForCurrentRoute();
    // Two solid lines, {0, 10} and {30, 40}, and the dotted {20}.
    ASSERT_EQ(first.size(), 3);
    // The comparison is between pointers, so a second set of polylines with equal content would
    // fail.
    for (qsizetype i = 0; i < first.size(); ++i)
        EXPECT_EQ(first.at(i), second.at(i)) << "the cached polyline " << i;

    // The expected frame is computed from all five points, including the paused one at 20, so a
    // pause does not shrink the frame.
    QList<platform::map::MapPoint> all;
    for (double s : kEveryTen)
        all.append(platform::map::mapPointForCoordinate({pointAt(s)->latitude.value(), pointAt(s)->longitude.value()}));
    EXPECT_EQ(generator->boundRectForCurrentRoute(), platform::map::boundingMapRect(all));
}

TEST_F(GPSRouteGeneratorTest, PinsTheStartAndTheEnd)
{
    auto generator = GPSRouteGenerator::initWithPoints(pointsAt(kEveryTen), {});
    const auto pins = generator->annotationsForCurrentRoute();
    ASSERT_EQ(pins.size(), 2);
    EXPECT_EQ(pins.at(0)->imageName(), QStringLiteral("gps_route_start"));
    // The pins are identified by the second hidden in their latitude: 0 for the first point and 40
    // for the last.
    EXPECT_EQ(route_test::secondsOf(pins.at(0)->coordinate().latitude), 0);
    EXPECT_EQ(pins.at(1)->imageName(), QStringLiteral("gps_route_end"));
    EXPECT_EQ(route_test::secondsOf(pins.at(1)->coordinate().latitude), 40);
    EXPECT_TRUE(pins.at(0)->title().isEmpty());
    EXPECT_EQ(generator->routeEndPoint()->timestamp, kStart + 40);
}

// A route without points frames nothing and has no pins (rather than two
// pins at 0° 0°).
TEST_F(GPSRouteGeneratorTest, ARouteWithoutPointsHasNoFrameNoLinesAndNoPins)
{
    auto generator = GPSRouteGenerator::initWithPoints({}, {});
    EXPECT_TRUE(generator->boundRectForCurrentRoute().isNull());
    EXPECT_TRUE(generator->polylinesForCurrentRoute().isEmpty());
    EXPECT_TRUE(generator->annotationsForCurrentRoute().isEmpty());
    EXPECT_FALSE(generator->routeStartPoint().has_value());
}

TEST_F(GPSRouteGeneratorTest, TakesTheLogStoresRoutePointsWithAllTheirFields)
{
    GpsRoutePoint stored;
    stored.latitude = 52.1;
    stored.longitude = 4.2;
    stored.gpsStatus = 2;
    // The time stamp is given in the field map and not as a member, so the value expected below
    // shows that the conversion reads the map.
    stored.fields = {{QStringLiteral("latitude"), 52.1}, {QStringLiteral("longitude"), 4.2},
                     {QStringLiteral("timeStamp"), kStart + 5}, {QStringLiteral("gpsStatus"), 2}};
    const auto points = GPSRouteGenerator::pointsFromRoutePoints({stored});
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points.first()->latitude, 52.1);
    EXPECT_EQ(points.first()->longitude, 4.2);
    EXPECT_EQ(points.first()->timeStamp, kStart + 5);
}

TEST_F(GPSRouteGeneratorTest, RendersInTheTrainersHeaderColourWithRoundDotsForPauses)
{
    // The trainer is switched before the colour is read and before anything is drawn, so both
    // sides of the comparison refer to the same trainer.
    TrainerManager::sharedManager().setCurrentTrainerType(2);
    const QColor header = TrainerManager::sharedManager().currentTrainer()->navHeaderBackgroundColor();
    auto generator = GPSRouteGenerator::initWithPoints(pointsAt(kEveryTen), {pauseAt(15), resumeAt(25)});
    const auto polylines = generator->polylinesForCurrentRoute();

    // Solid lines precede dotted ones, so first() and last() pick one of each kind. The cast gives
    // null for another renderer type, and the assertion stops the test before it is dereferenced.
    auto solid = std::dynamic_pointer_cast<platform::map::MapPolylineRenderer>(
        generator->rendererForOverlay(nullptr, polylines.first()));
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->strokeColor(), header);
    EXPECT_EQ(solid->lineWidth(), 3.0);
    EXPECT_TRUE(solid->lineDashPattern().isEmpty());

    auto dotted = std::dynamic_pointer_cast<platform::map::MapPolylineRenderer>(
        generator->rendererForOverlay(nullptr, polylines.last()));
    ASSERT_NE(dotted, nullptr);
    EXPECT_EQ(dotted->strokeColor(), header);
    // Dashes of length zero, ten apart, have no extent of their own; the round cap checked next is
    // what turns each into a dot as wide as the line.
    EXPECT_EQ(dotted->lineDashPattern(), (QList<double>{0, 10}));
    EXPECT_EQ(dotted->lineCap(), Qt::RoundCap);

    // An overlay that is not a polyline must get no renderer instead of being treated as a line.
    class OtherOverlay : public platform::map::MapOverlay
    {
        platform::map::MapRect boundingMapRect() const override { return platform::map::MapRect::null(); }
    };
    EXPECT_EQ(generator->rendererForOverlay(nullptr, std::make_shared<OtherOverlay>()), nullptr);
}

// Both sizes are side lengths in points: the whole square pin, and the icon square centred in it.
struct PinCase
{
    const char *name;
    const char *icon;
    double size;
    double iconSize;
};

class PinImageTest : public testing::TestWithParam<PinCase>
{
protected:
    void SetUp() override { kova::test::resetAppData(); }
};

// The pin: the white disc over the whole square, the icon in the trainer's
// colour only inside the centred icon square.
TEST_P(PinImageTest, DrawsTheIconCentredOnTheDisc)
{
    const PinCase &c = GetParam();
    const QColor header = TrainerManager::sharedManager().currentTrainer()->navHeaderBackgroundColor();
    const platform::ui::Image pin = GPSRouteGenerator::addImage(QStringLiteral("gps_route_bg"), QString::fromLatin1(c.icon));
    EXPECT_EQ(pin.size(), QSizeF(c.size, c.size));

    const QImage bitmap = pin.bitmap().convertToFormat(QImage::Format_ARGB32);
    const double scale = pin.scale();
    // For the start pin the margin is (16 - 10) / 2 = 3, so the icon may occupy 3 to 13 in both
    // directions.
    const QRectF iconSquare((c.size - c.iconSize) / 2, (c.size - c.iconSize) / 2, c.iconSize, c.iconSize);
    int tinted = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const QColor colour = bitmap.pixelColor(x, y);
            // Half-transparent or blended edge pixels are passed over; only nearly opaque ones
            // close to the trainer's colour count as icon.
            if (colour.alpha() < 250 || !kova::test::colorNear(colour, header, 6))
                continue;
            ++tinted;
            // The pixel's centre is converted to points before the test. At scale 2, pixel 6 lies
            // at 6.5 / 2 = 3.25, inside the start icon's square, while pixel 5 lies at 2.75,
            // outside it.
            EXPECT_TRUE(iconSquare.contains(QPointF((x + 0.5) / scale, (y + 0.5) / scale)))
                << "icon pixel " << x << "," << y << " outside the icon square";
        }
    }
    // Without this, a picture with no icon at all would pass the loop.
    EXPECT_GT(tinted, 0);
    auto at = [&](double x, double y) { return bitmap.pixelColor(int(x * scale), int(y * scale)); };
    EXPECT_TRUE(kova::test::colorNear(at(c.size / 2, c.size / 2), header, 6)) << "icon in the middle";
    // For the start pin this is (16 + 10) / 4 = 6.5, so the sample lies at 8 - 6.5 = 1.5, halfway
    // between the top edge and the icon square at 3.
    const double ring = (c.size + c.iconSize) / 4; // between the icon square and the edge
    EXPECT_TRUE(kova::test::colorNear(at(c.size / 2, c.size / 2 - ring), QColor(255, 255, 255), 6))
        << "the disc around it";
    EXPECT_EQ(GPSRouteGenerator::pinSize(QString::fromLatin1(c.icon)), c.size);
}

INSTANTIATE_TEST_SUITE_P(Pins, PinImageTest,
                         testing::Values(PinCase{"Start", "gps_route_start", 16, 10},
                                         PinCase{"End", "gps_route_end", 18, 12}),
                         [](const testing::TestParamInfo<PinCase> &info) { return std::string(info.param.name); });

TEST_F(GPSRouteGeneratorTest, PinViewsAreReusedUnderRoutePoint)
{
    platform::map::MapView map;
    map.resize(200, 200);
    auto generator = GPSRouteGenerator::initWithPoints(pointsAt(kEveryTen), {});
    map.setDelegate(generator.get());
    const auto pins = generator->annotationsForCurrentRoute();
    map.addAnnotation(pins.at(0));
    platform::map::MapAnnotationView *startView = map.viewForAnnotation(pins.at(0));
    ASSERT_NE(startView, nullptr);
    EXPECT_EQ(startView->reuseIdentifier(), QStringLiteral("RoutePoint"));
    EXPECT_EQ(startView->size(), QSize(16, 16));

    // The first pin is removed before the second is added, which frees its view for reuse; with
    // both on the map, two views would be needed.
    map.removeAnnotation(pins.at(0));
    map.addAnnotation(pins.at(1));
    EXPECT_EQ(map.viewForAnnotation(pins.at(1)), startView) << "dequeued";
    // The same view grows from 16 to 18, so a reused view must be given its new picture and not
    // keep the old one.
    EXPECT_EQ(startView->size(), QSize(18, 18)) << "with the end pin's picture";
    // The map was given a plain pointer, and the generator, declared later, is destroyed before
    // the map, so the link is cut first.
    map.setDelegate(nullptr);
}

} // namespace
