/*
 * Stores a route as fixed-size records in one file in the documents folder and reads them back as
 * locations, points or a distance. Version 0 records are 16 bytes, two doubles; version 1 records
 * are 32 bytes and add time, accuracy, speed and exercise type. The file does not name its
 * version, so versionOfGPSData infers it from the first bytes. beginUpdate opens the file and
 * counts the records, and appending leaves it open until endUpdate, while reading closes it only
 * if it was closed before. Between calls the open file stands at its end, ready for the next
 * record.
 */
#include "app/services/history/UserRouteData.h"

#include "platform/location/Location.h"
#include "platform/foundation/AppFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <optional>

namespace {

constexpr int kRecordSize = 32;
constexpr int kSatellitesOffset = 30;

// Accepts just a name directly inside the documents folder; a slash or ".." could lead out of it.
// A refused name leaves m_fileName empty, and then beginUpdate opens nothing and appending returns
// false.
bool plainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

// The detection (versionOfGPSData) takes a file for version 1 only when the
// first record has a time above 0 and a known accuracy and speed, and when in
// each of the first records the time and the last eight bytes, read as two
// doubles, look like a coordinate. Records written into that window are kept
// inside those rules: an unknown accuracy or speed of the first record is
// written as 0 and times that break the rules are clamped. Without this, a
// route whose first fix had no speed would read back as version 0, every
// record split into two bogus points.
RouteGPSPoint detectable(RouteGPSPoint point, bool first)
{
    if (first) {
        point.accuracy = std::max<qint16>(point.accuracy, 0);
        point.speed = std::max<qint16>(point.speed, 0);
        point.timestamp = std::max<qint64>(point.timestamp, 1);
    } else {
        // A negative time has its top bit set and would not read as a small double; -1, for
        // example, reads as NaN.
        point.timestamp = std::max<qint64>(point.timestamp, 0);
    }
    // Larger times are no longer tiny when read as a double.
    point.timestamp = std::min<qint64>(point.timestamp, qint64(1) << 52);
    return point;
}

} // namespace

UserRouteData::UserRouteData(const QString &name)
{
    const QString documents = platform::AppFolders::documents();
    if (plainFileName(name) && !documents.isEmpty())
        m_fileName = documents + QLatin1Char('/') + name;
}

UserRouteData::UserRouteData(const QString &name, const QList<RouteLocation> &locations)
    : UserRouteData(name)
{
    // Writes version 0 records, since no exercise type is given, and adds them after what the file
    // already holds.
    for (const RouteLocation &location : locations)
        appendLocation(location);
    endUpdate();
}

UserRouteData::~UserRouteData() = default;

void UserRouteData::beginUpdate()
{
    if (m_file)
        return;
    if (m_fileName.isEmpty()) {
        m_count = 0;
        return;
    }
    platform::FileProtection::protect(m_fileName);   // a missing file is fine here
    if (!QFileInfo::exists(m_fileName) && !platform::FileProtection::writeFile(m_fileName, {}, platform::FileProtection::Write::InPlace)) {
        m_count = 0;
        return;
    }
    // Kept local until the file is open, because the other methods take a set m_file to mean an
    // open file.
    auto file = std::make_unique<QFile>(m_fileName);
    if (!file->open(QIODevice::ReadWrite)) {
        m_count = 0;
        return;
    }
    m_file = std::move(file);
    updatePointCount();
    m_dirty = false;
}

void UserRouteData::endUpdate()
{
    if (m_file)
        m_file->close();
    m_file.reset();
}

void UserRouteData::updatePointCount()
{
    if (!m_file)
        return;
    // Once known, the version is kept and not detected again. An empty file leaves it unknown, so
    // the next opening looks again.
    if (m_version == kUnknownVersion) {
        m_file->seek(0);
        m_version = versionOfGPSData(m_file->read(kDetectionBytes));
    }
    const qint64 size = m_file->size();
    // The shifts divide by 16 and 32: 64 bytes are four version 0 points or two of version 1. An
    // incomplete record at the end is not counted.
    m_count = m_version == 0 ? size >> 4 : m_version == 1 ? size >> 5 : 0;
    m_file->seek(size);
}

bool UserRouteData::appendLocation(const RouteLocation &location)
{
    beginUpdate();
    if (!m_file)
        return false;
    QByteArray record(16, '\0');
    qToLittleEndian(location.latitude, record.data());
    qToLittleEndian(location.longitude, record.data() + 8);
    if (m_file->write(record) != record.size())
        return false;
    ++m_count;
    return true;
}

bool UserRouteData::appendLocation(const RouteLocation &location, qint8 exerciseType)
{
    // Set before the file is opened, so that updatePointCount skips the detection and counts in
    // 32-byte records.
    m_version = 1;
    beginUpdate();
    if (!m_file)
        return false;
    const qint64 end = m_file->size();
    if (!m_file->seek(end))
        return false;
    const QByteArray record = version1Record(location, exerciseType, end);
    // Flushed after each record, so a recorded point does not wait in the program's own buffer.
    if (m_file->write(record) != record.size() || !m_file->flush())
        return false;
    ++m_count;
    return true;
}

QByteArray UserRouteData::version1Record(const RouteLocation &location, qint8 exerciseType, qint64 offset)
{
    RouteGPSPoint point = *RouteGPSPoint::fromLocation(location, exerciseType);
    // Only records that start inside the detection window are adjusted; later ones keep their
    // values as they are.
    if (offset < kDetectionBytes)
        point = detectable(point, offset == 0);
    return point.binaryData();
}

qint64 UserRouteData::countLocations()
{
    // Opening the file recounts the records and clears the flag; otherwise the last count is
    // returned without touching the file.
    if (m_dirty) {
        beginUpdate();
        endUpdate();
    }
    return m_count;
}

template<class Visit>
void UserRouteData::readRecords(Visit visit)
{
    const bool wasOpen = m_file != nullptr;
    beginUpdate();
    if (m_file) {
        const int size = RouteGPSPoint::binarySizeOfGPSPointForVersion(m_version);
        m_file->seek(0);
        // An unknown version must not be read, hence the test on size. A short read ends the loop,
        // while a record that does not decode is skipped, so there can be fewer visits than
        // m_count.
        for (qint64 i = 0; size > 0 && i < m_count; ++i) {
            const QByteArray record = m_file->read(size);
            if (record.size() != size)
                break;
            if (const auto point = RouteGPSPoint::fromData(record, m_version))
                visit(*point);
        }
        m_file->seek(m_file->size());
    }
    if (!wasOpen)
        endUpdate();
}

QList<RouteLocation> UserRouteData::toArray()
{
    QList<RouteLocation> locations;
    readRecords([&](const RouteGPSPoint &point) { locations.append(point.pointToLocation()); });
    return locations;
}

QList<RouteGPSPoint> UserRouteData::routePoints()
{
    QList<RouteGPSPoint> points;
    readRecords([&](const RouteGPSPoint &point) { points.append(point); });
    return points;
}

float UserRouteData::routeDistance()
{
    if (!hasData())
        return 0;
    float distance = 0;
    std::optional<RouteGPSPoint> previous;
    readRecords([&](const RouteGPSPoint &point) {
        // The leg that starts at a pause mark is left out: for points A, B, C and D with the mark
        // on B, the sum is A to B plus C to D.
        if (previous && previous->exerciseType != RouteGPSPoint::kPauseMark)
            distance += float(platform::geodesicDistance(previous->latitude, previous->longitude, point.latitude, point.longitude));
        previous = point;
    });
    return distance;
}

void UserRouteData::markWorkoutPauseState()
{
    beginUpdate();
    if (!m_file || m_version != 1)
        return;
    const qint64 size = m_file->size();
    // The last byte of the file is the exercise type of the last version 1 record. Overwriting it
    // marks the pause without adding a point, so there must already be a record.
    if (size == 0 || !m_file->seek(size - 1))
        return;
    const char mark = char(RouteGPSPoint::kPauseMark);
    m_file->write(&mark, 1);
    m_file->flush();
}

void UserRouteData::reset()
{
    beginUpdate();
    if (m_file)
        m_file->resize(0);
    endUpdate();
    m_count = 0;
    m_dirty = false;
}

bool UserRouteData::isValidLocationCoordinate2DForData(const QByteArray &bytes, qsizetype offset)
{
    // Compares with size minus 16 instead of adding 16 to the offset, which could overflow.
    if (offset < 0 || bytes.size() < 16 || offset > bytes.size() - 16)
        return false;
    const char *data = bytes.constData() + offset;
    return isValidCoordinate(qFromLittleEndian<double>(data), qFromLittleEndian<double>(data + 8));
}

quint32 UserRouteData::versionOfGPSData(const QByteArray &firstBytes)
{
    const QByteArray bytes = firstBytes.left(kDetectionBytes);
    if (bytes.isEmpty())
        return kUnknownVersion;
    // An odd number of version 0 points is recognised here: one point is 16 bytes and three are
    // 48, neither a multiple of 32.
    if (bytes.size() % kRecordSize != 0)
        return 0;
    for (qsizetype record = 0; record < bytes.size(); record += kRecordSize) {
        // Two version 0 points also fill 32 bytes, so length alone does not decide. In such a file
        // this byte belongs to the longitude of every second point, and one record that does not
        // fit settles it as version 0.
        if (quint8(bytes.at(record + kSatellitesOffset)) != 0xFF || !isValidLocationCoordinate2DForData(bytes, record + 16))
            return 0;
    }
    const char *first = bytes.constData();
    const qint64 timestamp = qFromLittleEndian<qint64>(first + 16);
    const qint16 accuracy = qFromLittleEndian<qint16>(first + 24);
    const qint16 speed = qFromLittleEndian<qint16>(first + 28);
    return timestamp > 0 && accuracy >= 0 && speed >= 0 ? 1 : 0;
}
