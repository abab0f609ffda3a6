/*
 * Builds event records from the JSON of a detail answer and derives a few display values from
 * them. Parsing runs in stages, first the top-level keys, then the members of "event", then two
 * untyped arrays, and the first stage that fails ends it without a record. Field types are checked
 * by JsonModelReader, which remembers a failure until finish() is asked for the result. The
 * remaining methods compute from the filled fields and change nothing.
 */
#include "app/services/events/KovaEvent.h"

#include "app/services/community/JsonModelReader.h"

#include <QVariantMap>

namespace {

// An optional array member: empty when missing or null; another type fails
// the record like any mistyped field.
QVariantList optionalArray(const QVariantMap &dictionary, const QString &key, bool *ok)
{
    const QVariant value = dictionary.value(key);
    if (!value.isValid() || value.isNull())
        return {};
    // The flag is only ever lowered here, so the caller can set it to true once, read several
    // arrays and test it at the end.
    if (value.typeId() != QMetaType::QVariantList) {
        *ok = false;
        return {};
    }
    return value.toList();
}

// Skips empty parts so no stray separators appear: {"1 Main St", "", "CA"} gives "1 Main St, CA",
// and all empty parts give an empty string.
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

std::shared_ptr<KovaAssetImages> KovaAssetImages::fromDictionary(const QVariant &json, platform::Error *error)
{
    JsonModelReader in(json, "KovaAssetImages");
    auto image = std::make_shared<KovaAssetImages>();
    image->imageCaptionTxt = in.optionalString(QStringLiteral("imageCaptionTxt"));
    image->imageName = in.optionalString(QStringLiteral("imageName"));
    image->imageType = in.optionalString(QStringLiteral("imageType"));
    image->imageUrlAdr = in.optionalString(QStringLiteral("imageUrlAdr"));
    image->linkTarget = in.optionalString(QStringLiteral("linkTarget"));
    image->linkUrl = in.optionalString(QStringLiteral("linkUrl"));
    return in.finish(image, error);
}

// Pairs each field with its dotted path, such as {"latitude", "event.latitude"}. fromDictionary()
// does not consult this list, so a field added inside "event" has to be entered in both places.
QList<QPair<QString, QString>> KovaEvent::keyMapper()
{
    static const QStringList inside = {
        QStringLiteral("eventLocationName"), QStringLiteral("eventAddress"), QStringLiteral("eventCity"),
        QStringLiteral("eventState"), QStringLiteral("eventDate"), QStringLiteral("eventCloseDate"),
        QStringLiteral("eventInfo"), QStringLiteral("eventDescription"), QStringLiteral("eventDetails"),
        QStringLiteral("contactPhone"), QStringLiteral("contactEmail"), QStringLiteral("eventURL"),
        QStringLiteral("eventRegistrationURL"), QStringLiteral("eventRegStatus"),
        QStringLiteral("eventNextPriceChange"), QStringLiteral("latitude"), QStringLiteral("longitude"),
        QStringLiteral("eventImageURL"), QStringLiteral("eventSubEvents"), QStringLiteral("metaInterestNames"),
        QStringLiteral("assetImages"), QStringLiteral("organizationName"), QStringLiteral("homePageUrlAdr")};
    QList<QPair<QString, QString>> map;
    for (const QString &field : inside)
        map.append({field, QStringLiteral("event.") + field});
    return map;
}

std::shared_ptr<KovaEvent> KovaEvent::fromDictionary(const QVariant &json, platform::Error *error)
{
    JsonModelReader top(json, "KovaEvent");
    auto event = std::make_shared<KovaEvent>();
    event->eventId = top.optionalString(QStringLiteral("eventId"));
    event->assetId = top.optionalString(QStringLiteral("assetId"));
    event->assetTypeId = top.optionalString(QStringLiteral("assetTypeId"));
    event->eventName = top.optionalString(QStringLiteral("eventName"));
    // A JSON boolean is the number the flag stands for.
    const QVariant favorite = json.toMap().value(QStringLiteral("isFavorite"));
    event->isFavorite = favorite.typeId() == QMetaType::Bool ? QVariant(favorite.toBool() ? 1 : 0)
                                                             : top.optionalNumber(QStringLiteral("isFavorite"));
    event->eventViewNumber = top.optionalNumber(QStringLiteral("eventViewNumber"));
    // Nothing below looks at this reader again, so a mistyped top-level key has to be reported
    // here or it would be lost.
    if (!top.ok())
        return top.finish(event, error);

    // A missing "event" reads as an empty one, so the required coordinate
    // is what refuses it.
    const QVariant inner = json.toMap().value(QStringLiteral("event"));
    // Only a missing or null "event" is replaced by an empty map. A value of another type goes to
    // the reader unchanged, so it is judged as what it is.
    JsonModelReader in(inner.isValid() && !inner.isNull() ? inner : QVariant(QVariantMap()), "KovaEvent.event");
    event->eventLocationName = in.optionalString(QStringLiteral("eventLocationName"));
    event->eventAddress = in.optionalString(QStringLiteral("eventAddress"));
    event->eventCity = in.optionalString(QStringLiteral("eventCity"));
    event->eventState = in.optionalString(QStringLiteral("eventState"));
    event->eventDate = in.optionalString(QStringLiteral("eventDate"));
    event->eventCloseDate = in.optionalString(QStringLiteral("eventCloseDate"));
    event->eventInfo = in.optionalString(QStringLiteral("eventInfo"));
    event->eventDescription = in.optionalString(QStringLiteral("eventDescription"));
    event->eventDetails = in.optionalString(QStringLiteral("eventDetails"));
    event->contactPhone = in.optionalString(QStringLiteral("contactPhone"));
    event->contactEmail = in.optionalString(QStringLiteral("contactEmail"));
    event->eventURL = in.optionalString(QStringLiteral("eventURL"));
    event->eventRegistrationURL = in.optionalString(QStringLiteral("eventRegistrationURL"));
    event->eventRegStatus = in.optionalString(QStringLiteral("eventRegStatus"));
    event->eventNextPriceChange = in.optionalString(QStringLiteral("eventNextPriceChange"));
    // Required, so an absent coordinate is refused instead of passing as the fields' default of 0,
    // which is itself a valid position.
    event->latitude = in.requiredDouble(QStringLiteral("latitude"));
    event->longitude = in.requiredDouble(QStringLiteral("longitude"));
    event->eventImageURL = in.optionalString(QStringLiteral("eventImageURL"));
    event->assetImages = in.optionalList<KovaAssetImages>(QStringLiteral("assetImages"));
    event->organizationName = in.optionalString(QStringLiteral("organizationName"));
    event->homePageUrlAdr = in.optionalString(QStringLiteral("homePageUrlAdr"));
    if (!in.ok())
        return in.finish(event, error);

    bool arraysOk = true;
    const QVariantMap members = inner.toMap();
    // These two are read from the raw map because their elements stay plain QVariants, with no
    // model class to convert them to. Both are read before the flag is tested.
    event->eventSubEvents = optionalArray(members, QStringLiteral("eventSubEvents"), &arraysOk);
    event->metaInterestNames = optionalArray(members, QStringLiteral("metaInterestNames"), &arraysOk);
    if (!arraysOk) {
        // Callers may pass no error slot, as fetchEventDetail1WithEvent() does, and then learn of
        // the failure from the null result alone.
        if (error)
            *error = platform::Error::make(JsonModelReader::kErrorDomain, JsonModelReader::InvalidData,
                                           QStringLiteral("KovaEvent: an array member is not an array"));
        return nullptr;
    }
    return event;
}

// The comparison is exact and case-sensitive, so an absent status or any other spelling leaves the
// button disabled.
bool KovaEvent::registerButtonEnabled() const
{
    return eventRegStatus == QStringLiteral("reg-open");
}

// The description wins whenever it has text. eventInfo is the fallback, and the result is empty
// when both are.
QString KovaEvent::actualAbout() const
{
    return eventDescription.isEmpty() ? eventInfo : eventDescription;
}

QString KovaEvent::actualAddress() const
{
    return joinedNonEmpty({eventAddress, eventCity, eventState});
}
