/*
 * Checks how route files are written, recognized and read back. Such a file holds either 16-byte
 * coordinate pairs (version 0) or 32-byte records (version 1), and the reader tells them apart by
 * content alone. The parameterized cases hand bytes straight to that detection; the file tests
 * write a named file under Documents and read it through a UserRouteData or as raw bytes. A test
 * that appends points calls endUpdate() before it reads them back. The last test pins the byte
 * offsets, number conversion and refusals of a single record.
 */
#include "platform/location/Location.h"
#include "app/services/history/UserRouteData.h"
#include "platform/foundation/AppFolders.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Takes fractions and -1 for unknown, so the code under test does the conversion. rawRecord()
// below takes the stored integers: an accuracy of 5 here is 50 there.
RouteLocation fix(double latitude, double longitude, double time, double accuracy, double speed, double course = 90)
{
    RouteLocation location = RouteLocation::fromCoordinate(latitude, longitude);
    location.timestamp = time;
    location.horizontalAccuracy = accuracy;
    location.speed = speed;
    location.course = course;
    return location;
}

// A version-1 record as older app versions wrote it, with no mending.
QByteArray rawRecord(double latitude, double longitude, qint64 time, qint16 accuracy, qint16 speed, qint8 type = 2)
{
    // The fields are set directly, so a -1 reaches the bytes even in a first record, where the
    // writer would put 0. satellites keeps its default, stored as the byte 0xFF that detection
    // expects.
    RouteGPSPoint point;
    point.latitude = latitude;
    point.longitude = longitude;
    point.timestamp = time;
    point.accuracy = accuracy;
    point.course = 10;
    point.speed = speed;
    point.exerciseType = type;
    point.version = 1;
    return point.binaryData();
}

QByteArray pairRecord(double latitude, double longitude)
{
    QByteArray bytes(16, '\0');
    qToLittleEndian(latitude, bytes.data());
    qToLittleEndian(longitude, bytes.data() + 8);
    return bytes;
}

QByteArray repeated(const QByteArray &record, int times)
{
    QByteArray bytes;
    for (int i = 0; i < times; ++i)
        bytes += record;
    return bytes;
}

QString pointFilePath(const QString &name)
{
    return platform::AppFolders::documents() + "/" + name;
}

void writeDocument(const QString &name, const QByteArray &bytes)
{
    QFile file(pointFilePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readDocument(const QString &name)
{
    QFile file(pointFilePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RoutePointFile : public testing::Test
{
protected:
    void SetUp() override { kova::test::resetAppData(); }
};

// ---- version detection on the first bytes of a file ----

struct DetectionCase
{
    const char *name;
    QByteArray bytes;
    quint32 version;
};

void PrintTo(const DetectionCase &c, std::ostream *os) { *os << c.name; }

class VersionDetection : public testing::TestWithParam<DetectionCase>
{
};

TEST_P(VersionDetection, TellsTheVersionFromTheContent)
{
    EXPECT_EQ(UserRouteData::versionOfGPSData(GetParam().bytes), GetParam().version);
}

// Meets the conditions for version 1: a nonzero time, speed and accuracy of zero or more, and 0xFF
// as the satellites byte. The cases below build on it and spoil one property at a time.
const QByteArray kGood = rawRecord(52.5, 13.4, 1'700'000'000, 50, 30);

// Ten pairs and five records both fill 160 bytes, so there the values have to decide. In the type
// cases, bytes 24 to 31 of a record, read as a pair, form a longitude with the type as its top
// byte: 0x7F above the satellites byte 0xFF makes a NaN, while -100 is 0x9C and makes a tiny
// negative number. The last case has 167 bytes, no multiple of 32, and is still version 1.
INSTANTIATE_TEST_SUITE_P(Cases, VersionDetection, testing::Values(
    DetectionCase{"Empty", QByteArray(), UserRouteData::kUnknownVersion},
    DetectionCase{"ThreePairsNotAMultipleOf32", repeated(pairRecord(52.5, 13.4), 3), 0},
    DetectionCase{"TenPairsFillingTheWindow", repeated(pairRecord(52.5, 13.4), 10), 0},
    DetectionCase{"TwoGoodRecords", repeated(kGood, 2), 1},
    DetectionCase{"ZeroSpeedAndAccuracyAreKnown", rawRecord(52.5, 13.4, 5, 0, 0), 1},
    DetectionCase{"FirstSpeedUnknown", rawRecord(52.5, 13.4, 1'700'000'000, 50, -1) + kGood, 0},
    DetectionCase{"FirstAccuracyUnknown", rawRecord(52.5, 13.4, 1'700'000'000, -1, 30) + kGood, 0},
    DetectionCase{"FirstTimeZero", rawRecord(52.5, 13.4, 0, 50, 30), 0},
    DetectionCase{"LaterSpeedUnknownIsFine", kGood + rawRecord(52.5, 13.4, 1'700'000'001, 50, -1), 1},
    DetectionCase{"SatellitesByteNotFF", [] { QByteArray b = kGood; b[30] = 3; return b; }(), 0},
    DetectionCase{"TypeWhoseBitsAreNoCoordinate", kGood + rawRecord(52.5, 13.4, 1'700'000'001, 50, 30, 0x7F), 0},
    DetectionCase{"PauseMarkedTypeIsFine", kGood + rawRecord(52.5, 13.4, 1'700'000'001, 50, 30, -100), 1},
    DetectionCase{"OnlyTheFirst160BytesCount", repeated(kGood, 5) + QByteArray(7, 'x'), 1}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- files ----

TEST_F(RoutePointFile, NewEmptyFileHasNoVersionAndNoPoints)
{
    UserRouteData route("route_0101.dat");
    EXPECT_TRUE(route.dirty());
    EXPECT_EQ(route.countLocations(), 0);
    EXPECT_FALSE(route.hasData());
    EXPECT_TRUE(route.toArray().isEmpty());
    EXPECT_EQ(route.routeDataVerion(), UserRouteData::kUnknownVersion);
    EXPECT_TRUE(QFile::exists(pointFilePath("route_0101.dat")));
    // 0x0077 covers the group and other bits of Qt's permission flags; the owner and user bits lie
    // above it.
    EXPECT_EQ(QFile::permissions(pointFilePath("route_0101.dat")) & 0x0077, 0) << "owner-only file";
}

TEST_F(RoutePointFile, Version0RecordsRoundTrip)
{
    // The constructor that takes coordinates writes them as pairs at once and leaves the file
    // closed: 3 points of 16 bytes make 48, which is no multiple of 32.
    UserRouteData written("route_03.dat", {RouteLocation::fromCoordinate(1, 2), RouteLocation::fromCoordinate(3, 4),
                                           RouteLocation::fromCoordinate(-5, 6)});
    EXPECT_FALSE(written.isOpen());
    EXPECT_EQ(readDocument("route_03.dat").size(), 48);

    UserRouteData read("route_03.dat");
    const QList<RouteGPSPoint> points = read.routePoints();
    EXPECT_EQ(read.routeDataVerion(), 0u);
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points[2].latitude, -5);
    EXPECT_EQ(points[2].longitude, 6);
    EXPECT_EQ(points[2].timestamp, -1);
    EXPECT_EQ(points[2].exerciseType, -1);
    EXPECT_EQ(points[2].speed, -1);
    EXPECT_EQ(read.toArray()[1].latitude, 3);
}

TEST_F(RoutePointFile, Version1RecordsRoundTripWithEveryField)
{
    {
        // The inner block destroys the writer before the file is read. The time loses its
        // fraction, and accuracy, speed and course are stored as tenths, cut off and not rounded:
        // 4.56 gives 45, 3.21 gives 32, 12.34 gives 123. An unknown course stays -1 and does not
        // become -10.
        UserRouteData route("1700000000.5");
        ASSERT_TRUE(route.appendLocation(fix(52.5, 13.4, 1'700'000'000.9, 4.56, 3.21, 12.34), 2));
        ASSERT_TRUE(route.appendLocation(fix(52.6, 13.5, 1'700'000'010.2, 5, 2, -1), 3));
        route.endUpdate();
    }
    EXPECT_EQ(readDocument("1700000000.5").size(), 64);
    UserRouteData read("1700000000.5");
    EXPECT_EQ(read.countLocations(), 2);
    EXPECT_EQ(read.routeDataVerion(), 1u);
    const QList<RouteGPSPoint> points = read.routePoints();
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].latitude, 52.5);
    EXPECT_EQ(points[0].timestamp, 1'700'000'000);
    EXPECT_EQ(points[0].accuracy, 45);
    EXPECT_EQ(points[0].course, 123);
    EXPECT_EQ(points[0].speed, 32);
    EXPECT_EQ(points[0].satellites, -1);
    EXPECT_EQ(points[0].exerciseType, 2);
    EXPECT_EQ(points[1].course, -1);
    EXPECT_EQ(points[1].exerciseType, 3);
}

// Older versions wrote the first fix's unknown speed as -1, and such files
// read as version 0. What we write reads back as what we wrote: the first
// record carries 0 for an unknown speed or accuracy; later records keep -1.
TEST_F(RoutePointFile, FirstPointWithUnknownSpeedOrAccuracyStillReadsAsVersion1)
{
    {
        UserRouteData route("route_0102.dat");
        ASSERT_TRUE(route.appendLocation(fix(52.5, 13.4, 1'700'000'000, -1, -1), 2));
        ASSERT_TRUE(route.appendLocation(fix(52.6, 13.5, 1'700'000'005, -1, -1), 2));
        route.endUpdate();
    }
    UserRouteData read("route_0102.dat");
    const QList<RouteGPSPoint> points = read.routePoints();
    EXPECT_EQ(read.routeDataVerion(), 1u);
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].latitude, 52.5);
    EXPECT_EQ(points[0].timestamp, 1'700'000'000);
    EXPECT_EQ(points[0].speed, 0);
    EXPECT_EQ(points[0].accuracy, 0);
    EXPECT_EQ(points[1].latitude, 52.6);
    EXPECT_EQ(points[1].speed, -1);
    EXPECT_EQ(points[1].accuracy, -1);
}

TEST_F(RoutePointFile, RecordsBuiltInMemoryAreTheFileTheWriterWrites)
{
    // Seven points cross the 160 detection bytes, where the writer stops
    // adjusting records; the first has unknown speed and accuracy.
    QByteArray records;
    {
        UserRouteData route("route_0107.dat");
        for (int i = 0; i < 7; ++i) {
            const RouteLocation location = fix(52.5 + i * 0.01, 13.4, 1'700'000'000 + i, i == 0 ? -1 : 5, i == 0 ? -1 : 3);
            const qint8 type = qint8(i % 3);
            // The third argument is the offset the record will have in the file, so it is taken
            // before the record is added: 0, 32, up to 192. The records at 160 and 192 lie past
            // the detection bytes.
            records += UserRouteData::version1Record(location, type, records.size());
            ASSERT_TRUE(route.appendLocation(location, type));
        }
        route.endUpdate();
    }
    EXPECT_EQ(records, readDocument("route_0107.dat"));
}

TEST_F(RoutePointFile, OlderFileWithUnknownFirstSpeedReadsAsPairs)
{
    writeDocument("route_0103.dat", rawRecord(52.5, 13.4, 1'700'000'000, 50, -1) + kGood);
    UserRouteData read("route_0103.dat");
    EXPECT_EQ(read.countLocations(), 4);
    EXPECT_EQ(read.routeDataVerion(), 0u);
    EXPECT_EQ(read.toArray().size(), 4) << "the second half of each record makes a point of its own";
}

TEST_F(RoutePointFile, ReaderSkipsBadCoordinatesAndTrailingBytes)
{
    // Six records and 20 stray bytes make 212 bytes. countLocations() goes by size, 212 / 32 = 6,
    // and includes the record with latitude 95, which routePoints() drops. Read as pairs the file
    // would count 13, so the bad latitude does not change the version.
    writeDocument("route_0104.dat",
                  kGood + rawRecord(95, 13.4, 1'700'000'001, 50, 30) + repeated(kGood, 4) + QByteArray(20, '\0'));
    UserRouteData read("route_0104.dat");
    EXPECT_EQ(read.countLocations(), 6);
    EXPECT_EQ(read.routePoints().size(), 5);
}

TEST_F(RoutePointFile, DistanceLeavesOutTheStepAfterAPauseMark)
{
    UserRouteData route("route_0105.dat");
    route.appendLocation(fix(52.50, 13.40, 1'700'000'000, 5, 3), 2);
    // The mark sits on the second point, so the step from there to the third is dropped and only
    // the one from 52.50 to 52.51 counts.
    route.appendLocation(fix(52.51, 13.40, 1'700'000'010, 5, 3), RouteGPSPoint::kPauseMark);
    route.appendLocation(fix(52.52, 13.40, 1'700'000'020, 5, 3), 2);
    route.endUpdate();
    EXPECT_FLOAT_EQ(route.routeDistance(), float(platform::geodesicDistance(52.50, 13.40, 52.51, 13.40)));

    // From here on the last point carries the pause mark. A second object reads it, to show that
    // the change reached the file and not just this object.
    route.markWorkoutPauseState();
    route.endUpdate();
    EXPECT_EQ(UserRouteData("route_0105.dat").routePoints().last().exerciseType, RouteGPSPoint::kPauseMark);
}

TEST_F(RoutePointFile, ResetEmptiesTheFile)
{
    UserRouteData route("route_0106.dat", {RouteLocation::fromCoordinate(1, 2)});
    route.reset();
    EXPECT_EQ(route.countLocations(), 0);
    EXPECT_TRUE(readDocument("route_0106.dat").isEmpty());
}

TEST_F(RoutePointFile, NameThatIsNotAPlainFileNameGetsNoFile)
{
    // The name would lead out of Documents. The object is still constructed, but its fileName() is
    // empty and it refuses points instead of keeping them in memory.
    UserRouteData route("../escape.dat");
    EXPECT_TRUE(route.fileName().isEmpty());
    EXPECT_FALSE(route.appendLocation(fix(1, 2, 3, 4, 5), 2));
    EXPECT_EQ(route.countLocations(), 0);
}

// ---- single records ----

TEST(RouteGPSPointRecord, BinaryFieldsAndRefusals)
{
    const auto point = RouteGPSPoint::fromLocation(fix(10, 20, 99.9, 1.25, -3, 12.34), 4);
    ASSERT_TRUE(point);
    const QByteArray bytes = point->binaryData();
    ASSERT_EQ(bytes.size(), 32);
    EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 26), 123);
    EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 28), -1);
    EXPECT_EQ(qFromLittleEndian<qint64>(bytes.constData() + 16), 99);
    EXPECT_EQ(quint8(bytes[30]), 0xFF);
    EXPECT_EQ(qint8(bytes[31]), 4);
    // 4000 is 40000 tenths, more than a qint16 holds, and wraps to -25536 instead of being
    // clamped.
    EXPECT_EQ(RouteGPSPoint::fromLocation(fix(0, 0, 0, 4000, 0), 0)->accuracy, qint16(40000 - 65536))
        << "low 16 bits of the tenths";

    // A refusal gives an empty result: no location, 31 of 32 bytes, a version without a record
    // layout, a latitude beyond 90. The record size of an unknown version is 0, so it must be
    // checked before dividing by it.
    EXPECT_FALSE(RouteGPSPoint::fromLocation(std::nullopt, 1));
    EXPECT_FALSE(RouteGPSPoint::fromData(bytes.left(31), 1));
    EXPECT_FALSE(RouteGPSPoint::fromData(bytes, 2));
    EXPECT_FALSE(RouteGPSPoint::fromData(rawRecord(95, 0, 1, 1, 1), 1));
    EXPECT_EQ(RouteGPSPoint::binarySizeOfGPSPointForVersion(7), 0);
    EXPECT_EQ(RouteGPSPoint::fromData(bytes, 1)->binaryData(), bytes);
}

} // namespace
