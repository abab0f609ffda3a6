#pragma once

#include "platform/foundation/Error.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

// One photo of an event: six optional texts under their own names.
class KovaAssetImages
{
public:
    QString imageCaptionTxt;
    QString imageName;
    QString imageType;
    QString imageUrlAdr;   // the picture's address
    QString linkTarget;
    QString linkUrl;

    // nullptr (and *error) when the value is not a dictionary or a field
    // has a type no text converts from.
    static std::shared_ptr<KovaAssetImages> fromDictionary(const QVariant &json, platform::Error *error);
};

// The full detail of one event as the detail request answers it: six keys
// at the top of the detail object, the rest inside its member "event". Every
// field is optional except the coordinate: without "event"."latitude" and
// "event"."longitude" there is no record. Main thread only.
class KovaEvent
{
public:
    QString eventId;
    QString assetId;
    QString assetTypeId;
    QString eventName;
    QString eventLocationName;
    QString eventAddress;
    QString eventCity;
    QString eventState;
    QString eventDate;        // "MM/dd/yyyy"
    QString eventCloseDate;   // "MM/dd/yyyy", registration closes
    QString eventInfo;
    QString eventDescription;
    QString eventDetails;
    QString contactPhone;
    QString contactEmail;
    QString eventURL;               // the event's detail-page link
    QString eventRegistrationURL;   // the registration page
    QString eventRegStatus;
    QString eventNextPriceChange;
    double latitude = 0;
    double longitude = 0;
    QString eventImageURL;
    QVariantList eventSubEvents;
    QVariantList metaInterestNames;
    QList<std::shared_ptr<KovaAssetImages>> assetImages;
    QString organizationName;
    QString homePageUrlAdr;
    QVariant isFavorite;        // a number (boolean); invalid when absent
    QVariant eventViewNumber;   // a number; invalid when absent

    // Model field → key path in the detail object, for the 23 fields kept
    // inside "event".
    static QList<QPair<QString, QString>> keyMapper();

    static std::shared_ptr<KovaEvent> fromDictionary(const QVariant &json, platform::Error *error);

    bool registerButtonEnabled() const;
    QString actualAbout() const;
    QString actualAddress() const;
};

using KovaEventPtr = std::shared_ptr<KovaEvent>;
