/*
 * Checks how a route record turns its raw bytes into points, a has-data flag and a distance, and
 * checks the ellipsoid distance function on its own. The parameterised cases feed JSON straight
 * into a record that is in no store. A later test swaps the route decoder, which is set on the
 * class and not on one record, so it has to put the default back before it ends. The last test
 * opens a store in a temporary directory, because the unique id contains the store's identifier.
 */
#include "app/services/history/CoreDataDBProvider.h"
#include "platform/location/Location.h"
#include "app/services/history/GpsRouteDataRecord.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace {

struct RouteCase
{
    const char *name;
    QByteArray json;
    // False means locationArray() gives no value at all; an empty point list still decodes and
    // gives a list of size 0.
    bool decodes;
    int points;
    double metres;
};

class RouteDistance : public ::testing::TestWithParam<RouteCase>
{
};

TEST_P(RouteDistance, CountsOnlyPairsEndingInAGoodFix)
{
    auto route = std::make_shared<GpsRouteDataRecord>();
    // A record not in any store still answers from its bytes.
    route->setGpsRouteData(GetParam().json);
    const auto points = route->locationArray();
    EXPECT_EQ(points.has_value(), GetParam().decodes);
    EXPECT_EQ(points ? points->size() : 0, GetParam().points);
    EXPECT_EQ(route->hasData(), GetParam().points > 0);
    EXPECT_NEAR(route->distance(), GetParam().metres, 0.01);
}

// One degree of longitude on the equator is 111319.49 m on WGS-84.
constexpr double kEquatorDegree = 111319.491;

// A pair counts by the status of its later point: 2 and 3 add its length, 0 and 1 add nothing. In
// MixedStatuses the pair from 0 to 1 ends in status 0 and is dropped, the pair from 1 to 2 ends in
// status 2, so the total is one degree and not two.
INSTANTIATE_TEST_SUITE_P(
    Routes, RouteDistance,
    ::testing::Values(
        RouteCase{"NotJson", "not json", false, 0, 0},
        RouteCase{"NoPointList", R"({"gpsName":"x"})", false, 0, 0},
        RouteCase{"PointNotAnObject", R"({"gpsData":[1]})", false, 0, 0},
        RouteCase{"Empty", R"({"gpsData":[]})", true, 0, 0},
        RouteCase{"OnePoint", R"({"gpsData":[{"latitude":0,"longitude":0,"gpsStatus":2}]})", true, 1, 0},
        RouteCase{"LaterPointGood", R"({"gpsData":[{"latitude":0,"longitude":0,"gpsStatus":0},
                                                   {"latitude":0,"longitude":1,"gpsStatus":2}]})", true, 2, kEquatorDegree},
        RouteCase{"LaterPointStatus3", R"({"gpsData":[{"latitude":0,"longitude":0},
                                                      {"latitude":0,"longitude":1,"gpsStatus":3}]})", true, 2, kEquatorDegree},
        RouteCase{"LaterPointWeak", R"({"gpsData":[{"latitude":0,"longitude":0,"gpsStatus":2},
                                                   {"latitude":0,"longitude":1,"gpsStatus":1}]})", true, 2, 0},
        RouteCase{"MixedStatuses", R"({"gpsData":[{"latitude":0,"longitude":0,"gpsStatus":2},
                                                  {"latitude":0,"longitude":1,"gpsStatus":0},
                                                  {"latitude":0,"longitude":2,"gpsStatus":2,"timeStamp":5.5,"speed":null}]})",
                  true, 3, kEquatorDegree}),
    [](const ::testing::TestParamInfo<RouteCase> &info) { return std::string(info.param.name); });

TEST(GeodesicDistance, MatchesTheEllipsoid)
{
    EXPECT_NEAR(platform::geodesicDistance(0, 0, 1, 0), 110574.389, 0.01);   // one degree along the meridian
    EXPECT_NEAR(platform::geodesicDistance(0, 0, 0, 1), kEquatorDegree, 0.01);
    EXPECT_NEAR(platform::geodesicDistance(52.5, 13.4, 52.5, 13.4), 0, 1e-9);
    // Nearly antipodal: falls back to the sphere rather than failing.
    EXPECT_NEAR(platform::geodesicDistance(0, 0, 0.5, 179.7), 19980000, 60000);
}

TEST(GpsRouteDataRecord, AnInstalledDecoderReplacesTheDefault)
{
    GpsRouteDataRecord::setRouteDecoder([](const QByteArray &) {
        return QList<GpsRoutePoint>{GpsRoutePoint{0, 0, 2, {}}, GpsRoutePoint{1, 0, 2, {}}};
    });
    auto route = std::make_shared<GpsRouteDataRecord>();
    route->setGpsRouteData("anything");
    EXPECT_TRUE(route->hasData());
    EXPECT_NEAR(route->distance(), 110574.389, 0.01);
    // An empty function restores the default decoder. The same record then reads "anything" as no
    // data, so the earlier result was not kept. Without this line the fake points would reach
    // later tests.
    GpsRouteDataRecord::setRouteDecoder({});
    EXPECT_FALSE(route->hasData());
}

TEST(GpsRouteDataRecord, UniqueIdIsTheStoredObjectsUri)
{
    QTemporaryDir dir;
    CoreDataDBProvider provider(dir.path());
    ASSERT_FALSE(provider.setupDB());
    auto route = std::dynamic_pointer_cast<GpsRouteDataRecord>(
        provider.createObjectWithEntityNameAndSave(QStringLiteral("GpsRouteDataRecord")));
    ASSERT_FALSE(provider.saveContext());
    EXPECT_EQ(route->uniqueID(), QStringLiteral("x-kova-store://%1/GpsRouteDataRecord/p1")
                                     .arg(provider.context()->storeIdentifier()));
}

} // namespace
