#pragma once

#include "tests/service/LocalService.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace kova::test {

// The event service of the mobile API, simulated and stateful, over a
// fixed catalogue of fictional races dated from a given day ("today" of
// the test's clock):
// - GET "/feed" with "action" "eventPassthrough": the search. Filters by
//   "near" (required), "radius" (miles from the searched place), "start_date"
//   ("from..to", the end optional), "query" (in the name or city, any case),
//   "include_virtual_events" ("0" drops virtual races),
//   "organization.organizationName"; sorts by "sort" ("relevance": catalogue
//   order, "distance", "date_asc"); pages by "current_page" and "per_page";
//   and leaves out the races an "id" term names ("NOT a AND NOT b"), applied
//   after paging so a page never shifts. Answers results.getEvents
//   {eventNum: rows in this page, events}.
// - GET "/feed" with "action" "getEventDetails" and "assetGuid": the older
//   flat detail under results.getEventDetails.
// - POST "/rest/fitness/getEventDetails" {assetGuid}: the detail object
//   (six keys on top, the rest under "event"; "isFavorite" for the caller).
// - POST ".../saveFavoriteEvents", ".../deleteFavoriteEvents" {assetGuids},
//   ".../getFavoriteEvents" {currentPage, pageSize, sortMethod: DATE_DESC,
//   DATE_ASC or DISTANCE} and ".../countEventActions" {eventId, type}: per
//   user (the Authorization value's, see setUserForAuthorization); without
//   one 401. The counter answers the user's running total of that action.
// - GET "/images/events/<assetId>/logo.png" and ".../photo-<n>.png": small
//   PNGs drawn here, one colour each (logoColor, photoColor). Once
//   setImageBaseUrl() names this service, the detail lists the logo and
//   kPhotoCount photos there; before, one photo on a fictional host.
// - GET "/rest/v4/mmo/searchCityByKeywords" {q}: the city search. The
//   "auth_key" header must be the request's signature (the SHA-256 of the
//   canonical parameter text), else 403. Answers {"result": place} for a
//   known city (by name, "City, ST" or state name, any case), {} otherwise.
// - Registration pages (registrationPage), reached through the event's
//   "/register/<assetId>" address on this service: see below.
//
// Scripted answers take the next matching requests before the catalogue
// does: a refusal, a 500, a malformed body, a given body, or the
// catalogue's own answer held until LocalService::releaseHeld(). Requests
// it does not serve go to the next handler (install). Thread-safe.
class EventEndpoints
{
public:
    static constexpr int kCatalogueSize = 75;
    static constexpr int kPhotoCount = 3;
    static inline const QString kFeaturedOrganization = QStringLiteral("The Color Run");

    struct Event
    {
        QString assetId;
        QString eventId;
        QString eventName;
        QString city;
        QString state;
        QString zip;
        QDate date;
        int miles = 0;   // from any searched place
        bool isVirtual = false;
        bool hasCoordinates = true;
        double latitude = 0;
        double longitude = 0;
        QString regStatus;
        QString organization;
    };

    enum class Fault { Refuse, ServerError, Malformed, Hold };

    // The catalogue's first race is on `today`, each next one two days later.
    explicit EventEndpoints(const QDate &today);
    ~EventEndpoints();
    EventEndpoints(const EventEndpoints &) = delete;
    EventEndpoints &operator=(const EventEndpoints &) = delete;

    std::optional<ScriptedAnswer> answer(const RecordedRequest &request);
    // Makes answer() the service's fallback; the rest goes to `next` (none: 404).
    void install(LocalService &service, std::function<ScriptedAnswer(const RecordedRequest &)> next = {});

    // The user an Authorization value acts for; none: 401.
    void setUserForAuthorization(std::function<std::optional<qint64>(const QString &authorization)> user);

    QList<Event> catalogue() const;
    // The races `search` would list in order, before paging (for checks).
    QList<Event> matching(const QList<QPair<QString, QString>> &query) const;
    void setHasCoordinates(const QString &assetId, bool hasCoordinates);
    // Where the detail's pictures live: this service's base URL.
    void setImageBaseUrl(const QString &baseUrl);
    // Changes members of the event's detail object ("event"): a value
    // replaces the member, an invalid QVariant removes it.
    void setDetailMembers(const QString &assetId, const QVariantMap &members);

    static QString logoPath(const QString &assetId);
    static QString photoPath(const QString &assetId, int number);
    static QColor logoColor();
    static QColor photoColor(int number);

    QStringList favoritesOf(qint64 userId) const;
    int actionTotal(qint64 userId, const QString &type) const;

    // The next `count` requests to `path` meet the fault (Hold: the
    // catalogue's answer, held). `body` replaces the Malformed bytes.
    void scriptFault(const QString &path, Fault fault, int count = 1, const QByteArray &body = QByteArray());
    // The next request to `path` gets exactly this answer.
    void scriptAnswer(const QString &path, const ScriptedAnswer &answer);

    // "MM/dd/yyyy" of a date, as rows carry it.
    static QString rowDate(const QDate &date);
    // The signature the city search expects for flat text parameters.
    static QString signatureFor(const QList<QPair<QString, QString>> &parameters);

    // The registration web site of the races, served on any host name:
    // - GET "/register/<assetId>" a form (input "runner", a "Continue" link
    //   to "/register/<assetId>/details") that submits by GET to
    //   "/register/confirmation.cfm" with "orderId"; a first visit (no
    //   "reg_visitor" cookie sent) gets "reg_visitor" from the server and
    //   "stop_mobi" and "mdr_browser" from the page's script, a year each;
    // - GET "/register/<assetId>/details" a second page of the form;
    // - the confirmation pages "/register/confirmation.cfm",
    //   "/page/confirmation.htm", "/confirmation" and "/Confirmation".
    // Nothing else: no answer.
    static std::optional<ScriptedAnswer> registrationPage(const RecordedRequest &request);

private:
    struct State;
    static std::optional<ScriptedAnswer> answerFor(State &state, const RecordedRequest &request);
    std::shared_ptr<State> d;
};

} // namespace kova::test
