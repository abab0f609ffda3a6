/*
 * Draws whole routes in a real map view and checks the grabbed pixels. The fixture makes a
 * generator the map's delegate, fits the map to the route and adds its lines and pins. The tests
 * then ask the same map where a route point lies and look at the colour there. One route is a
 * synthetic minute with a pause; the other is the packaged replay route, whose picture is also
 * saved to disk.
 */
#include "tests/app/screenkit/route/RouteTestSupport.h"
#include "tests/support/ColorNear.h"
#include "tests/support/TempHome.h"

#include "app/services/coaching/TrainerManager.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/map/MapView.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace route_test;
using platform::map::MapView;

namespace {

// A route map as the screens set one up: the generator draws, the map is
// fitted to the route with a sixth of its size free at each side.
class RouteMapDrawingTest : public testing::Test
{
protected:
    void SetUp() override { kova::test::resetAppData(); }
    // The map refers to the generator by plain pointer, so it is detached before the members are
    // destroyed.
    void TearDown() override { map.setDelegate(nullptr); }

    // The map is resized first because the padding is computed from its size. The delegate is in
    // place before lines and pins are added, since it supplies their renderers and views.
    void show(const std::shared_ptr<GPSRouteGenerator> &route, QSize size)
    {
        generator = route;
        map.resize(size);
        map.setDelegate(generator.get());
        map.setVisibleMapRect(generator->boundRectForCurrentRoute(), padding(), false);
        for (const auto &polyline : generator->polylinesForCurrentRoute())
            map.addOverlay(polyline);
        for (const auto &pin : generator->annotationsForCurrentRoute())
            map.addAnnotation(pin);
    }
    // A map of 320 by 240 keeps about 53.3 free at the left and right and 40 at the top and
    // bottom.
    platform::ui::EdgeInsets padding() const
    {
        return {map.height() / 6.0, map.width() / 6.0, map.height() / 6.0, map.width() / 6.0};
    }
    QPointF at(const GpsPointEntity &point) const
    {
        return map.convertCoordinateToPoint({point.latitude.value(), point.longitude.value()});
    }
    QColor header() const { return TrainerManager::sharedManager().currentTrainer()->navHeaderBackgroundColor(); }

    // Declared first, so it is in force before the map is constructed and until after the map is
    // destroyed.
    platform::ScopedManualClock clock;
    std::shared_ptr<GPSRouteGenerator> generator;
    MapView map;
};

TEST_F(RouteMapDrawingTest, DrawsSolidLinesDottedPausesAndPinsInsideThePaddedFrame)
{
    // A minute heading north-east, paused from second 20 to 40.
    QList<double> seconds;
    // One point for every second from 0, so an index into the points is also the workout second.
    for (int s = 0; s <= 60; ++s)
        seconds.append(s);
    const auto points = pointsAt(seconds);
    // The events fall between fixes, so the points 21 to 39 are dotted while 20 and 40 belong to
    // the solid lines.
    show(GPSRouteGenerator::initWithPoints(points, {pauseAt(20.5), resumeAt(39.5)}), QSize(320, 240));
    const QImage image = map.grab().toImage();

    const QRectF padded = platform::ui::insetRect(QRectF(0, 0, 320, 240), padding());
    for (const auto &point : points)
        EXPECT_TRUE(padded.adjusted(-0.01, -0.01, 0.01, 0.01).contains(at(*point))) << "fitted inside the padding";

    for (int s : {5, 10, 15, 45, 50})
        EXPECT_TRUE(kova::test::colorNear(pixelAt(image, at(*points.at(s))), header(), 8)) << "solid line at " << s;

    // Dots 10 points apart along the paused stretch, background between.
    const QPointF from = at(*points.at(21));
    const QPointF to = at(*points.at(39));
    // A vector one point long in the direction of the route: ten steps lead from one dot to the
    // next, and five more reach the middle of the gap.
    const QPointF step = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    int dots = 0;
    for (int i = 0; 10.0 * i < std::hypot(to.x() - from.x(), to.y() - from.y()); ++i) {
        dots += kova::test::colorNear(pixelAt(image, from + step * (10.0 * i)), header(), 40) ? 1 : 0;
        EXPECT_TRUE(kova::test::colorNear(pixelAt(image, from + step * (10.0 * i + 5)), map.backgroundColor(), 8))
            << "gap after dot " << i;
    }
    EXPECT_GE(dots, 3);

    // Pins: the trainer-coloured icon on a white disc at both ends.
    for (const auto &[end, size] : {std::pair{points.first(), 16.0}, std::pair{points.last(), 18.0}}) {
        const QPointF centre = at(*end);
        EXPECT_TRUE(kova::test::colorNear(pixelAt(image, centre), header(), 20)) << "icon";
        // The sample lies 1.8 inside the disc's left edge: 6.2 from the centre for the start pin,
        // beyond the icon's half width of 5, and 7.2 for the end pin, beyond 6.
        const QPointF disc = centre + QPointF(-(size / 2 - 1.8), 0);
        EXPECT_TRUE(kova::test::colorNear(pixelAt(image, disc), QColor(255, 255, 255), 20)) << "disc of the pin";
    }
}

TEST_F(RouteMapDrawingTest, ScreenshotOfTheReplayRouteWithAPause)
{
    const auto route = replayRoute(900, 1100);
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(route->points().size(), 2160);
    map.setShowsScale(true);
    show(route, QSize(320, 320));
    const QImage image = map.grab().toImage();
    const QString path = QStringLiteral(KOVA_WORKOUT_SCREENSHOT_DIR "/route-map.png");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(image.save(path)) << qPrintable(path);

    EXPECT_EQ(generator->polylinesForCurrentRoute().size(), 3) << "two solid stretches and the pause";
    const QRectF padded = platform::ui::insetRect(QRectF(0, 0, 320, 320), padding());
    const auto &points = route->points();
    int onLine = 0;
    // The indices tried are 100, 400, 700, 1000, 1300, 1600 and 1900. With one fix a second, 1000
    // falls in the pause and is skipped, as it may lie between two dots.
    for (qsizetype i = 100; i < points.size(); i += 300) {
        if (i > 900 && i < 1100)
            continue;
        EXPECT_TRUE(padded.adjusted(-0.01, -0.01, 0.01, 0.01).contains(at(*points.at(i))));
        onLine += kova::test::colorNear(pixelAt(image, at(*points.at(i))), header(), 8) ? 1 : 0;
    }
    // Six points are sampled, so one of them may show something other than the line's colour.
    EXPECT_GE(onLine, 5);
}

} // namespace
