/*
 * Keeps the event search choices between runs and turns them into query text. Loading goes from
 * the user defaults through fromArchivedData(), whose registered factory rebuilds the object key
 * by key; saving goes the other way through archivedData() and encode(). The two sides meet only
 * in the key strings, so a key changed in encode() must change in registerDecoder() too. The
 * radius, date window and sort order are held as indexes, and the string methods map them to text
 * on demand, each with an answer for an index outside its range.
 */
#include "app/services/events/MovaraSearchSettings.h"

#include "platform/archive/ArchiveFormat.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/UserDefaults.h"

#include <QLocale>
#include <QTimeZone>

namespace {

const QString kRootKey = QStringLiteral("root");

// A null string becomes an empty QVariant, while an empty but non-null string is still archived as
// a string. QVariant(text) alone would give a valid variant around a null string.
QVariant object(const QString &text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

// An invalid date still writes its key, with an empty value. The decoder turns a date it cannot
// get back into an invalid QDateTime, so "no date" survives a round trip.
void encodeDateOrNil(platform::KeyedArchiver &archiver, const QDateTime &date, const QString &key)
{
    if (date.isValid())
        archiver.encodeDate(date, key);
    else
        archiver.encodeObject(QVariant(), key);
}

} // namespace

const QStringList &MovaraSearchSettings::radiusTexts()
{
    // The order is the meaning of whereType, which is archived as a number: moving an entry would
    // change what stored settings select. The last entry is a label only, as whereString() reads
    // just indexes 0 to 3.
    static const QStringList texts = {QStringLiteral("15"), QStringLiteral("25"), QStringLiteral("50"),
                                      QStringLiteral("100"), QStringLiteral("Everywhere")};
    return texts;
}

const QStringList &MovaraSearchSettings::dayTexts()
{
    static const QStringList texts = {QStringLiteral("7"), QStringLiteral("14"), QStringLiteral("30"),
                                      QStringLiteral("90"), QStringLiteral("Anytime")};
    return texts;
}

const QStringList &MovaraSearchSettings::sortTexts()
{
    static const QStringList texts = {QStringLiteral("relevance"), QStringLiteral("distance"),
                                      QStringLiteral("date_asc")};
    return texts;
}

std::shared_ptr<MovaraSearchSettings> MovaraSearchSettings::searchSettings()
{
    // Missing data and data that does not decode end the same way, in a new object with the
    // header's defaults, so callers get an object in either case.
    const QByteArray data = platform::UserDefaults::standard().dataForKey(kDefaultsKey);
    if (auto stored = data.isEmpty() ? nullptr : fromArchivedData(data))
        return stored;
    return std::make_shared<MovaraSearchSettings>();
}

void MovaraSearchSettings::saveSearchSettings(const MovaraSearchSettings &settings)
{
    auto &defaults = platform::UserDefaults::standard();
    // When encoding gives nothing, setObject() is skipped and the value stored earlier stays in
    // place.
    if (const auto data = settings.archivedData())
        defaults.setObject(*data, kDefaultsKey);
    defaults.synchronize();
}

std::optional<QByteArray> MovaraSearchSettings::archivedData() const
{
    // The archiver takes a shared pointer to a non-const object, hence the const_cast and the
    // deleter that does nothing: this object belongs to the caller and must not be freed when the
    // pointer goes. encode() is const, so it leaves the settings unchanged.
    platform::KeyedArchiver archiver;
    // The archiver holds the object only while it encodes.
    const platform::ArchivableObjectPtr self(const_cast<MovaraSearchSettings *>(this),
                                             [](platform::ArchivableObject *) {});
    archiver.encodeObject(self, kRootKey);
    return archiver.finishEncoding();
}

std::shared_ptr<MovaraSearchSettings> MovaraSearchSettings::fromArchivedData(const QByteArray &data)
{
    platform::KeyedUnarchiver coder(data);
    if (!coder.isValid())
        return nullptr;
    // The factory must be registered before the root object is decoded, since decoding looks the
    // class up by name.
    registerDecoder(coder);
    return coder.decodeObjectOfClass<MovaraSearchSettings>(kClassName, kRootKey);
}

std::shared_ptr<MovaraSearchSettings> MovaraSearchSettings::copy() const
{
    auto copied = std::make_shared<MovaraSearchSettings>(*this);
    // The member-wise copy brings along the text read from the archive, which may be older than
    // sortType, so it is replaced with the text for the current index.
    copied->storedSortMethod = sortMethod();
    return copied;
}

QString MovaraSearchSettings::whereString() const
{
    // The range check comes first because at() needs a valid index. whereType 2 gives "50", while
    // 4 or -1 gives "3000".
    return whereType >= 0 && whereType <= 3 ? radiusTexts().at(whereType) : QStringLiteral("3000");
}

QString MovaraSearchSettings::dayText(qint64 days)
{
    // The clock's seconds become milliseconds, so 1.5 turns into 1500. Days are then added to the
    // calendar date, not as blocks of 24 hours, so a daylight saving change cannot shift the
    // result.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>(platform::Clock::current().now() * 1000.0), QTimeZone::systemTimeZone());
    // QDate counts in the Gregorian calendar; the C locale writes ASCII digits.
    return QLocale::c().toString(now.date().addDays(days), QStringLiteral("yyyy-MM-dd"));
}

QString MovaraSearchSettings::dateRangeString() const
{
    // Runs parallel to the first four entries of dayTexts(); both must change together. whenType 1
    // picks 14, giving today, "..", and the day two weeks on.
    static const qint64 days[] = {7, 14, 30, 90};
    const QString today = dayText(0) + QStringLiteral("..");
    // A negative index gets the open-ended range as well, which also keeps the array access below
    // within bounds.
    if (whenType > 3 || whenType < 0)
        return today;
    return today + dayText(days[whenType]);
}

QString MovaraSearchSettings::dateRangeString6to12Weeks() const
{
    // 6 x 7 = 42 and 12 x 7 = 84 days; whenType plays no part here.
    return dayText(42) + QStringLiteral("..") + dayText(84);
}

QString MovaraSearchSettings::sortMethod() const
{
    // An index outside 0 to 2 gives a null string, which encode() then archives as an empty value.
    return sortType >= 0 && sortType <= 2 ? sortTexts().at(sortType) : QString();
}

QString MovaraSearchSettings::description() const
{
    // One arg() call with all nine strings replaces the markers in a single pass, so a "%2" typed
    // into the search text is not expanded. The last two dates have a string of their own, with
    // numbering that starts again at 1.
    return QStringLiteral("searchString: %1\nsearchScope: %2\nsortMethod: %3\nlocationName: %4\nlocationZIP: %5\n"
                          "filterEnabled: %6\nfilterCategories: %7\nlastSearchDate: %8\ndateRange: %9\n")
               .arg(searchString, searchScope, sortMethod(), locationName, locationZIP,
                    filterEnabled ? QStringLiteral("YES") : QStringLiteral("NO"),
                    filterCategories.toStringList().join(QStringLiteral(", ")),
                    lastSearchDate.toString(Qt::ISODate), dateRange ? QStringLiteral("YES") : QStringLiteral("NO"))
        + QStringLiteral("startDate: %1\nendDate: %2").arg(startDate.toString(Qt::ISODate), endDate.toString(Qt::ISODate));
}

QStringList MovaraSearchSettings::archiveClassNames() const
{
    return {kClassName, QStringLiteral("NSObject")};
}

void MovaraSearchSettings::encode(platform::KeyedArchiver &archiver) const
{
    archiver.encodeObject(object(searchString), QStringLiteral("searchString"));
    archiver.encodeObject(object(searchScope), QStringLiteral("searchScope"));
    // Derived from sortType, not taken from storedSortMethod, so the text and the number archived
    // below agree.
    archiver.encodeObject(object(sortMethod()), QStringLiteral("sortMethod"));
    archiver.encodeObject(object(locationName), QStringLiteral("locationName"));
    archiver.encodeObject(object(locationZIP), QStringLiteral("locationZIP"));
    archiver.encodeBool(filterEnabled, QStringLiteral("filterEnabled"));
    archiver.encodeObject(filterCategories, QStringLiteral("filterCategories"));
    encodeDateOrNil(archiver, lastSearchDate, QStringLiteral("lastSearchDate"));
    archiver.encodeBool(dateRange, QStringLiteral("dateRange"));
    encodeDateOrNil(archiver, startDate, QStringLiteral("startDate"));
    encodeDateOrNil(archiver, endDate, QStringLiteral("endDate"));
    if (location)
        archiver.encodeObject(std::static_pointer_cast<platform::ArchivableObject>(location), QStringLiteral("location"));
    else
        archiver.encodeObject(QVariant(), QStringLiteral("location"));
    archiver.encodeInt(whereType, QStringLiteral("whereType"));
    archiver.encodeInt(whenType, QStringLiteral("whenType"));
    archiver.encodeInt(sortType, QStringLiteral("sortType"));
    archiver.encodeBool(eventOn, QStringLiteral("eventOn"));
}

void MovaraSearchSettings::registerDecoder(platform::KeyedUnarchiver &coder)
{
    // The factory below decodes a nested Location, so that class has to be known to the same coder
    // by the time it runs.
    Location::registerDecoder(coder);
    coder.registerClass(kClassName, [](platform::KeyedUnarchiver &in) -> platform::ArchivableObjectPtr {
        // A bare object, not the defaults of a new one: what the archive
        // lacks reads as nothing, 0 or NO.
        auto settings = std::make_shared<MovaraSearchSettings>();
        settings->searchString = in.decodeString(QStringLiteral("searchString"));
        settings->searchScope = in.decodeString(QStringLiteral("searchScope"));
        settings->storedSortMethod = in.decodeString(QStringLiteral("sortMethod"));
        settings->locationName = in.decodeString(QStringLiteral("locationName"));
        settings->locationZIP = in.decodeString(QStringLiteral("locationZIP"));
        settings->filterEnabled = in.decodeBool(QStringLiteral("filterEnabled"));
        settings->filterCategories = in.decodeObjectOfClasses(
            {platform::ArchiveFormat::kArray, platform::ArchiveFormat::kString}, QStringLiteral("filterCategories"));
        settings->lastSearchDate = in.decodeDate(QStringLiteral("lastSearchDate")).value_or(QDateTime());
        settings->dateRange = in.decodeBool(QStringLiteral("dateRange"));
        settings->startDate = in.decodeDate(QStringLiteral("startDate")).value_or(QDateTime());
        settings->endDate = in.decodeDate(QStringLiteral("endDate")).value_or(QDateTime());
        settings->location = in.decodeObjectOfClass<Location>(Location::kClassName, QStringLiteral("location"));
        // The indexes are taken as stored; range checks happen where they are used, in
        // whereString(), dateRangeString() and sortMethod().
        settings->whereType = in.decodeInt64(QStringLiteral("whereType"));
        settings->whenType = in.decodeInt64(QStringLiteral("whenType"));
        settings->sortType = in.decodeInt64(QStringLiteral("sortType"));
        settings->eventOn = in.decodeBool(QStringLiteral("eventOn"));
        return settings;
    });
}
