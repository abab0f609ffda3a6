/*
 * Checks the map view by what it computes and what it paints: fitted rectangles, animation,
 * overlays, annotation views, tiles, the position dot and the scale bar. Painting tests set up
 * content and a visible rectangle, render the view into an image and compare pixel colours at
 * positions converted from coordinates. Overlays and annotations get their look from the delegate,
 * which supplies a renderer or a view. Animations follow a manual clock, so they move when a test
 * advances it. The dash cutting is tested apart from the view, on plain polygons.
 */
#include "platform/dispatch/ManualClock.h"
#include "platform/map/MapView.h"
#include "platform/map/MapPinAnnotationView.h"
#include "platform/views/Image.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::map;
using platform::ui::EdgeInsets;

namespace {

const QColor kRed(220, 30, 30);
const QColor kBlue(0, 122, 255);

// Compares the three channels one by one and ignores alpha. The tolerance absorbs the blending
// that antialiasing causes at edges.
bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Red solid lines; titled lines red dots 10 points apart; pins from a reuse
// queue, counting the views it had to make.
class RouteDelegate : public MapViewDelegate
{
public:
    std::shared_ptr<MapOverlayRenderer> rendererForOverlay(MapView *, const std::shared_ptr<MapOverlay> &overlay) override
    {
        auto polyline = std::dynamic_pointer_cast<MapPolyline>(overlay);
        if (!polyline)
            return nullptr;
        auto renderer = std::make_shared<MapPolylineRenderer>(polyline);
        renderer->setStrokeColor(kRed);
        renderer->setLineWidth(3);
        if (!polyline->title().isEmpty()) {
            // A dash of length 0 has no body, so the round cap alone is painted: a dot as wide as
            // the line, 3 points, every 10 points.
            renderer->setLineDashPattern({0, 10});
            renderer->setLineCap(Qt::RoundCap);
        }
        return renderer;
    }
    MapAnnotationView *viewForAnnotation(MapView *map, const std::shared_ptr<MapAnnotation> &) override
    {
        // The queue is asked first, and a new view is made when it has none to give. The
        // identifier must match the one given to the constructor below, or removed views would not
        // be found again.
        MapAnnotationView *view = map->dequeueReusableAnnotationViewWithIdentifier(QStringLiteral("Pin"));
        if (!view) {
            // Created without a parent; the map takes it as a child, and so as its own to delete,
            // after it is returned.
            view = new MapAnnotationView(QStringLiteral("Pin"));
            QImage square(20, 20, QImage::Format_ARGB32_Premultiplied);
            square.fill(kBlue);
            view->setImage(platform::ui::Image(square, 2.0));
            ++made;
        }
        return view;
    }
    int made = 0;
};

class Pin : public MapAnnotation
{
public:
    explicit Pin(Coordinate2D at) : m_at(at) {}
    Coordinate2D coordinate() const override { return m_at; }

private:
    Coordinate2D m_at;
};

class MapViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Expected positions elsewhere rest on this size: the centre is (150, 100) and the aspect
        // 1.5.
        map.resize(300, 200);
        map.setDelegate(&delegate);
    }
    // The map is given a plain pointer to the delegate, so it is cleared before the fixture is
    // taken down.
    void TearDown() override { map.setDelegate(nullptr); }

    QImage render()
    {
        QImage image(map.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        map.render(&image);
        return image;
    }
    QColor pixel(const QImage &image, QPointF at) { return image.pixelColor(int(std::floor(at.x())), int(std::floor(at.y()))); }

    // A stretch of road running east, about 700 m long.
    static QList<Coordinate2D> road(double latitude = 52.36)
    {
        QList<Coordinate2D> coordinates;
        for (int i = 0; i <= 10; ++i)
            coordinates.append({latitude, 4.87 + i * 0.001});
        return coordinates;
    }

    // First member, so the manual clock is in place before the map is built and is removed after
    // it is gone. The delegate, too, outlives the map.
    platform::ScopedManualClock clock;
    RouteDelegate delegate;
    MapView map;
};

QRectF viewRect(const MapViewport &viewport, const MapRect &rect)
{
    return QRectF(viewport.toView(rect.origin), viewport.toView({rect.maxX(), rect.maxY()}));
}

TEST_F(MapViewTest, FitsARectangleCentredInsideItsEdgePadding)
{
    const MapRect route = MapPolyline({{52.36, 4.87}, {52.37, 4.90}}).boundingMapRect();
    const EdgeInsets padding{20, 50, 20, 50};
    map.setVisibleMapRect(route, padding, false);

    const MapViewport viewport = map.viewport();
    // The visible rectangle includes the padding, so it has the view's shape of 1.5 whatever the
    // shape of the route.
    EXPECT_NEAR(map.visibleMapRect().size.width / map.visibleMapRect().size.height, 300.0 / 200.0, 1e-9)
        << "the view's aspect";
    const QRectF shown = viewRect(viewport, route);
    const QRectF padded = platform::ui::insetRect(QRectF(0, 0, 300, 200), padding);
    EXPECT_TRUE(padded.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(shown)) << "route inside the padded area";
    EXPECT_NEAR(shown.center().x(), padded.center().x(), 1e-6);
    EXPECT_NEAR(shown.center().y(), padded.center().y(), 1e-6);
    // One scale serves both directions, so one side touches the padded area while the other may
    // have room to spare. If neither touched, the route could be larger.
    EXPECT_TRUE(std::abs(shown.width() - padded.width()) < 1e-6 || std::abs(shown.height() - padded.height()) < 1e-6)
        << "as large as fits";
}

TEST_F(MapViewTest, ARectangleWithoutSizeShowsTheMinimumSpanAndNullChangesNothing)
{
    const MapRect before = map.visibleMapRect();
    map.setVisibleMapRect(MapRect::null(), EdgeInsets::uniform(10), false);
    EXPECT_EQ(map.visibleMapRect(), before);

    const Coordinate2D place{52.36, 4.87};
    // Bounds of one point have width and height 0. Fitting them directly would divide by zero and
    // give an infinite scale, which is why the minimum span applies and a finite width is asserted
    // below.
    map.setVisibleMapRect(boundingMapRect({mapPointForCoordinate(place)}), EdgeInsets{}, false);
    const MapRect visible = map.visibleMapRect();
    ASSERT_TRUE(std::isfinite(visible.size.width));
    EXPECT_NEAR(visible.size.height / mapPointsPerMeterAtLatitude(place.latitude), MapView::kMinimumFittedMetres, 1e-6)
        << "the shorter side spans the minimum";
    EXPECT_NEAR(map.convertCoordinateToPoint(place).x(), 150, 1e-6);
    EXPECT_NEAR(map.convertCoordinateToPoint(place).y(), 100, 1e-6);
}

TEST_F(MapViewTest, AnimatesToTheNewRectangleOnThePlatformClock)
{
    const MapRect first = MapPolyline(road(52.30)).boundingMapRect();
    const MapRect second = MapPolyline(road(52.36)).boundingMapRect();
    map.setVisibleMapRect(first, EdgeInsets{}, false);
    const MapRect from = map.visibleMapRect();
    map.setVisibleMapRect(second, EdgeInsets::uniform(20), true);
    const MapRect to = map.mapRectThatFits(second, EdgeInsets::uniform(20));
    EXPECT_EQ(map.visibleMapRect(), from) << "nothing moves before the clock does";

    clock.clock.advance(MapView::kAnimationDuration / 2);
    EXPECT_TRUE(map.isAnimating());
    const double midY = map.visibleMapRect().center().y;
    // y shrinks towards the north, and the move goes from 52.30 to 52.36, so halfway the centre's
    // y is below the start's and still above the target's.
    EXPECT_LT(midY, from.center().y);
    EXPECT_GT(midY, to.center().y);

    clock.clock.advance(MapView::kAnimationDuration / 2);
    EXPECT_FALSE(map.isAnimating());
    // The end is compared exactly: the last step has to land on the target itself and not on an
    // interpolated value close to it.
    EXPECT_EQ(map.visibleMapRect(), to);
}

TEST_F(MapViewTest, ARectangleSetBeforeTheViewHasASizeIsFittedOnceItHasOneThenResizingKeepsTheScale)
{
    MapView fresh;
    // With no size there is no scale to compute, so the request has to be kept until the view is
    // resized. It is then applied at once, although animation was asked for.
    fresh.resize(0, 0);
    const MapRect route = MapPolyline(road()).boundingMapRect();
    fresh.setVisibleMapRect(route, EdgeInsets::uniform(30), true);
    fresh.resize(300, 200);
    EXPECT_FALSE(fresh.isAnimating());
    EXPECT_EQ(fresh.visibleMapRect(), fresh.mapRectThatFits(route, EdgeInsets::uniform(30)));

    const double scale = fresh.viewport().scale();
    const MapPoint centre = fresh.visibleMapRect().center();
    // Doubling the height uncovers more map above and below; scale and centre stay, so the earlier
    // route is not fitted again.
    fresh.resize(300, 400);
    EXPECT_DOUBLE_EQ(fresh.viewport().scale(), scale);
    EXPECT_NEAR(fresh.visibleMapRect().center().x, centre.x, 1e-6);
    EXPECT_NEAR(fresh.visibleMapRect().center().y, centre.y, 1e-6);
}

TEST_F(MapViewTest, DrawsSolidLinesAndRoundDotsTenPointsApart)
{
    auto solid = std::make_shared<MapPolyline>(road(52.36));
    auto dotted = std::make_shared<MapPolyline>(road(52.3585));
    dotted->setTitle(QStringLiteral("p"));
    map.addOverlays({solid, dotted});
    map.setVisibleMapRect(mapRectUnion(solid->boundingMapRect(), dotted->boundingMapRect()), EdgeInsets::uniform(20),
                          false);
    const QImage image = render();
    const MapViewport viewport = map.viewport();

    const QPointF a = viewport.toView(solid->points().first());
    const QPointF b = viewport.toView(solid->points().last());
    for (double t : {0.1, 0.33, 0.5, 0.9})
        EXPECT_TRUE(near(pixel(image, a + (b - a) * t), kRed)) << "solid line at " << t;
    // A 3 point line reaches 1.5 points to either side, so 6 points below its middle is
    // background.
    EXPECT_TRUE(near(pixel(image, a + QPointF(0, 6)), map.backgroundColor())) << "3 points wide, not more";

    const QPointF start = viewport.toView(dotted->points().first());
    // The padded width of 260 points holds ten equal stretches, so a vertex comes every 26 points.
    // Eight dots at 0 to 70 therefore also show that the pattern does not restart at a vertex.
    for (int dot = 0; dot < 8; ++dot) {
        EXPECT_TRUE(near(pixel(image, start + QPointF(10 * dot, 0)), kRed, 40)) << "dot " << dot;
        EXPECT_TRUE(near(pixel(image, start + QPointF(10 * dot + 5, 0)), map.backgroundColor())) << "gap " << dot;
    }
    EXPECT_NE(map.rendererForOverlay(dotted), nullptr);
}

TEST_F(MapViewTest, TheDefaultDelegateDrawsNothingButTheBackground)
{
    MapViewDelegate nothing;
    map.setDelegate(&nothing);
    auto line = std::make_shared<MapPolyline>(road());
    auto pin = std::make_shared<Pin>(road().first());
    map.addOverlay(line);
    map.addAnnotation(pin);
    map.setVisibleMapRect(line->boundingMapRect(), EdgeInsets::uniform(20), false);
    const QImage image = render();
    const MapViewport viewport = map.viewport();
    const QPointF middle = (viewport.toView(line->points().first()) + viewport.toView(line->points().last())) / 2;
    EXPECT_TRUE(near(pixel(image, middle), map.backgroundColor()));
    EXPECT_EQ(map.rendererForOverlay(line), nullptr);
    EXPECT_EQ(map.viewForAnnotation(pin), nullptr);
}

TEST_F(MapViewTest, AnnotationViewsSitCentredOnTheirPlaceAndAreReusedByIdentifier)
{
    const QList<Coordinate2D> places = road();
    map.setVisibleMapRect(MapPolyline(places).boundingMapRect(), EdgeInsets::uniform(20), false);
    auto first = std::make_shared<Pin>(places.first());
    map.addAnnotation(first);
    MapAnnotationView *view = map.viewForAnnotation(first);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), &map);
    EXPECT_EQ(view->annotation(), first);
    EXPECT_EQ(view->size(), QSize(10, 10)) << "the image's size in points";
    const QPointF at = map.convertCoordinateToPoint(places.first());
    // QRect::center() rounds down for even sizes: a 10 wide view at 0 gives 4. Adding 0.5 brings
    // it nearer the true centre of 5, and the tolerance of 1 covers placement on whole pixels.
    EXPECT_NEAR(view->geometry().center().x() + 0.5, at.x(), 1.0);
    EXPECT_NEAR(view->geometry().center().y() + 0.5, at.y(), 1.0);

    // Removal hides the view and cuts it from its annotation, but does not delete it: it waits in
    // the queue, so this pointer can still be used below.
    map.removeAnnotation(first);
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(view->annotation(), nullptr);
    auto second = std::make_shared<Pin>(places.last());
    map.addAnnotation(second);
    EXPECT_EQ(map.viewForAnnotation(second), view) << "the queued view comes back";
    EXPECT_EQ(delegate.made, 1);
    EXPECT_FALSE(view->isHidden());

    // Views follow the map when it shows another part of the world.
    map.setVisibleMapRect(MapPolyline(road(52.40)).boundingMapRect(), EdgeInsets{}, false);
    const QPointF moved = map.convertCoordinateToPoint(places.last());
    EXPECT_NEAR(view->geometry().center().y() + 0.5, moved.y(), 1.0);
}

TEST_F(MapViewTest, DrawsThePositionDotAndTheScaleBarOnlyWhenAsked)
{
    const QList<Coordinate2D> places = road();
    map.setVisibleMapRect(MapPolyline(places).boundingMapRect(), EdgeInsets::uniform(20), false);
    map.setUserLocation(places.at(5));
    const QPointF dot = map.convertCoordinateToPoint(places.at(5));
    EXPECT_TRUE(near(pixel(render(), dot), map.backgroundColor())) << "position hidden by default";
    map.setShowsUserLocation(true);
    EXPECT_TRUE(near(pixel(render(), dot), kBlue));

    // A spot at (18, 24), read before and after the switch, so the dark pixel must come from the
    // scale bar.
    const QPointF onBar(8 + 10, 8 + 16);
    EXPECT_TRUE(near(pixel(render(), onBar), map.backgroundColor()));
    map.setShowsScale(true);
    EXPECT_TRUE(near(pixel(render(), onBar), QColor(40, 40, 40), 30));
}

// Paints every tile in one colour and remembers the zoom asked for.
class SolidTiles : public MapTileSource
{
public:
    QImage tileImage(int zoom, int x, int y) override
    {
        lastZoom = zoom;
        ++asked;
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(QColor(40, 160, 60));
        return tile;
    }
    int lastZoom = -1;
    int asked = 0;
};

TEST_F(MapViewTest, TilesOfASourceLieUnderTheOverlays)
{
    auto tiles = std::make_shared<SolidTiles>();
    map.setTileSource(tiles);
    auto line = std::make_shared<MapPolyline>(road());
    map.addOverlay(line);
    map.setVisibleMapRect(line->boundingMapRect(), EdgeInsets::uniform(20), false);
    const QImage image = render();
    EXPECT_TRUE(near(pixel(image, QPointF(5, 190)), QColor(40, 160, 60)));
    const MapViewport viewport = map.viewport();
    EXPECT_TRUE(near(pixel(image, (viewport.toView(line->points().first()) + viewport.toView(line->points().last())) / 2), kRed));
    // Tiles as sharp as the view: one tile point per view point or finer.
    EXPECT_GE(std::pow(2.0, tiles->lastZoom) * 256 / kMapSizeWorld, viewport.scale());
    // Nine tiles of 256 points cap the requests for this 300 by 200 view, so tiles far outside it
    // must not be fetched.
    EXPECT_LE(tiles->asked, 9);
}

struct DashCase
{
    const char *name;
    QPolygonF line;
    // Lengths along the line, drawn and skipped in turn. An expected piece with one point stands
    // for a dot.
    QList<double> pattern;
    QList<QPolygonF> pieces;
};

class DashPiecesTest : public testing::TestWithParam<DashCase>
{
};

TEST_P(DashPiecesTest, CutsTheLineByThePattern)
{
    const DashCase &c = GetParam();
    const QList<QPolygonF> pieces = MapPolylineRenderer::dashPieces(c.line, c.pattern);
    ASSERT_EQ(pieces.size(), c.pieces.size());
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        ASSERT_EQ(pieces.at(i).size(), c.pieces.at(i).size()) << "piece " << i;
        for (qsizetype j = 0; j < pieces.at(i).size(); ++j) {
            EXPECT_NEAR(pieces.at(i).at(j).x(), c.pieces.at(i).at(j).x(), 1e-9) << "piece " << i;
            EXPECT_NEAR(pieces.at(i).at(j).y(), c.pieces.at(i).at(j).y(), 1e-9) << "piece " << i;
        }
    }
}

// Distance is counted along the whole line, across corners. With {0, 10} on legs of 6 and 8, the
// second dot lies 6 along the first leg and 4 down the next, at (6, 4). With {6, 4}, a dash covers
// 4 to the corner and 2 beyond it, the gap ends at (4, 6), and the line's end cuts the next dash
// to 4. A pattern of zeros would never advance, so it yields no pieces.
INSTANTIATE_TEST_SUITE_P(
    Patterns, DashPiecesTest,
    testing::Values(
        DashCase{"DotsTenApart", QPolygonF({{0, 0}, {35, 0}}), {0, 10},
                 {QPolygonF({{0, 0}}), QPolygonF({{10, 0}}), QPolygonF({{20, 0}}), QPolygonF({{30, 0}})}},
        DashCase{"DotsCarryOnRoundACorner", QPolygonF({{0, 0}, {6, 0}, {6, 8}}), {0, 10},
                 {QPolygonF({{0, 0}}), QPolygonF({{6, 4}})}},
        DashCase{"DashesFollowTheCorner", QPolygonF({{0, 0}, {4, 0}, {4, 10}}), {6, 4},
                 {QPolygonF({{0, 0}, {4, 0}, {4, 2}}), QPolygonF({{4, 6}, {4, 10}})}},
        DashCase{"OnePointIsOneDot", QPolygonF({{3, 4}}), {0, 10}, {QPolygonF({{3, 4}})}},
        DashCase{"AllZeroPatternDrawsNothing", QPolygonF({{0, 0}, {10, 0}}), {0, 0}, {}}),
    [](const testing::TestParamInfo<DashCase> &info) { return std::string(info.param.name); });

} // namespace

// A fixed region: its centre in the middle, its span just fitting the
// view, and a red pin standing with its tip on the place over the plain
// background.
TEST_F(MapViewTest, ARegionWithARedPinOnThePlainBackground)
{
    const Coordinate2D place{30.2672, -97.7431};
    // Both spans are 0.05 degrees, so the region reaches 0.025 degrees from the centre each way.
    // Mercator makes it about 1.16 times as tall as wide at this latitude, and the view is wider
    // than tall, so the height decides: 200 points tall, some 173 wide, which leaves the east edge
    // near x = 236.
    map.setRegion(place, 0.05, 0.05);
    const QPointF centre = map.convertCoordinateToPoint(place);
    EXPECT_NEAR(centre.x(), 150, 0.5);
    EXPECT_NEAR(centre.y(), 100, 0.5);
    const QPointF north = map.convertCoordinateToPoint({place.latitude + 0.025, place.longitude});
    const QPointF east = map.convertCoordinateToPoint({place.latitude, place.longitude + 0.025});
    EXPECT_NEAR(north.y(), 0, 0.5) << "the taller side fits the view's height";
    EXPECT_LT(east.x(), 300);

    class PinDelegate : public MapViewDelegate
    {
    public:
        MapAnnotationView *viewForAnnotation(MapView *mapView, const std::shared_ptr<MapAnnotation> &) override
        {
            if (auto *reused = mapView->dequeueReusableAnnotationViewWithIdentifier(QStringLiteral("pin")))
                return reused;
            return new MapPinAnnotationView(QStringLiteral("pin"));
        }
    } pins;
    map.setDelegate(&pins);
    auto pin = std::make_shared<Pin>(place);
    map.addAnnotation(pin);
    auto *view = qobject_cast<MapPinAnnotationView *>(map.viewForAnnotation(pin));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pinTintColor(), MapPinAnnotationView::redPinColor());
    // QRect::bottom() is top + height - 1, the last row inside; adding 1 gives the lower edge,
    // where the tip is. The pin stands above its place instead of being centred on it.
    EXPECT_NEAR(view->geometry().bottom() + 1, centre.y(), 1.0) << "the tip stands on the place";
    EXPECT_NEAR(view->geometry().center().x() + 0.5, centre.x(), 1.0);

    const QImage shot = render();
    const QColor head = pixel(shot, QPointF(centre.x(), view->geometry().top() + 9));
    EXPECT_GT(head.red(), 180);
    EXPECT_LT(head.green(), 90);
    EXPECT_EQ(pixel(shot, QPointF(20, 20)), map.backgroundColor()) << "no tiles: the plain background";
    // pins is a local and is destroyed when the test returns, ahead of TearDown, so the map must
    // stop pointing to it here.
    map.setDelegate(&delegate);
}
