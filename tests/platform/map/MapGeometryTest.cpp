/*
 * Checks the map's arithmetic without a view: projecting coordinates to map points and back,
 * joining and bounding rectangles, and choosing a scale bar length. Polylines build on the first
 * two, since their points are projected coordinates and their bounds are the rectangle around
 * those points. The scale bar cases run as a table through one parameterised test.
 */
#include "platform/map/MapGeometry.h"
#include "platform/map/MapOverlay.h"
#include "platform/map/MapScaleBar.h"

#include <gtest/gtest.h>

using namespace platform::map;

namespace {

TEST(MapGeometryTest, ProjectsOntoTheWorldSquareAndBack)
{
    EXPECT_EQ(mapPointForCoordinate({0, 0}), (MapPoint{kMapSizeWorld / 2, kMapSizeWorld / 2}));
    EXPECT_NEAR(mapPointForCoordinate({kMaxMercatorLatitude, -180}).y, 0.0, 1e-3);
    // Mercator runs to infinity at the poles, so latitudes beyond the limit are clamped; -89.9
    // lands on the bottom edge.
    EXPECT_NEAR(mapPointForCoordinate({-89.9, 180}).y, kMapSizeWorld, 1e-3) << "clamped to the square";
    EXPECT_EQ(mapPointForCoordinate({0, 180}).x, kMapSizeWorld);

    const Coordinate2D amsterdam{52.3601141, 4.8760011};
    const Coordinate2D back = coordinateForMapPoint(mapPointForCoordinate(amsterdam));
    EXPECT_NEAR(back.latitude, amsterdam.latitude, 1e-9);
    EXPECT_NEAR(back.longitude, amsterdam.longitude, 1e-9);
    // North is up: a point further north has a smaller y.
    EXPECT_LT(mapPointForCoordinate({52.37, 4.87}).y, mapPointForCoordinate({52.36, 4.87}).y);
    // About 7 map points a metre at the equator, twice that at 60 degrees.
    EXPECT_NEAR(mapPointsPerMeterAtLatitude(0), 6.698, 1e-3);
    // Mercator stretches lengths by 1 / cos(latitude), and the cosine of 60 degrees is 0.5, hence
    // the factor 2.
    EXPECT_NEAR(mapPointsPerMeterAtLatitude(60), 2 * mapPointsPerMeterAtLatitude(0), 1e-9);
}

TEST(MapGeometryTest, NullRectangleIsWhatNothingBoundsAndUnionsAway)
{
    EXPECT_TRUE(MapRect::null().isNull());
    EXPECT_TRUE(boundingMapRect({}).isNull());
    // Null is the neutral value of a union, so bounds can start from it without pulling in the
    // origin.
    EXPECT_TRUE(mapRectUnion(MapRect::null(), MapRect::null()).isNull());
    const MapRect a = MapRect::make(10, 20, 30, 40);
    EXPECT_EQ(mapRectUnion(a, MapRect::null()), a);
    EXPECT_EQ(mapRectUnion(MapRect::null(), a), a);
    // x runs from -5 to max(40, 5) = 40, so the width is 45; y runs from 20 to max(60, 150) = 150,
    // so the height is 130.
    EXPECT_EQ(mapRectUnion(a, MapRect::make(-5, 50, 10, 100)), MapRect::make(-5, 20, 45, 130));
    EXPECT_FALSE(MapRect::null().contains({0, 0}));

    const MapRect single = boundingMapRect({{7, 9}});
    EXPECT_FALSE(single.isNull()) << "one point bounds a rectangle without size";
    EXPECT_EQ(single, MapRect::make(7, 9, 0, 0));
    EXPECT_EQ(boundingMapRect({{7, 9}, {3, 12}, {5, 1}}), MapRect::make(3, 1, 4, 11));
}

TEST(MapGeometryTest, PolylineProjectsItsCoordinatesOnceAndBoundsThem)
{
    const MapPolyline line({{52.36, 4.87}, {52.37, 4.88}, {52.365, 4.86}});
    ASSERT_EQ(line.pointCount(), 3);
    EXPECT_EQ(line.points().at(1), mapPointForCoordinate({52.37, 4.88}));
    EXPECT_EQ(line.boundingMapRect(), boundingMapRect(line.points()));
    EXPECT_TRUE(line.title().isEmpty());
    EXPECT_TRUE(MapPolyline({}).boundingMapRect().isNull());
}

struct ScaleCase
{
    const char *name;
    double metresPerPoint;
    bool metric;
    const char *label;
    // Bar length on screen: the distance divided by metres per point, so 5 km at 50 m per point
    // gives 100.
    double points;
};

class ScaleBarTest : public testing::TestWithParam<ScaleCase>
{
};

// The longest round distance that fits 120 points.
TEST_P(ScaleBarTest, ChoosesTheLongestRoundDistanceThatFits)
{
    const ScaleCase &c = GetParam();
    // With 120 points at 10 m each there is room for 1200 m, about 0.75 mi. Metric takes 1 km, 100
    // points; otherwise 0.5 mi, 804.672 m, gives 80.4672 points.
    const ScaleBarLength length = scaleBarLength(c.metresPerPoint, 120, c.metric);
    EXPECT_EQ(length.label.toStdString(), c.label);
    EXPECT_NEAR(length.points, c.points, 1e-6);
    EXPECT_LE(length.points, 120.0);
}

INSTANTIATE_TEST_SUITE_P(
    Units, ScaleBarTest,
    testing::Values(ScaleCase{"Metres", 1.0, true, "100 m", 100},
                    ScaleCase{"TwoHundredMetres", 2.0, true, "200 m", 100},
                    ScaleCase{"Kilometres", 10.0, true, "1 km", 100},
                    ScaleCase{"FiveKilometres", 50.0, true, "5 km", 100},
                    ScaleCase{"Feet", 1.0, false, "200 ft", 200 * 0.3048},
                    ScaleCase{"Miles", 10.0, false, "0.5 mi", 0.5 * 1609.344 / 10}),
    [](const testing::TestParamInfo<ScaleCase> &info) { return std::string(info.param.name); });

TEST(ScaleBarLengthTest, NoScaleWithoutAMeasure)
{
    EXPECT_EQ(scaleBarLength(0, 120, true).points, 0.0);
    EXPECT_EQ(scaleBarLength(1, 0, true).points, 0.0);
}

} // namespace
