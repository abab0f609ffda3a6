#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// A latitude and longitude in degrees.
struct EventCoordinate
{
    double latitude = 0;
    double longitude = 0;
};

// One race of a search or favourites answer, read by hand from its row. A
// row never fails to read: a missing or null value gives the empty text (or
// the default named below), a date that does not read stays invalid, a
// coordinate that is not a number is 0. Fields a row does not carry stay
// null until the detail dictionary fills them. Main thread only.
class MovaraEvent
{
public:
    QString assetId;       // the event's key on the event service
    QString assetTypeId;
    QString eventName;
    QString eventId;
    QString eventAddress;
    QString eventCity;
    QString eventState;
    QString eventZipCode;
    QDateTime eventDate;        // local midnight of "MM/dd/yyyy"; invalid when absent or unreadable
    QVariant eventTime;         // as the detail dictionary gives it
    QDateTime eventCloseDate;   // like eventDate
    QString eventRegistrationURL;
    QVariantList eventDetails;
    QString eventDetailsURL;    // the event's detail-page link
    QString eventDescription;
    QString eventInfo;
    QVariantList eventCategories;
    QString eventLocationName;
    QString eventImageURL;
    QString eventURL;
    QString eventFees;
    EventCoordinate coordinate;
    QString regStatus;          // "reg-open" when registration is open
    QString title;
    QString subtitle;
    QString additionalInfo;
    QString substitutionURL;
    QString contactPhone;
    QString contactEmail;
    QStringList metaInterestNameArray;
    QVariantList photosArray;
    QString homePageUrlAdr;
    QString organizationName;

    static std::shared_ptr<MovaraEvent> eventFromDictionary(const QVariantMap &dictionary);
    // Reads a search or favourites row.
    void initFromResultDictionary(const QVariantMap &dictionary);
    // Overwrites the record from a flat detail dictionary of the older
    // detail request; city and state only while they are still null.
    void setWithDictionary(const QVariantMap &dictionary);

    // Registration is open: the status is "reg-open" exactly (case matters).
    bool registerButtonEnabled() const;
    // The description when not empty, else the info (may be null).
    QString actualAbout() const;
    // The non-empty ones of address, city and state, joined with ", ".
    QString actualAddress() const;
    QString description() const;

    // "MM/dd/yyyy" as local midnight in the device's zone (en_US_POSIX);
    // invalid for any other text.
    static QDateTime dateFromEventText(const QString &text);
    // A value read as a 32-bit float and widened, as the service's rows are
    // kept: 33.0123456789 becomes 33.01234436035156. Not a number gives 0.
    static double singlePrecisionDegrees(const QVariant &value);
};

using MovaraEventPtr = std::shared_ptr<MovaraEvent>;
using MovaraEventList = QList<MovaraEventPtr>;
