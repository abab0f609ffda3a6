/*
 * Checks the JSON document that stores a GPS route: which keys are written, how absent, null and
 * wrongly typed values are read, and whether numbers survive exactly. Fixes become point entities,
 * a document entity turns them into JSON, and JsonHelper reads that JSON back into entities that
 * can again give fixes. The general JSON parser serves as a second opinion on the written text.
 * The last test crosses over to the log store's decoder and the legacy migration's writer, which
 * have to agree on the same format.
 */
#include "app/services/history/GpsDataEntity.h"
#include "app/services/coaching/LocationExtension.h"
#include "app/services/coaching/JsonHelper.h"
#include "app/services/history/GpsRoutePoint.h"
#include "app/services/history/LegacyRouteDocument.h"
#include "platform/codec/Json.h"

#include <gtest/gtest.h>

namespace {

platform::Location recordedFix()
{
    platform::Location fix;
    fix.latitude = 52.3601035;
    fix.longitude = 4.8760106;
    fix.altitude = 3.5;
    fix.horizontalAccuracy = 8;
    fix.verticalAccuracy = 12;
    fix.course = 271.5;
    fix.speed = 2.75;
    fix.timestamp = 1'700'000'123.456;
    // The exercise type is attached through LocationExtension instead of being assigned as a field
    // like the others.
    LocationExtension::setExerciseType(fix, 2);
    return fix;
}

// Text that does not parse gives an empty map, so a bad document fails the comparison that follows
// instead of stopping the test.
QVariantMap parsed(const QByteArray &json)
{
    return platform::Json::parse(json).value_or(QVariant()).toMap();
}

TEST(RouteDocumentTest, ARecordedPointWritesTheExactKeysAndReadsBackToTheSameFix)
{
    const platform::Location fix = recordedFix();
    auto point = GpsPointEntity::initWithLocation(fix);
    EXPECT_EQ(point->exerciseType, -100); // stamped by the run engine afterwards
    // initWithLocation() does not take over the type attached to the fix, so it is copied by hand
    // before writing.
    point->exerciseType = LocationExtension::exerciseType(fix).toLongLong();

    GpsDataEntity document;
    document.gpsData.append(point);
    const std::optional<QByteArray> json = document.toJSONData();
    ASSERT_TRUE(json);

    const QVariantMap object = parsed(*json);
    EXPECT_EQ(object.keys(), QStringList{QStringLiteral("gpsData")}); // a recorded route has no name
    const QVariantMap written = object.value(QStringLiteral("gpsData")).toList().value(0).toMap();
    // The whole map is compared, so an extra key fails as much as a missing one. The gpsStatus of
    // 0 is written even though nothing in this test sets it.
    const QVariantMap expected{
        {QStringLiteral("timeStamp"), 1'700'000'123.456}, {QStringLiteral("latitude"), 52.3601035},
        {QStringLiteral("longitude"), 4.8760106},         {QStringLiteral("gpsStatus"), qint64(0)},
        {QStringLiteral("speed"), 2.75},                  {QStringLiteral("horizontalAccuracy"), qint64(8)},
        {QStringLiteral("verticalAccuracy"), qint64(12)}, {QStringLiteral("course"), 271.5},
        {QStringLiteral("altitude"), 3.5},                {QStringLiteral("exerciseType"), qint64(2)},
    };
    EXPECT_EQ(written, expected); // no "timeOffset": only replay files carry it

    const auto read = JsonHelper::createGpsDataEntityByJsonData(*json);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->gpsData.size(), 1);
    const platform::Location back = read->gpsData.at(0)->pointToLocation();
    EXPECT_EQ(back.latitude, fix.latitude);
    EXPECT_EQ(back.longitude, fix.longitude);
    EXPECT_EQ(back.timestamp, fix.timestamp);
    EXPECT_EQ(back.course, fix.course);
    // The way back to a fix drops the exercise type; it stays available only on the point entity.
    EXPECT_FALSE(LocationExtension::exerciseType(back).isValid());
}

TEST(RouteDocumentTest, AbsentAndNullFieldsReadAsNoValueAndCountAsZeroInAFix)
{
    // Covers both kinds of absence: speed is null and longitude is missing. Either one leaves the
    // optional empty, and pointToLocation() then puts 0 into the fix.
    const auto read = JsonHelper::createGpsDataEntityByJsonData(
        R"({"gpsName":"","gpsData":[{"latitude":1.5,"speed":null,"timeOffset":3,"gpsStatus":4}]})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->gpsName, QString());
    const GpsPointEntity &point = *read->gpsData.at(0);
    EXPECT_FALSE(point.speed);
    EXPECT_FALSE(point.longitude);
    EXPECT_EQ(point.timeOffset, 3.0);
    EXPECT_EQ(point.gpsStatus, 4u);
    const platform::Location fix = point.pointToLocation();
    EXPECT_EQ(fix.speed, 0);
    EXPECT_EQ(fix.timestamp, 0);

    // Written back, the null stays out.
    const QVariantMap again = parsed(read->toJSONData().value()).value(QStringLiteral("gpsData")).toList().value(0).toMap();
    // QVariantMap sorts its keys, so the expected list is alphabetical and not in the order of the
    // input.
    EXPECT_EQ(again.keys(), (QStringList{QStringLiteral("gpsStatus"), QStringLiteral("latitude"), QStringLiteral("timeOffset")}));
}

TEST(RouteDocumentTest, UnreadableDocumentsGiveNoDocument)
{
    // These fail at different depths: no JSON at all, a top level that is not an object, a missing
    // or wrongly typed point list, a point that is not an object, and a field of the wrong type.
    // One bad point rejects the whole document.
    for (const char *bytes : {"", "not json", "[]", R"({"gpsName":"x"})", R"({"gpsData":{}})", R"({"gpsData":[1]})",
                              R"({"gpsData":[{"latitude":"52"}]})"}) {
        EXPECT_EQ(JsonHelper::createGpsDataEntityByJsonData(bytes), nullptr) << bytes;
    }
    // A wrongly typed name is tolerated, unlike a wrongly typed coordinate: it reads as no name.
    // An empty point list is also a valid document.
    const auto empty = JsonHelper::createGpsDataEntityByJsonData(R"({"gpsName":5,"gpsData":[]})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->gpsData.isEmpty());
    EXPECT_FALSE(empty->gpsName); // as the log store reads it: a point list with no name
}

// The document must read back, value for value, as the general JSON writer's
// text of the same fields does.
TEST(RouteDocumentTest, EveryValueReadsBackExactlyAsTheGeneralWriterWouldHaveIt)
{
    GpsDataEntity document;
    // Quotes, a backslash and control characters need escaping in JSON, and the two non-ASCII
    // characters check the encoding.
    document.gpsName = QStringLiteral("Park \"loop\" \\ 2\n\u00E9\u2014\t");
    auto awkward = std::make_shared<GpsPointEntity>();
    // The sum is 0.30000000000000004 as a double, not 0.3, so a writer that rounds to fewer than
    // 17 significant digits would change it.
    awkward->timeOffset = 0.1 + 0.2;
    awkward->timeStamp = 1'700'000'000.0;
    awkward->gpsStatus = 4;
    awkward->latitude = -33.868820000000001;
    awkward->longitude = 151.20929;
    awkward->speed = -1;
    awkward->course = 1e-7;
    awkward->altitude = 1e21;
    // The smallest positive double, which a writer with a fixed number of decimals would turn into
    // 0.
    awkward->horizontalAccuracy = 5e-324;
    // This is 2^53 + 1, which a double cannot hold; the literal itself already rounds to
    // 9007199254740992, and that value has to come back.
    awkward->verticalAccuracy = 9007199254740993.0;
    awkward->exerciseType = -100;
    document.gpsData.append(awkward);
    // An empty point must still take its place in the list, so that the points after it keep their
    // index.
    document.gpsData.append(std::make_shared<GpsPointEntity>()); // no fields at all
    document.gpsData.append(GpsPointEntity::initWithLocation(recordedFix()));

    QVariantList points;
    for (const auto &point : document.gpsData)
        points.append(point->toJSONObject());
    // Both texts go through the same parser and are compared as values, so differences in spacing,
    // key order or number spelling do not count.
    const QVariantMap general = parsed(
        platform::Json::serialize(QVariantMap{{QStringLiteral("gpsName"), *document.gpsName},
                                              {QStringLiteral("gpsData"), points}})
            .value());

    const std::optional<QByteArray> json = document.toJSONData();
    ASSERT_TRUE(json);
    EXPECT_EQ(parsed(*json), general);
    const auto read = JsonHelper::createGpsDataEntityByJsonData(*json);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->gpsName, document.gpsName);
    ASSERT_EQ(read->gpsData.size(), 3);
    const GpsPointEntity &back = *read->gpsData.at(0);
    EXPECT_EQ(back.timeOffset, awkward->timeOffset);
    EXPECT_EQ(back.latitude, awkward->latitude);
    EXPECT_EQ(back.course, awkward->course);
    EXPECT_EQ(back.altitude, awkward->altitude);
    EXPECT_EQ(back.horizontalAccuracy, awkward->horizontalAccuracy);
    EXPECT_EQ(back.verticalAccuracy, awkward->verticalAccuracy);
    EXPECT_EQ(back.exerciseType, -100);
    EXPECT_EQ(read->gpsData.at(1)->toJSONObject(), QVariantMap{});
}

TEST(RouteDocumentTest, ADocumentThatCannotBeWrittenIsNotReportedAsWritten)
{
    GpsDataEntity document;
    auto point = std::make_shared<GpsPointEntity>();
    // JSON has no way to write NaN, so toJSONData() gives no bytes at all instead of a document
    // with the field left out or altered.
    point->speed = std::numeric_limits<double>::quiet_NaN();
    document.gpsData.append(point);
    EXPECT_FALSE(document.toJSONData());
}

// The log store reads what the recorder writes, and the recorder reads what
// the migration of legacy routes writes.
TEST(RouteDocumentTest, TheLogStoreAndTheLegacyMigrationAgreeOnTheDocument)
{
    GpsDataEntity document;
    document.gpsData.append(GpsPointEntity::initWithLocation(recordedFix()));
    // A different reader from JsonHelper: it gives the latitude as a member and the other values
    // by key in a field map.
    const auto stored = decodeRouteDocument(document.toJSONData().value());
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1);
    EXPECT_EQ(stored->at(0).latitude, 52.3601035);
    EXPECT_EQ(stored->at(0).fields.value(QStringLiteral("course")).toDouble(), 271.5);

    // Goes the other way, from the migration's writer to the recorder's reader. The half second in
    // the timestamp checks that fractions are kept.
    LegacyRoutePoint legacy;
    legacy.location = RouteLocation::fromCoordinate(52.1, 5.1);
    legacy.location.timestamp = 1'600'000'000.5;
    legacy.exerciseType = 3;
    const auto migrated = JsonHelper::createGpsDataEntityByJsonData(legacyRouteDocumentJson(QString(), {legacy}));
    ASSERT_TRUE(migrated);
    EXPECT_EQ(migrated->gpsName, QString());
    const GpsPointEntity &point = *migrated->gpsData.at(0);
    EXPECT_EQ(point.exerciseType, 3);
    // The legacy point is given no status here and reads back as 0, while timeOffset stays absent
    // altogether.
    EXPECT_EQ(point.gpsStatus, 0u);
    EXPECT_EQ(point.timeStamp, 1'600'000'000.5);
    EXPECT_FALSE(point.timeOffset);
}

} // namespace
