#pragma once

#include "app/services/history/RouteGPSPoint.h"
#include "app/services/history/RouteLocation.h"

#include <QFile>
#include <QList>
#include <QString>

#include <memory>

// One route point file in the documents folder: headerless records of
// version 0 (16 bytes) or 1 (32 bytes), the version told from the first 160
// bytes and the count from the file size. The file opens lazily and stays
// open for writes until endUpdate(); reads that open it close it again.
//
// Files from older app versions depend on the version detection as it is.
// What this class writes always reads back as written: the records the
// detection looks at are written so that it recognises version 1 (see
// appendLocation(location, exerciseType)).
class UserRouteData
{
public:
    static constexpr quint32 kUnknownVersion = 0x10000;
    static constexpr qsizetype kDetectionBytes = 160;

    // A closed file object on Documents/<name>; the file is not touched. A
    // name that is not a plain file name gives an object without a file.
    explicit UserRouteData(const QString &name);
    // Writes the locations as version-0 records, then closes the file.
    UserRouteData(const QString &name, const QList<RouteLocation> &locations);
    ~UserRouteData();

    UserRouteData(const UserRouteData &) = delete;
    UserRouteData &operator=(const UserRouteData &) = delete;

    QString fileName() const { return m_fileName; }
    quint32 routeDataVerion() const { return m_version; }
    bool dirty() const { return m_dirty; }
    bool isOpen() const { return m_file != nullptr; }

    void beginUpdate();
    void endUpdate();

    // A version-0 record at the current position. False when not written.
    bool appendLocation(const RouteLocation &location);
    // A version-1 record at the end of the file. False when not written.
    bool appendLocation(const RouteLocation &location, qint8 exerciseType);

    qint64 countLocations();
    bool hasData() { return countLocations() > 0; }
    QList<RouteLocation> toArray();
    QList<RouteGPSPoint> routePoints();

    // Metres along the route, leaving out the step after a point marked as
    // the last before a pause; records without a valid coordinate are passed
    // over.
    float routeDistance();
    // Marks the last record (version 1 only) as the point before a pause.
    void markWorkoutPauseState();
    // Empties the file.
    void reset();

    // The version-1 record appendLocation(location, exerciseType) writes
    // when the file holds `offset` bytes already; a whole route encoded
    // this way, record after record, is byte for byte the file it writes.
    static QByteArray version1Record(const RouteLocation &location, qint8 exerciseType, qint64 offset);

    static quint32 versionOfGPSData(const QByteArray &firstBytes);
    static bool isValidLocationCoordinate2DForData(const QByteArray &bytes, qsizetype offset);

    void updatePointCount();

private:
    template<class Visit>
    void readRecords(Visit visit);

    QString m_fileName;
    std::unique_ptr<QFile> m_file;
    qint64 m_count = 0;
    bool m_dirty = true;
    quint32 m_version = kUnknownVersion;
};
