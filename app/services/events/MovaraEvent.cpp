/*
 * Fills one event record in up to two steps: a list row gives the basics, and a flat detail
 * dictionary may later overwrite and extend them. Both steps go through the same small readers,
 * which put a default where a value is missing, so no step reports an error. The two dictionaries
 * name some fields differently and treat coordinates differently, so their key lists are not
 * interchangeable. The display helpers only read the filled fields.
 */
#include "app/services/events/MovaraEvent.h"

#include "app/base/foundation/DateFormatterExtension.h"
#include "app/base/foundation/DictionarySafeRead.h"

#include <QTimeZone>

#include <memory>

using DictionarySafeRead::safeObjectForKey;

namespace {

// The default fallback is an empty text, not a null one. A field read through here therefore stops
// being null, which matters to the null checks in setWithDictionary.
QString text(const QVariantMap &dictionary, const QString &key, const QString &fallback = QStringLiteral(""))
{
    return safeObjectForKey(dictionary, key, fallback).toString();
}

QVariantList list(const QVariantMap &dictionary, const QString &key)
{
    return safeObjectForKey(dictionary, key, QVariantList()).toList();
}

QString joinedNonEmpty(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(QStringLiteral(", "));
}

} // namespace

std::shared_ptr<MovaraEvent> MovaraEvent::eventFromDictionary(const QVariantMap &dictionary)
{
    auto event = std::make_shared<MovaraEvent>();
    event->initFromResultDictionary(dictionary);
    return event;
}

QDateTime MovaraEvent::dateFromEventText(const QString &text)
{
    // Making an ICU reader costs far more than reading one date, and rows
    // come thirty a page: the POSIX reader is kept, and made again only when
    // the device's zone changes, so dates stay local midnight of the day.
    struct Reader
    {
        QByteArray zoneId;
        DateFormatter formatter;
        std::unique_ptr<DateFormatter::Parser> parser;
    };
    static Reader reader;
    const QByteArray zoneId = QTimeZone::systemTimeZoneId();
    // Comparing the zone on each call lets a device that changes zone get a new parser at the next
    // date. Dates read earlier keep the instant they were given.
    if (!reader.parser || reader.zoneId != zoneId) {
        reader.zoneId = zoneId;
        reader.formatter = DateFormatterExtension::POSIXFormatter();
        reader.formatter.setDateFormat(QStringLiteral("MM/dd/yyyy"));
        reader.parser = reader.formatter.makeParser();
    }
    // If no parser could be made, the date is invalid and the next call tries again, since the
    // test above still finds none.
    return reader.parser ? reader.parser->dateFromString(text).value_or(QDateTime()) : QDateTime();
}

double MovaraEvent::singlePrecisionDegrees(const QVariant &value)
{
    bool ok = false;
    // The whole trimmed text must be a number with a decimal point: " 33.5 " reads as 33.5, while
    // "33.5N" and "33,5" give 0.
    const float degrees = value.toString().trimmed().toFloat(&ok);
    return ok ? static_cast<double>(degrees) : 0.0;
}

// Touches only the fields a row carries, so detail fields already in the record stay as they are.
void MovaraEvent::initFromResultDictionary(const QVariantMap &dictionary)
{
    assetId = text(dictionary, QStringLiteral("assetId"));
    assetTypeId = text(dictionary, QStringLiteral("assetTypeId"));
    eventCity = text(dictionary, QStringLiteral("city"));
    eventDate = dateFromEventText(text(dictionary, QStringLiteral("eventDate")));
    eventId = text(dictionary, QStringLiteral("eventId"));
    eventName = text(dictionary, QStringLiteral("eventName"));
    eventState = text(dictionary, QStringLiteral("state"));
    regStatus = text(dictionary, QStringLiteral("regStatus"));
    coordinate.latitude = singlePrecisionDegrees(safeObjectForKey(dictionary, QStringLiteral("latitude"), QStringLiteral("0")));
    coordinate.longitude = singlePrecisionDegrees(safeObjectForKey(dictionary, QStringLiteral("longitude"), QStringLiteral("0")));
    // Cleared first, so that reading a second row into the same record replaces the names instead
    // of adding to them.
    metaInterestNameArray.clear();
    for (const QVariant &name : list(dictionary, QStringLiteral("metaInterestNames")))
        metaInterestNameArray << name.toString();
}

void MovaraEvent::setWithDictionary(const QVariantMap &dictionary)
{
    eventAddress = text(dictionary, QStringLiteral("eventAddress"));
    eventCloseDate = dateFromEventText(text(dictionary, QStringLiteral("eventCloseDate")));
    eventDescription = text(dictionary, QStringLiteral("eventDescription"));
    // The detail link and eventURL below both come from the "eventURL" key.
    eventDetailsURL = text(dictionary, QStringLiteral("eventURL"));
    eventId = text(dictionary, QStringLiteral("eventId"));
    eventImageURL = text(dictionary, QStringLiteral("eventImageURL"));
    eventInfo = text(dictionary, QStringLiteral("eventInfo"));
    eventLocationName = text(dictionary, QStringLiteral("eventLocationName"));
    eventRegistrationURL = text(dictionary, QStringLiteral("eventRegistrationURL"));
    eventTime = safeObjectForKey(dictionary, QStringLiteral("eventTime"));
    eventURL = text(dictionary, QStringLiteral("eventURL"));
    eventZipCode = text(dictionary, QStringLiteral("eventZip"));
    contactEmail = text(dictionary, QStringLiteral("contactEmail"));
    contactPhone = text(dictionary, QStringLiteral("contactPhone"));
    eventCategories = list(dictionary, QStringLiteral("eventSubEvents"));
    // Unlike the row, the detail keeps double precision, so the same event's coordinate can shift
    // slightly once its detail is read.
    coordinate.latitude = safeObjectForKey(dictionary, QStringLiteral("latitude"), 0).toDouble();
    coordinate.longitude = safeObjectForKey(dictionary, QStringLiteral("longitude"), 0).toDouble();
    // The detail has its own status key. When it is missing, the fallback replaces the row's
    // status, so an event that was "reg-open" no longer enables the register button.
    regStatus = text(dictionary, QStringLiteral("eventRegStatus"), QStringLiteral("reg-unavailable"));
    // Tests for null, not for empty: a city or state already read from a row stands, and only a
    // record without one takes it from the detail.
    if (eventCity.isNull())
        eventCity = text(dictionary, QStringLiteral("eventCity"));
    if (eventState.isNull())
        eventState = text(dictionary, QStringLiteral("eventState"));
    const QVariant photos = safeObjectForKey(dictionary, QStringLiteral("assetImages"));
    // Only a real list is taken; a value of another type leaves the event without photos.
    photosArray = photos.typeId() == QMetaType::QVariantList ? photos.toList() : QVariantList();
    organizationName = text(dictionary, QStringLiteral("organizationName"));
    homePageUrlAdr = text(dictionary, QStringLiteral("homePageUrlAdr"));
}

bool MovaraEvent::registerButtonEnabled() const
{
    return regStatus == QStringLiteral("reg-open");
}

QString MovaraEvent::actualAbout() const
{
    return eventDescription.isEmpty() ? eventInfo : eventDescription;
}

QString MovaraEvent::actualAddress() const
{
    // Empty parts bring no stray comma: no address, "Austin" and "TX" give "Austin, TX".
    return joinedNonEmpty({eventAddress, eventCity, eventState});
}

QString MovaraEvent::description() const
{
    // All texts go into one arg call, which fills the places in a single pass, so an event name
    // containing "%3" is printed as it is.
    return QStringLiteral("assetId: %1\neventName: %2\neventId: %3\neventCity: %4\neventState: %5\neventDate: %6\n"
                          "regStatus: %7\nmetaInterestNames: %8")
        .arg(assetId, eventName, eventId, eventCity, eventState, eventDate.toString(Qt::ISODate), regStatus,
             metaInterestNameArray.join(QStringLiteral(", ")));
}
