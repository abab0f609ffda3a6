/*
 * Plays an event service in memory for tests: event search and details, favorites, action counts,
 * a signed city lookup and generated pictures. The constructor fills a catalogue that depends only
 * on the date it is given, and install() sends a LocalService's requests to answerFor(), which
 * hands what it does not serve to the next handler. answerFor() tries pictures first, then a
 * scripted answer or fault for the path, then the call itself. One State holds all of this behind
 * one mutex, shared by the object and the installed handler. Favorites and action counts need
 * setUserForAuthorization() to be called first; without it they answer 401.
 */
#include "tests/service/EventEndpoints.h"

#include "platform/codec/Json.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>

#include <algorithm>

namespace kova::test {

namespace {

// These paths also key State::scripts, so one queue for "/feed" serves both its search and its
// detail action.
const QString kFeed = QStringLiteral("/feed");
const QString kDetail = QStringLiteral("/rest/fitness/getEventDetails");
const QString kSave = QStringLiteral("/rest/fitness/saveFavoriteEvents");
const QString kDelete = QStringLiteral("/rest/fitness/deleteFavoriteEvents");
const QString kFavorites = QStringLiteral("/rest/fitness/getFavoriteEvents");
const QString kCount = QStringLiteral("/rest/fitness/countEventActions");
const QString kCitySearch = QStringLiteral("/rest/v4/mmo/searchCityByKeywords");
// A prefix, unlike the paths above: a GET below it is answered here even when no picture matches.
const QString kImages = QStringLiteral("/images/events/");

// A small picture of one colour with a white diagonal, as PNG bytes.
QByteArray eventPicturePng(const QColor &colour, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(0, 0, size.width(), size.height());
    // Painting has to end before the image is encoded, while both objects are still alive.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// One place known to the city lookup; the catalogue also takes its towns from this list, so a
// found city has the same state and zip as the events held there.
struct City
{
    QString name;
    QString stateCode;
    QString stateName;
    QString zip;
    double latitude;
    double longitude;
};

const QList<City> &cities()
{
    // The order matters: the constructor picks by index modulo the list's size, so indexes 0, 5
    // and 10 fall in Austin. Inserting or moving an entry changes the towns of the events.
    static const QList<City> list = {
        {QStringLiteral("Austin"), QStringLiteral("TX"), QStringLiteral("Texas"), QStringLiteral("73301"), 30.2672, -97.7431},
        {QStringLiteral("Portland"), QStringLiteral("OR"), QStringLiteral("Oregon"), QStringLiteral("97201"), 45.5152, -122.6784},
        {QStringLiteral("Denver"), QStringLiteral("CO"), QStringLiteral("Colorado"), QStringLiteral("80201"), 39.7392, -104.9903},
        {QStringLiteral("Boston"), QStringLiteral("MA"), QStringLiteral("Massachusetts"), QStringLiteral("02108"), 42.3601, -71.0589},
        {QStringLiteral("New York"), QStringLiteral("NY"), QStringLiteral("New York"), QStringLiteral("10001"), 40.7128, -74.0060},
    };
    return list;
}

const QStringList &raceNames()
{
    // Ten names, reused in rounds by the constructor, which appends the round number to keep names
    // distinct: index 0 is "Maple Creek 5K 1" and index 10 is "Maple Creek 5K 2".
    static const QStringList names = {
        QStringLiteral("Maple Creek 5K"), QStringLiteral("Harbor Lights Run"), QStringLiteral("Pinecone Dash"),
        QStringLiteral("Riverbend Fun Run"), QStringLiteral("Lantern Trail 5K"), QStringLiteral("Sunrise Mile Chase"),
        QStringLiteral("Old Mill Scramble"), QStringLiteral("Copper Hill 5K"), QStringLiteral("Meadowlark Relay"),
        QStringLiteral("Foxglove Stride"),
    };
    return names;
}

// One entry in a path's queue: either a complete answer or a fault that is met by several requests
// in a row.
struct Script
{
    EventEndpoints::Fault fault = EventEndpoints::Fault::Refuse;
    // Lowered by takeScript() after the entry has been used, so a count of 1 or less serves one
    // request.
    int remaining = 1;
    // Read for Malformed alone; empty selects the built-in cut-off JSON.
    QByteArray body;
    // When set, it takes precedence and the fault is not looked at.
    std::optional<ScriptedAnswer> answer;
};

ScriptedAnswer succeeded(const QVariant &results)
{
    return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("results"), results}});
}

// Sets no status of its own, unlike unauthorized(), so a client has to read "success" to notice
// the refusal.
ScriptedAnswer refused(const QString &message)
{
    return ScriptedAnswer::json(
        QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("errorString"), message}});
}

ScriptedAnswer unauthorized()
{
    return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 401);
}

// A body that does not parse, or is not an object, becomes an empty map. The calls then see empty
// fields and refuse through their normal checks.
QVariantMap jsonBody(const RecordedRequest &request)
{
    return platform::Json::parse(request.body).value_or(QVariant()).toMap();
}

// The first of several equal names wins. A missing name and an empty value both read as empty,
// which search() treats as "filter not given".
QString firstValue(const QList<QPair<QString, QString>> &query, const QString &name)
{
    for (const auto &item : query) {
        if (item.first == name)
            return item.second;
    }
    return {};
}

// Builds the short form of an event used in lists, for the feed and the favorites alike.
QVariantMap row(const EventEndpoints::Event &event)
{
    QVariantMap fields{{QStringLiteral("assetId"), event.assetId},
                       {QStringLiteral("assetTypeId"), QStringLiteral("3BF82BBE-CF88-4E8C-A56F-78F5CE87E4C6")},
                       {QStringLiteral("eventName"), event.eventName},
                       {QStringLiteral("eventId"), event.eventId},
                       {QStringLiteral("city"), event.city},
                       {QStringLiteral("state"), event.state},
                       {QStringLiteral("eventDate"), EventEndpoints::rowDate(event.date)},
                       {QStringLiteral("regStatus"), event.regStatus},
                       {QStringLiteral("metaInterestNames"),
                        QVariantList{QStringLiteral("Running"), event.isVirtual ? QStringLiteral("Virtual")
                                                                                 : QStringLiteral("5K")}}};
    // Lists carry coordinates as text with six decimals (30.2672 becomes "30.267200"), while
    // detailMembers() gives numbers. Without coordinates both keys are left out, not sent as zero.
    if (event.hasCoordinates) {
        fields.insert(QStringLiteral("latitude"), QString::number(event.latitude, 'f', 6));
        fields.insert(QStringLiteral("longitude"), QString::number(event.longitude, 'f', 6));
    }
    return fields;
}

// Builds the long form in layers: fixed members, then coordinates, then pictures, then the
// overrides. Each layer may replace what an earlier one set, so the order decides which value
// wins.
QVariantMap detailMembers(const EventEndpoints::Event &event, const QString &imageBase,
                          const QVariantMap &overrides)
{
    QVariantMap members{
        {QStringLiteral("eventLocationName"), event.city + QStringLiteral(" Park")},
        {QStringLiteral("eventAddress"), QStringLiteral("1 Park Road")},
        {QStringLiteral("eventCity"), event.city},
        {QStringLiteral("eventState"), event.state},
        {QStringLiteral("eventZip"), event.zip},
        {QStringLiteral("eventDate"), EventEndpoints::rowDate(event.date)},
        {QStringLiteral("eventCloseDate"), EventEndpoints::rowDate(event.date.addDays(-1))},
        {QStringLiteral("eventDescription"), QStringLiteral("A friendly race for every pace.")},
        {QStringLiteral("eventURL"), QStringLiteral("https://events.example.org/race/") + event.assetId},
        {QStringLiteral("eventRegistrationURL"), QStringLiteral("https://events.example.org/register/") + event.assetId},
        {QStringLiteral("eventRegStatus"), event.regStatus},
        {QStringLiteral("organizationName"), event.organization},
        {QStringLiteral("homePageUrlAdr"), QStringLiteral("https://club.example.org")},
        {QStringLiteral("eventSubEvents"), QVariantList{QStringLiteral("5K")}},
        {QStringLiteral("metaInterestNames"), QVariantList{QStringLiteral("Running")}},
        {QStringLiteral("assetImages"),
         QVariantList{QVariantMap{{QStringLiteral("imageUrlAdr"), QStringLiteral("https://events.example.org/p/1.png")}}}},
    };
    if (event.hasCoordinates) {
        members.insert(QStringLiteral("latitude"), event.latitude);
        members.insert(QStringLiteral("longitude"), event.longitude);
    }
    // With a base set, the logo is added and the placeholder picture gives way to one entry for
    // each photo from 1 to kPhotoCount. Without one, the details have no "eventImageURL" at all.
    if (!imageBase.isEmpty()) {
        members.insert(QStringLiteral("eventImageURL"), imageBase + EventEndpoints::logoPath(event.assetId));
        QVariantList photos;
        for (int n = 1; n <= EventEndpoints::kPhotoCount; ++n)
            photos << QVariantMap{{QStringLiteral("imageUrlAdr"), imageBase + EventEndpoints::photoPath(event.assetId, n)}};
        members.insert(QStringLiteral("assetImages"), photos);
    }
    // Applied last so that a test can change any member built above. An invalid QVariant stands
    // for "remove this key", which lets a test produce details that lack a member.
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) {
        if (it.value().isValid())
            members.insert(it.key(), it.value());
        else
            members.remove(it.key());
    }
    return members;
}

// The terms of an "id" exclusion: "NOT a AND NOT b".
QStringList excludedIds(const QString &term)
{
    // "NOT evt-001 AND NOT evt-004" gives evt-001 and evt-004. Parts that do not begin with "NOT "
    // are ignored; mid(4) cuts off exactly that prefix.
    QStringList ids;
    for (const QString &part : term.split(QStringLiteral(" AND "), Qt::SkipEmptyParts)) {
        if (part.startsWith(QStringLiteral("NOT ")))
            ids << part.mid(4);
    }
    return ids;
}

// "eventNum" counts the rows of this page, not all matches, so a client cannot read the number of
// pages from it.
QVariantMap pageAnswer(const QList<EventEndpoints::Event> &page)
{
    QVariantList rows;
    for (const auto &event : page)
        rows << row(event);
    return {{QStringLiteral("eventNum"), rows.size()}, {QStringLiteral("events"), rows}};
}

// Pages count from 1: page 2 with 10 per page starts at offset 10 and holds the 11th to 20th
// event. The last page may be shorter, and a page past the end is empty.
QList<EventEndpoints::Event> pageOf(const QList<EventEndpoints::Event> &events, int page, int perPage)
{
    if (page < 1 || perPage < 1)
        return {};
    return events.mid((page - 1) * perPage, perPage);
}

} // namespace

// Everything the endpoints remember. Its methods do not lock, so the caller must hold the mutex
// around them and for as long as it uses a pointer from find(). The mutex is not recursive:
// locking it again from inside would deadlock.
struct EventEndpoints::State
{
    mutable QMutex mutex;
    // Called while the mutex is held, so the function must not call back into a locking method of
    // the same EventEndpoints.
    std::function<std::optional<qint64>(const QString &)> userFor;
    QList<Event> events;
    // Asset ids by user, in the order of saving, newest at the end and without duplicates.
    QMap<qint64, QStringList> favorites;
    // Counts by user and action type. The event is not part of the key, so actions on different
    // events add up.
    QMap<QPair<qint64, QString>, int> actions;
    QHash<QString, QList<Script>> scripts;
    QString imageBase;
    // By asset id; an invalid value is kept on purpose as the mark for a member to remove.
    QHash<QString, QVariantMap> detailOverrides;

    QVariantMap detailOf(const Event &event) const
    {
        return detailMembers(event, imageBase, detailOverrides.value(event.assetId));
    }

    // Takes from the front of the path's queue, so scripts run in the order they were added. With
    // a refusal for 2 requests followed by one Hold, three requests meet refusal, refusal, Hold.
    // The entry is copied before the count drops because removeFirst() destroys the original.
    std::optional<Script> takeScript(const QString &path)
    {
        auto it = scripts.find(path);
        if (it == scripts.end() || it->isEmpty())
            return std::nullopt;
        Script script = it->first();
        if (--it->first().remaining <= 0)
            it->removeFirst();
        return script;
    }

    // No header, no installed function and an unknown authorization all give the same empty
    // result, which the calls that need a member turn into a 401.
    std::optional<qint64> user(const RecordedRequest &request) const
    {
        const QString authorization = request.header(QStringLiteral("Authorization"));
        if (authorization.isEmpty() || !userFor)
            return std::nullopt;
        return userFor(authorization);
    }

    const Event *find(const QString &assetId) const
    {
        for (const Event &event : events) {
            if (event.assetId == assetId)
                return &event;
        }
        return nullptr;
    }

    // Keeps the events that pass all the given filters. "near" must be present but its value is
    // not compared: distances are the fixed miles of the catalogue, whatever place is asked for.
    QList<Event> search(const QList<QPair<QString, QString>> &query) const
    {
        if (firstValue(query, QStringLiteral("near")).isEmpty())
            return {};
        QList<Event> found;
        // Tells a missing or non-numeric radius, which switches the distance filter off, from a
        // radius of 0, which lets nothing through since miles start at 1.
        bool radiusOk = false;
        const int radius = firstValue(query, QStringLiteral("radius")).toInt(&radiusOk);
        // The window is "from..to" and includes both days. A half that is missing or not a date
        // leaves that side open, so a lone date without ".." sets just the start.
        const QStringList window = firstValue(query, QStringLiteral("start_date")).split(QStringLiteral(".."));
        const QDate from = QDate::fromString(window.value(0), QStringLiteral("yyyy-MM-dd"));
        const QDate to = QDate::fromString(window.value(1), QStringLiteral("yyyy-MM-dd"));
        const QString text = firstValue(query, QStringLiteral("query"));
        const bool dropVirtual = firstValue(query, QStringLiteral("include_virtual_events")) == QStringLiteral("0");
        const QString organization = firstValue(query, QStringLiteral("organization.organizationName"));
        for (const Event &event : events) {
            if (radiusOk && event.miles > radius)
                continue;
            if (from.isValid() && event.date < from)
                continue;
            if (to.isValid() && event.date > to)
                continue;
            if (!text.isEmpty() && !event.eventName.contains(text, Qt::CaseInsensitive)
                && !event.city.contains(text, Qt::CaseInsensitive))
                continue;
            if (dropVirtual && event.isVirtual)
                continue;
            if (!organization.isEmpty() && event.organization != organization)
                continue;
            found << event;
        }
        const QString sort = firstValue(query, QStringLiteral("sort"));
        // The stable sort keeps catalogue order among equal events, so pages fetched one after
        // another neither repeat nor skip any. Other sort values leave catalogue order, which
        // already runs by ascending date.
        if (sort == QStringLiteral("distance"))
            std::stable_sort(found.begin(), found.end(), [](const Event &a, const Event &b) { return a.miles < b.miles; });
        else if (sort == QStringLiteral("date_asc"))
            std::stable_sort(found.begin(), found.end(), [](const Event &a, const Event &b) { return a.date < b.date; });
        return found;
    }
};

// Derives each field from the index alone, with differing periods so that the properties mix. The
// same date gives the same catalogue, and tests may rely on particular events.
EventEndpoints::EventEndpoints(const QDate &today) : d(std::make_shared<State>())
{
    for (int i = 0; i < kCatalogueSize; ++i) {
        const City &city = cities().at(i % cities().size());
        Event event;
        // Padded to three digits and counted from 1: index 0 is "evt-001".
        event.assetId = QStringLiteral("evt-%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        event.eventId = QString::number(5000 + i);
        event.eventName = raceNames().at(i % raceNames().size()) + QStringLiteral(" %1").arg(i / raceNames().size() + 1);
        event.city = city.name;
        event.state = city.stateCode;
        event.zip = city.zip;
        // One race every second day from the given date, so index 3 is six days later.
        event.date = today.addDays(2 * i);
        // Spreads the distances over 1 to 140 out of date order, so sorting by distance differs
        // from sorting by date: index 10 gives 131 miles, index 11 wraps round to 4.
        event.miles = (i * 13) % 140 + 1;
        // Indexes 4, 13, 22 and so on.
        event.isVirtual = i % 9 == 4;
        // Shifts events of one city apart: index 0 lies at latitude 30.2672, index 5, also in
        // Austin, at 30.2722. The longitude shift uses the same period as the city list, so it is
        // equal for all events of a city.
        event.latitude = city.latitude + 0.001 * (i % 7);
        event.longitude = city.longitude - 0.001 * (i % 5);
        event.regStatus = i % 6 == 5 ? QStringLiteral("reg-unavailable") : QStringLiteral("reg-open");
        // Indexes 2, 17, 32 and so on belong to the featured organization.
        event.organization = i % 15 == 2 ? kFeaturedOrganization : QStringLiteral("Kova Running Club");
        d->events << event;
    }
}

EventEndpoints::~EventEndpoints() = default;

void EventEndpoints::install(LocalService &service, std::function<ScriptedAnswer(const RecordedRequest &)> next)
{
    // The handler owns a share of the State, not a pointer to this object, so it keeps working if
    // the EventEndpoints is destroyed before the service.
    service.setHandler([state = d, next = std::move(next)](const RecordedRequest &request) {
        if (auto mine = answerFor(*state, request))
            return *mine;
        // answerFor() has released the mutex by now, so the next handler may use these endpoints
        // itself.
        if (next)
            return next(request);
        return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 404);
    });
}

// Works on the same State as the installed handler, so a call here also uses up scripts and
// changes favorites and counts.
std::optional<ScriptedAnswer> EventEndpoints::answer(const RecordedRequest &request)
{
    return answerFor(*d, request);
}

void EventEndpoints::setUserForAuthorization(std::function<std::optional<qint64>(const QString &)> user)
{
    QMutexLocker lock(&d->mutex);
    d->userFor = std::move(user);
}

// Returns a copy; later changes such as setHasCoordinates() do not show in it.
QList<EventEndpoints::Event> EventEndpoints::catalogue() const
{
    QMutexLocker lock(&d->mutex);
    return d->events;
}

// Uses the same search as the feed but without paging or the "id" exclusion, which gives a test
// the full list to compare pages with.
QList<EventEndpoints::Event> EventEndpoints::matching(const QList<QPair<QString, QString>> &query) const
{
    QMutexLocker lock(&d->mutex);
    return d->search(query);
}

void EventEndpoints::setHasCoordinates(const QString &assetId, bool hasCoordinates)
{
    QMutexLocker lock(&d->mutex);
    for (Event &event : d->events) {
        if (event.assetId == assetId)
            event.hasCoordinates = hasCoordinates;
    }
}

// Put directly before paths that begin with a slash, so the base should end without one. An empty
// base brings back the placeholder picture.
void EventEndpoints::setImageBaseUrl(const QString &baseUrl)
{
    QMutexLocker lock(&d->mutex);
    d->imageBase = baseUrl;
}

// Merges with members set earlier for the event: a repeated key takes the new value, the others
// stay.
void EventEndpoints::setDetailMembers(const QString &assetId, const QVariantMap &members)
{
    QMutexLocker lock(&d->mutex);
    QVariantMap &overrides = d->detailOverrides[assetId];
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        overrides.insert(it.key(), it.value());
}

// Used both to write the picture addresses into the details and to recognise the requests for
// them, so the two cannot drift apart; photoPath() works the same way.
QString EventEndpoints::logoPath(const QString &assetId)
{
    return kImages + assetId + QStringLiteral("/logo.png");
}

QString EventEndpoints::photoPath(const QString &assetId, int number)
{
    return kImages + assetId + QStringLiteral("/photo-%1.png").arg(number);
}

QColor EventEndpoints::logoColor()
{
    return QColor(30, 110, 200);
}

QColor EventEndpoints::photoColor(int number)
{
    static const QList<QColor> colours = {QColor(40, 160, 90), QColor(200, 120, 40), QColor(140, 60, 170),
                                          QColor(60, 140, 160), QColor(170, 50, 70)};
    // Photo numbers start at 1 and wrap after five colours: 1 gives index 0, 6 gives index 0
    // again. Adding the size keeps the index from going negative for number 0, which gives index
    // 4.
    return colours.at((number - 1 + colours.size()) % colours.size());
}

QStringList EventEndpoints::favoritesOf(qint64 userId) const
{
    QMutexLocker lock(&d->mutex);
    return d->favorites.value(userId);
}

int EventEndpoints::actionTotal(qint64 userId, const QString &type) const
{
    QMutexLocker lock(&d->mutex);
    // A pair that was never counted reads as 0.
    return d->actions.value({userId, type});
}

void EventEndpoints::scriptFault(const QString &path, Fault fault, int count, const QByteArray &body)
{
    QMutexLocker lock(&d->mutex);
    // Joins the end of the queue, so it takes effect once earlier scripts for the path are used
    // up.
    d->scripts[path].append(Script{fault, count, body, std::nullopt});
}

void EventEndpoints::scriptAnswer(const QString &path, const ScriptedAnswer &answer)
{
    QMutexLocker lock(&d->mutex);
    // Serves a single request. Refuse merely fills the field, since a set answer is returned
    // before the fault is read.
    d->scripts[path].append(Script{Fault::Refuse, 1, {}, answer});
}

QString EventEndpoints::rowDate(const QDate &date)
{
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

// Sorts the parameters by name, joins them as "name:value" with semicolons and takes the SHA-256
// as lowercase hex. The parameters q=Denver and a=1 are hashed as "a:1;q:Denver" in either order.
// Names should be distinct, as values play no part in the sorting.
QString EventEndpoints::signatureFor(const QList<QPair<QString, QString>> &parameters)
{
    QList<QPair<QString, QString>> sorted = parameters;
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList pairs;
    for (const auto &item : sorted)
        pairs << item.first + u':' + item.second;
    return QString::fromLatin1(
        QCryptographicHash::hash(pairs.join(u';').toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The order of the steps is part of the behaviour: pictures and foreign paths never touch the
// scripts, and a script comes before the checks of method and user. An empty result means "not
// mine" and lets install() try the next handler.
std::optional<ScriptedAnswer> EventEndpoints::answerFor(State &state, const RecordedRequest &request)
{
    if (request.method == QStringLiteral("GET") && request.path.startsWith(kImages)) {
        QMutexLocker lock(&state.mutex);
        for (const Event &event : std::as_const(state.events)) {
            if (request.path == logoPath(event.assetId))
                return ScriptedAnswer::text(eventPicturePng(logoColor(), QSize(64, 64)), 200, QStringLiteral("image/png"));
            // Goes two numbers beyond the photos listed in the details, so members set by a test
            // can point to extra pictures that really load.
            for (int n = 1; n <= kPhotoCount + 2; ++n) {
                if (request.path == photoPath(event.assetId, n))
                    return ScriptedAnswer::text(eventPicturePng(photoColor(n), QSize(120, 84)), 200,
                                                QStringLiteral("image/png"));
            }
        }
        return ScriptedAnswer::text("Not Found", 404);
    }
    const QStringList served = {kFeed, kDetail, kSave, kDelete, kFavorites, kCount, kCitySearch};
    // Checked before the mutex is taken, so requests for other paths use up no script.
    if (!served.contains(request.path))
        return registrationPage(request);

    QMutexLocker lock(&state.mutex);
    bool hold = false;
    // Taken before the call is examined, so a request with the wrong method or no user uses up a
    // script too.
    if (const auto script = state.takeScript(request.path)) {
        // Returned exactly as scripted; held() is not applied to it.
        if (script->answer)
            return *script->answer;
        switch (script->fault) {
        case Fault::Refuse:
            return refused(QStringLiteral("The event service is unavailable."));
        case Fault::ServerError:
            return ScriptedAnswer::text("Internal Server Error", 500);
        case Fault::Malformed:
            // Sent with status 200 and a JSON type, so the failure shows only when the client
            // parses the body.
            return ScriptedAnswer::text(script->body.isEmpty() ? QByteArray("{\"success\": tr") : script->body, 200,
                                        QStringLiteral("application/json"));
        case Fault::Hold:
            // The request is still carried out in full, with its changes to favorites and counts;
            // just the finished answer is marked.
            hold = true;
            break;
        }
    }
    // Copies the flag, so it has to be defined after the switch has settled it. The normal answers
    // below pass through here, otherwise a scripted Hold would be lost for them.
    const auto held = [hold](ScriptedAnswer answer) {
        answer.hold = hold;
        return answer;
    };

    if (request.path == kFeed && request.method == QStringLiteral("GET")) {
        const QString action = request.queryValue(QStringLiteral("action"));
        if (action == QStringLiteral("getEventDetails")) {
            const Event *event = state.find(request.queryValue(QStringLiteral("assetGuid")));
            if (!event)
                return held(refused(QStringLiteral("Event not found")));
            QVariantMap flat = state.detailOf(*event);
            // The feed's details are flat, with the id among the members, while the POST call
            // nests them under "event". Being inserted last, this id also wins over an override.
            flat.insert(QStringLiteral("eventId"), event->eventId);
            return held(succeeded(QVariantMap{{QStringLiteral("getEventDetails"), flat}}));
        }
        if (action != QStringLiteral("eventPassthrough"))
            return held(refused(QStringLiteral("Unknown action")));
        const QList<Event> found = state.search(request.query);
        bool pageOk = false, perPageOk = false;
        const int page = request.queryValue(QStringLiteral("current_page")).toInt(&pageOk);
        const int perPage = request.queryValue(QStringLiteral("per_page")).toInt(&perPageOk);
        // A missing or non-numeric value means page 1 and 10 rows; a given page of 0 yields no
        // rows.
        QList<Event> rows = pageOf(found, pageOk ? page : 1, perPageOk ? perPage : 10);
        const QStringList excluded = excludedIds(request.queryValue(QStringLiteral("id")));
        // Exclusion follows paging, so it shortens a page instead of pulling up later events: 2
        // excluded ids among 10 rows leave 8, and the next page still starts at the 11th match.
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const Event &event) { return excluded.contains(event.assetId); }),
                   rows.end());
        return held(succeeded(QVariantMap{{QStringLiteral("getEvents"), pageAnswer(rows)}}));
    }

    if (request.path == kCitySearch && request.method == QStringLiteral("GET")) {
        // The signature covers the whole query, so the client has to sign exactly the parameters
        // it sends.
        if (request.header(QStringLiteral("auth_key")) != signatureFor(request.query))
            return held(ScriptedAnswer::json(QVariantMap{{QStringLiteral("error"), QStringLiteral("bad signature")}}, 403));
        const QString q = request.queryValue(QStringLiteral("q")).trimmed();
        for (const City &city : cities()) {
            // "Denver", "Denver, CO" and "Colorado" all find Denver. The whole text must match,
            // ignoring case, and the first city in the list wins.
            const QStringList names = {city.name, city.name + QStringLiteral(", ") + city.stateCode, city.stateName};
            if (q.isEmpty() || !std::any_of(names.begin(), names.end(),
                                            [&](const QString &name) { return name.compare(q, Qt::CaseInsensitive) == 0; }))
                continue;
            return held(ScriptedAnswer::json(QVariantMap{
                {QStringLiteral("result"),
                 QVariantMap{{QStringLiteral("city"), city.name},
                             {QStringLiteral("stateCode"), city.stateCode},
                             {QStringLiteral("stateName"), city.stateName},
                             {QStringLiteral("country"), QStringLiteral("USA")},
                             {QStringLiteral("zipCode"), city.zip},
                             {QStringLiteral("latitude"), QString::number(city.latitude, 'f', 4)},
                             {QStringLiteral("longitude"), QString::number(city.longitude, 'f', 4)}}}}));
        }
        // No match is an empty object with no "result", not a refusal. The lookup does not use the
        // success envelope at all.
        return held(ScriptedAnswer::json(QVariantMap()));
    }

    if (request.method != QStringLiteral("POST"))
        return std::nullopt;
    const QVariantMap body = jsonBody(request);
    // Resolved before the details call, which works without a user and needs one just to fill
    // "isFavorite".
    const std::optional<qint64> user = state.user(request);

    if (request.path == kDetail) {
        const Event *event = state.find(body.value(QStringLiteral("assetGuid")).toString());
        if (!event)
            return held(refused(QStringLiteral("Event not found")));
        const bool favorite = user && state.favorites.value(*user).contains(event->assetId);
        // Sums the VIEW counts of all users. As counts are not kept by event, 3 views by one user
        // and 2 by another show as 5 on every event.
        int views = 0;
        for (auto it = state.actions.cbegin(); it != state.actions.cend(); ++it) {
            if (it.key().second == QStringLiteral("VIEW"))
                views += it.value();
        }
        return held(succeeded(QVariantMap{{QStringLiteral("eventId"), event->eventId},
                                          {QStringLiteral("assetId"), event->assetId},
                                          {QStringLiteral("assetTypeId"), QStringLiteral("3BF82BBE-CF88-4E8C-A56F-78F5CE87E4C6")},
                                          {QStringLiteral("eventName"), event->eventName},
                                          {QStringLiteral("isFavorite"), favorite},
                                          {QStringLiteral("eventViewNumber"), views},
                                          {QStringLiteral("event"), state.detailOf(*event)}}));
    }

    // The calls below read *user without a further check, so they must stay after this line.
    if (!user)
        return held(unauthorized());

    if (request.path == kSave || request.path == kDelete) {
        QStringList &favorites = state.favorites[*user];
        // Ids are handled one at a time, and an unknown one ends the call with a refusal; changes
        // made for the ids before it remain.
        for (const QVariant &id : body.value(QStringLiteral("assetGuids")).toList()) {
            const QString assetId = id.toString();
            if (!state.find(assetId))
                return held(refused(QStringLiteral("Event not found")));
            // Removing first keeps the list free of duplicates and moves an id saved again to the
            // end: saving a into [a, b] gives [b, a]. Deleting an id that is not a favorite
            // succeeds and changes nothing.
            favorites.removeAll(assetId);
            if (request.path == kSave)
                favorites.append(assetId);
        }
        return held(succeeded(QVariantMap()));
    }

    if (request.path == kFavorites) {
        QList<Event> favorites;
        for (const QString &assetId : state.favorites.value(*user)) {
            if (const Event *event = state.find(assetId))
                favorites << *event;
        }
        // A sort method is required: a missing one is refused like an unknown one. Events that
        // compare equal stay in the order of saving.
        const QString sort = body.value(QStringLiteral("sortMethod")).toString();
        if (sort == QStringLiteral("DATE_DESC"))
            std::stable_sort(favorites.begin(), favorites.end(), [](const Event &a, const Event &b) { return a.date > b.date; });
        else if (sort == QStringLiteral("DATE_ASC"))
            std::stable_sort(favorites.begin(), favorites.end(), [](const Event &a, const Event &b) { return a.date < b.date; });
        else if (sort == QStringLiteral("DISTANCE"))
            std::stable_sort(favorites.begin(), favorites.end(), [](const Event &a, const Event &b) { return a.miles < b.miles; });
        else
            return held(refused(QStringLiteral("Unknown sort method")));
        // Unlike in the feed, paging has no defaults here. A missing page or size reads as 0, for
        // which pageOf() gives an empty page.
        const QList<Event> page = pageOf(favorites, body.value(QStringLiteral("currentPage")).toInt(),
                                         body.value(QStringLiteral("pageSize")).toInt());
        return held(succeeded(QVariantMap{{QStringLiteral("events"), pageAnswer(page)}}));
    }

    // The action counter.
    const QString type = body.value(QStringLiteral("type")).toString();
    // The event id must be present but is not looked up; the type has to match one of the three
    // words exactly, capitals included.
    if (body.value(QStringLiteral("eventId")).toString().isEmpty()
        || !QStringList{QStringLiteral("VIEW"), QStringLiteral("SHARE"), QStringLiteral("REGISTER")}.contains(type))
        return held(refused(QStringLiteral("Invalid request parameter")));
    // A new pair starts at 0, so the first action answers a total of 1.
    const int total = ++state.actions[{*user, type}];
    return held(succeeded(QVariantMap{{QStringLiteral("total"), total}}));
}

} // namespace kova::test
