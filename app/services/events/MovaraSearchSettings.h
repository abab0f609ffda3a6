#pragma once

#include "app/services/events/Location.h"

#include "platform/archive/ArchivableObject.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

// What the event search looks for and where: the search text, the place,
// the radius, the date window, the sort order and the virtual-events
// switch. Kept as a keyed archive under "CurrentSearchSettings" in the
// standard user defaults. Main thread only.
//
// Date windows are whole days of the Gregorian calendar in the device's time
// zone, written "yyyy-MM-dd" with ASCII digits whatever the device's locale,
// calendar or numbering system: the service reads no other form.
class MovaraSearchSettings : public platform::ArchivableObject
{
public:
    static inline const QString kClassName = QStringLiteral("MovaraSearchSettings");
    static inline const QString kDefaultsKey = QStringLiteral("CurrentSearchSettings");
    static inline const QString kScopeLocal = QStringLiteral("Local");
    static inline const QString kScopeEverywhere = QStringLiteral("Everywhere");

    // Labels of the choices, indexed by whereType, whenType and sortType.
    static const QStringList &radiusTexts();   // "15" .. "100", "Everywhere"
    static const QStringList &dayTexts();      // "7" .. "90", "Anytime"
    static const QStringList &sortTexts();     // "relevance", "distance", "date_asc"

    QString searchString = QStringLiteral("");
    QString searchScope = kScopeLocal;
    QString storedSortMethod;   // read back from an archive, never used
    QString locationName = QStringLiteral("");
    QString locationZIP = QStringLiteral("");
    bool filterEnabled = false;
    QVariant filterCategories;   // archived only
    QDateTime lastSearchDate;
    bool dateRange = false;
    QDateTime startDate;
    QDateTime endDate;
    LocationPtr location;   // shared by copies
    qint64 whereType = 3;   // 0 15 mi, 1 25, 2 50, 3 100, 4 everywhere
    qint64 whenType = 4;    // 0 7 days, 1 14, 2 30, 3 90, 4 any time from today
    qint64 sortType = 0;    // 0 relevance, 1 distance, 2 date ascending
    bool eventOn = false;   // include virtual events

    // The stored settings; new defaults when none are stored or they do not read.
    static std::shared_ptr<MovaraSearchSettings> searchSettings();
    static void saveSearchSettings(const MovaraSearchSettings &settings);
    // The archive bytes and their reading (nullptr when they do not read).
    std::optional<QByteArray> archivedData() const;
    static std::shared_ptr<MovaraSearchSettings> fromArchivedData(const QByteArray &data);

    // A copy with the sort text of the moment; the place is shared.
    std::shared_ptr<MovaraSearchSettings> copy() const;

    // The query radius: "15", "25", "50", "100"; "3000" above 3.
    QString whereString() const;
    // Today ".." today + N days (N = 7, 14, 30, 90); "today.." above 3.
    QString dateRangeString() const;
    // today + 42 days ".." today + 84 days.
    QString dateRangeString6to12Weeks() const;
    // "relevance", "distance" or "date_asc" by sortType.
    QString sortMethod() const;
    QString description() const;

    QStringList archiveClassNames() const override;
    void encode(platform::KeyedArchiver &archiver) const override;
    static void registerDecoder(platform::KeyedUnarchiver &coder);

    // Today in the device's zone, plus `days`, as "yyyy-MM-dd" (Gregorian,
    // ASCII digits).
    static QString dayText(qint64 days);
};

using MovaraSearchSettingsPtr = std::shared_ptr<MovaraSearchSettings>;
