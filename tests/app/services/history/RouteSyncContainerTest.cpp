/*
 * Checks the container that carries a route file to and from the cloud: a 32-byte little-endian
 * header, the route bytes, then an MD5 digest over both. Composing is checked field by field, and
 * parsing by what ends up in the target file. The upload tests run the whole path, from route
 * points through RouteUploadFile and the container to a file that UserRouteData reads. The damaged
 * cases each start from one good container or a fragment and must leave the target untouched.
 */
#include "app/services/history/RouteGPSDataSyncHelper.h"
#include "app/services/history/RouteUploadFile.h"
#include "app/services/history/UserRouteData.h"
#include "platform/foundation/AppFolders.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The bytes run 1, 8, 15 and so on, and 256 of them pass before the pattern repeats, so a shifted
// or shortened copy does not compare equal. They do not begin with the container's magic either.
QByteArray routeBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 1);
    return bytes;
}

quint32 field(const QByteArray &container, int offset)
{
    return qFromLittleEndian<quint32>(container.constData() + offset);
}

// The container with one header field changed and the digest made to match,
// so that only the field's own check can refuse it.
QByteArray resealed(QByteArray container, int offset, quint32 value)
{
    // container is a copy, so the shared good one stays intact. The old digest has to be chopped
    // off before the new one is computed, because the digest covers the header and payload but not
    // itself.
    qToLittleEndian(value, container.data() + offset);
    container.chop(16);
    return container + RouteGPSDataSyncHelper::MD5ForData(container);
}

QString documentsPath(const QString &name)
{
    return platform::AppFolders::documents() + "/" + name;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reports failure as a bool so that the caller can wrap it in ASSERT_TRUE; a fatal assertion in
// here would end only the helper, not the test.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

class RouteSyncContainer : public testing::Test
{
protected:
    void SetUp() override { kova::test::resetAppData(); }
};

TEST_F(RouteSyncContainer, WritesEveryFieldOfTheHeaderAndTheDigest)
{
    const QString path = documentsPath("1700000000");
    ASSERT_TRUE(writeFile(path, routeBytes(64)));
    const auto container = RouteGPSDataSyncHelper::composeGPSSyncDataForFile(path);
    ASSERT_TRUE(container);
    // 32 header bytes, 64 of payload and 16 of digest make 112. The payload therefore starts at
    // 32, and the digest covers the first 96 bytes.
    ASSERT_EQ(container->size(), 112);
    EXPECT_EQ(container->left(4), "QRWF");
    EXPECT_EQ(field(*container, 4), 0x00010000u);
    EXPECT_EQ(field(*container, 8), 112u);
    EXPECT_EQ(field(*container, 12), 32u);
    EXPECT_EQ(field(*container, 16), 0u);
    EXPECT_EQ(field(*container, 20), 64u);
    EXPECT_EQ(container->mid(24, 8), QByteArray(8, '\0'));
    EXPECT_EQ(container->mid(32, 64), routeBytes(64));
    EXPECT_EQ(container->right(16), RouteGPSDataSyncHelper::MD5ForData(container->left(96)));
}

TEST_F(RouteSyncContainer, Md5MatchesTheRfcVectors)
{
    EXPECT_EQ(RouteGPSDataSyncHelper::MD5ForData("").toHex(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(RouteGPSDataSyncHelper::MD5ForData("abc").toHex(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(RouteSyncContainer, NoContainerWithoutARoute)
{
    const QString empty = documentsPath("empty");
    ASSERT_TRUE(writeFile(empty, {}));
    EXPECT_FALSE(RouteGPSDataSyncHelper::composeGPSSyncDataForFile(empty));
    EXPECT_FALSE(RouteGPSDataSyncHelper::composeGPSSyncDataForFile(documentsPath("missing")));
    EXPECT_FALSE(RouteGPSDataSyncHelper::composeGPSSyncDataForFile(QString()));
}

TEST_F(RouteSyncContainer, ReaderGivesBackExactlyTheWrappedFile)
{
    const QString target = documentsPath("route_0100.dat");
    ASSERT_TRUE(writeFile(target, routeBytes(500)));   // longer than what arrives
    const auto container = RouteGPSDataSyncHelper::composeGPSSyncData(routeBytes(96));
    ASSERT_TRUE(container);
    EXPECT_TRUE(RouteGPSDataSyncHelper::parseGPSDataFromCloudData(*container, target));
    EXPECT_EQ(readFile(target), routeBytes(96));
    EXPECT_EQ(QFile::permissions(target) & 0x0077, 0) << "owner-only file";
}

TEST_F(RouteSyncContainer, BareRouteDataIsStoredAsItIs)
{
    const QString target = documentsPath("route_0101.dat");
    EXPECT_TRUE(RouteGPSDataSyncHelper::parseGPSDataFromCloudData(routeBytes(48), target));
    EXPECT_EQ(readFile(target), routeBytes(48));
}

GpsRoutePoint routePoint(double latitude, double time, int exerciseType)
{
    GpsRoutePoint point;
    point.latitude = latitude;
    point.longitude = 13.4;
    // Time, speed and exercise type are given only through this map, so the key spellings matter.
    // The speed of 2.5 comes back as 25 tenths in the upload test.
    point.fields = {{"latitude", latitude}, {"longitude", 13.4}, {"timeStamp", time}, {"speed", 2.5},
                    {"horizontalAccuracy", 5.0}, {"course", 90.0}, {"exerciseType", exerciseType}};
    return point;
}

TEST_F(RouteSyncContainer, UploadFileHoldsTheContainerOfThisUploadOnly)
{
    const double start = 1'700'000'000.25;
    const QString path = RouteUploadFile::filePathWithWorkoutStartTime(start);
    EXPECT_TRUE(path.endsWith("/Documents/1700000000.25"));
    // These 96 bytes would show if the upload were appended to the file or written over it without
    // truncation: the payload must be exactly 2 records of 32 bytes.
    ASSERT_TRUE(writeFile(path, routeBytes(96)));   // left by a failed upload

    ASSERT_TRUE(RouteUploadFile::compose(start, {routePoint(52.5, 1'700'000'000, 2), routePoint(52.6, 1'700'000'005, 3)}));
    const auto payload = RouteGPSDataSyncHelper::payloadFromCloudData(readFile(path));
    ASSERT_TRUE(payload);
    ASSERT_EQ(payload->size(), 64) << "two version-1 records, nothing of the earlier file";

    const QString received = documentsPath("route_0200.dat");
    ASSERT_TRUE(RouteGPSDataSyncHelper::parseGPSDataFromCloudData(readFile(path), received));
    const QList<RouteGPSPoint> points = UserRouteData("route_0200.dat").routePoints();
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[1].latitude, 52.6);
    EXPECT_EQ(points[1].timestamp, 1'700'000'005);
    EXPECT_EQ(points[1].exerciseType, 3);
    EXPECT_EQ(points[1].speed, 25);
}

TEST_F(RouteSyncContainer, UploadFileOfALogWithoutRouteIsEmpty)
{
    // Composing with no points succeeds and leaves an empty file, not a container with an empty
    // payload, in line with composeGPSSyncDataForFile() giving none for an empty file.
    ASSERT_TRUE(RouteUploadFile::compose(1'700'000'000, {}));
    const QString path = RouteUploadFile::filePathWithWorkoutStartTime(1'700'000'000);
    EXPECT_TRUE(path.endsWith("/1700000000"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(readFile(path).isEmpty());
}

struct DamagedCase
{
    const char *name;
    QByteArray data;
};

void PrintTo(const DamagedCase &c, std::ostream *os) { *os << c.name; }

// RouteSyncContainer already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RouteSyncContainerDamaged : public RouteSyncContainer, public testing::WithParamInterface<DamagedCase>
{
};

TEST_P(RouteSyncContainerDamaged, IsRefusedAndTheTargetStaysAsItWas)
{
    const QString target = documentsPath("route_0102.dat");
    // With known content in place, a parser that opened the target for writing before it had
    // checked everything would be caught.
    ASSERT_TRUE(writeFile(target, "previous"));
    EXPECT_FALSE(RouteGPSDataSyncHelper::payloadFromCloudData(GetParam().data));
    EXPECT_FALSE(RouteGPSDataSyncHelper::parseGPSDataFromCloudData(GetParam().data, target));
    EXPECT_EQ(readFile(target), "previous");
}

// Built during static initialization, before any SetUp() has run, which is why it wraps bytes in
// memory and touches no file.
const QByteArray kGoodContainer = RouteGPSDataSyncHelper::composeGPSSyncData(routeBytes(64)).value();

QByteArray flipped(int offset)
{
    QByteArray bytes = kGoodContainer;
    bytes[offset] = char(bytes[offset] ^ 0x01);
    return bytes;
}

// Offset 40 is the ninth payload byte and 100 lies in the digest, which starts at 96. The resealed
// cases have a matching digest, so the field check itself must refuse them. A payload length of 65
// would need 113 bytes. 0xFFFFFFF0 plus the 48 bytes of header and digest wraps to 32 in 32-bit
// arithmetic, so the sum must not be trusted at that width. In HeaderLengthNot32, 40 + 56 + 16 is
// again 112.
INSTANTIATE_TEST_SUITE_P(Cases, RouteSyncContainerDamaged, testing::Values(
    DamagedCase{"PayloadByteFlipped", flipped(40)},
    DamagedCase{"DigestByteFlipped", flipped(100)},
    DamagedCase{"ReservedNotZero", resealed(kGoodContainer, 16, 1)},
    DamagedCase{"WrongVersion", resealed(kGoodContainer, 4, 0x00020000)},
    DamagedCase{"TotalLengthNotTheSize", resealed(kGoodContainer, 8, 113)},
    DamagedCase{"PayloadLengthTooLong", resealed(kGoodContainer, 20, 65)},
    DamagedCase{"PayloadLengthOverflowing", resealed(kGoodContainer, 20, 0xFFFFFFF0u)},
    // Lengths that add up, but a header that is not 32 bytes long.
    DamagedCase{"HeaderLengthNot32", resealed(resealed(kGoodContainer, 12, 40), 20, 56)},
    DamagedCase{"Truncated", kGoodContainer.left(111)},
    DamagedCase{"TruncatedToTheHeader", kGoodContainer.left(24)},
    DamagedCase{"MagicOnly", QByteArray("QRWF")},
    DamagedCase{"ShorterThanTheMagic", QByteArray("QRW")},
    DamagedCase{"Empty", QByteArray()}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
