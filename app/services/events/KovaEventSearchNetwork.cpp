/*
 * Runs the event searches, the favorites list, the detail lookups and the favorite changes through
 * EventNetworkHelper, and turns each raw answer into a typed completion. The two list fetches
 * share one pagination state, one loading flag and one generation counter: beginPage() opens a
 * page, acceptAnswer() filters late answers and completePage() merges the rows. Because that state
 * is shared, refreshing either list voids a pending page of the other. Detail and favorite
 * requests stay outside it and may overlap freely. Callbacks reach the client through a weak
 * handle and do nothing once it is destroyed.
 */
#include "app/services/events/KovaEventSearchNetwork.h"

#include "app/services/Global.h"

#include <QSet>

namespace {

// These names go out as the last completion argument, telling the screen which operation failed. A
// successful call passes an empty string instead.
const QString kSearchAction = QStringLiteral("search events");
const QString kFavoritesAction = QStringLiteral("search favorite events");
const QString kDetailAction = QStringLiteral("get event details");
const QString kSaveAction = QStringLiteral("save event");
const QString kDeleteAction = QStringLiteral("delete event");

// A missing key or a value that is not a map gives an empty map, so nested lookups need no checks
// at each level.
QVariantMap member(const QVariant &value, const QString &key)
{
    return value.toMap().value(key).toMap();
}

} // namespace

// m_self is the cell the callbacks hold weakly. The destructor nulls it, so a late answer finds
// either an expired handle or a null pointer and never touches a destroyed client.
KovaEventSearchNetwork::KovaEventSearchNetwork()
    : m_networkHelper(std::make_shared<EventNetworkHelper>()), m_self(std::make_shared<KovaEventSearchNetwork *>(this))
{
}

KovaEventSearchNetwork::~KovaEventSearchNetwork()
{
    *m_self = nullptr;
}

// Stands for an answer that arrived but did not pass Global::isServiceSuccess(). Transport
// failures keep the error they came with.
platform::Error KovaEventSearchNetwork::serviceRefused()
{
    return platform::Error::make(kEventSearchDomain, kServiceRefusedCode, QStringLiteral("The event service refused."));
}

// Translates the search's sort names for the favorites request: "relevance" becomes "DATE_DESC",
// an empty name "DATE_ASC", and anything else is upper-cased, so "distance" becomes "DISTANCE".
QString KovaEventSearchNetwork::favoritesSortText(const QString &sortMethod)
{
    if (sortMethod == QStringLiteral("relevance"))
        return QStringLiteral("DATE_DESC");
    if (sortMethod.isEmpty())
        return QStringLiteral("DATE_ASC");
    return sortMethod.toUpper();
}

// Reads the page number and the loaded rows from m_pagination, so it must run after beginPage(),
// which may have reset them. A search type that is neither Featured nor Regular sends just the
// common parameters.
QVariantMap KovaEventSearchNetwork::parametersForEventQueryWithSearchSetting(const MovaraSearchSettings &settings,
                                                                             const QString &searchText) const
{
    QVariantMap query{
        {QStringLiteral("action"), QStringLiteral("eventPassthrough")},
        {QStringLiteral("exclude_children"), QStringLiteral("true")},
        {QStringLiteral("registerable_only"), QStringLiteral("true")},
        {QStringLiteral("exists"), QStringLiteral("asset.registrationUrlAdr")},
        {QStringLiteral("current_page"), m_pagination.currentPage},
        {QStringLiteral("category"), QStringLiteral("event")},
        {QStringLiteral("near"), settings.locationName},
        {QStringLiteral("per_page"), m_pagination.perPage},
    };
    // This branch ignores the search text, radius and date settings. Its date range has a start
    // and nothing after the "..".
    if (m_searchType == Featured) {
        query.insert(QStringLiteral("organization.organizationName"), QStringLiteral("The Color Run"));
        query.insert(QStringLiteral("sort"), QStringLiteral("distance"));
        query.insert(QStringLiteral("start_date"), MovaraSearchSettings::dayText(0) + QStringLiteral(".."));
    } else if (m_searchType == Regular) {
        query.insert(QStringLiteral("query"), searchText);
        query.insert(QStringLiteral("include_virtual_events"), settings.eventOn ? 1 : 0);
        query.insert(QStringLiteral("radius"), settings.searchScope == MovaraSearchSettings::kScopeEverywhere
                                                   ? QStringLiteral("3000")
                                                   : settings.whereString());
        query.insert(QStringLiteral("sourceSystem.legacyGuid"), kExcludedLegacyGuid);
        query.insert(QStringLiteral("start_date"),
                     m_isFromW4D1 ? settings.dateRangeString6to12Weeks() : settings.dateRangeString());
        query.insert(QStringLiteral("sort"), settings.sortMethod());
    }
    // Asks the service to leave out events already held. Only the last kExcludedRowsMax rows are
    // named, which bounds the length of the query: a cap of 2 with A, B and C loaded would give
    // "NOT B AND NOT C". qMax keeps the start index from going negative when fewer rows are
    // loaded.
    if (!m_pagination.dataArray->isEmpty()) {
        const MovaraEventList &loaded = *m_pagination.dataArray;
        QStringList terms;
        for (qsizetype i = qMax<qsizetype>(0, loaded.size() - kExcludedRowsMax); i < loaded.size(); ++i)
            terms << QStringLiteral("NOT ") + loaded.at(i)->assetId;
        query.insert(QStringLiteral("id"), terms.join(QStringLiteral(" AND ")));
    }
    return query;
}

// Decides whether a list request may start and returns the generation its callbacks must present
// later. A refresh always starts: it raises the counter, so with generation 4 in flight the new
// request gets 5 and the answer for 4 is dropped. A further page is refused while another is
// loading, and the caller then returns without calling its completion.
std::optional<quint64> KovaEventSearchNetwork::beginPage(bool refresh)
{
    if (refresh) {
        ++m_generation;
        m_pagination.reset();
    } else if (m_loading) {
        return std::nullopt;
    }
    m_loading = true;
    return m_generation;
}

bool KovaEventSearchNetwork::acceptAnswer(quint64 generation)
{
    // An outdated answer must leave m_loading alone, since the flag now belongs to the newer
    // request.
    if (generation != m_generation)
        return false;
    m_loading = false;
    return true;
}

// Merges one accepted page into the loaded list and reports the whole list, not just the new rows.
// An empty map adds nothing and reports that no more pages follow.
void KovaEventSearchNetwork::completePage(const QVariantMap &page, const ListCompletion &completion)
{
    const qint32 eventNum = page.value(QStringLiteral("eventNum")).toInt();
    // A page is taken whole or not at all.
    const QVariant rows = page.value(QStringLiteral("events"));
    if (rows.typeId() == QMetaType::QVariantList) {
        // Rows are collected apart from the loaded list, so one malformed row discards the page's
        // rows without leaving half of them behind.
        MovaraEventList read;
        bool whole = true;
        for (const QVariant &row : rows.toList()) {
            if (row.typeId() != QMetaType::QVariantMap) {
                whole = false;
                break;
            }
            read << MovaraEvent::eventFromDictionary(row.toMap());
        }
        if (whole) {
            // Drops rows whose assetId was already loaded by earlier pages, so an event the
            // service sends again is not listed twice.
            QSet<QString> loaded;
            for (const MovaraEventPtr &event : std::as_const(*m_pagination.dataArray))
                loaded.insert(event->assetId);
            for (const MovaraEventPtr &event : std::as_const(read)) {
                if (!loaded.contains(event->assetId))
                    m_pagination.dataArray->append(event);
            }
        }
    }
    // A full page suggests another one: with perPage 20, an eventNum of 20 advances the page
    // number, while 7 ends the list. qMax stops a negative count from turning into a huge unsigned
    // value.
    const bool hasMore = m_pagination.perPage == quint64(qMax(eventNum, 0)) && eventNum > 0;
    if (hasMore)
        ++m_pagination.currentPage;
    if (completion)
        completion(m_pagination.dataArray, hasMore, std::nullopt, QString());
}

void KovaEventSearchNetwork::fetchEventListWithSearchSetting(const MovaraSearchSettings &settings,
                                                             const QString &searchText, bool refresh,
                                                             ListCompletion completion)
{
    // A search needs a coordinate or a place name. Without either it returns silently, before
    // beginPage() could mark a load as running.
    if (!settings.location && settings.locationName.isEmpty())
        return;
    const auto generation = beginPage(refresh);
    if (!generation)
        return;
    const QVariantMap query = parametersForEventQueryWithSearchSetting(settings, searchText);
    std::weak_ptr<KovaEventSearchNetwork *> self = m_self;
    m_networkHelper->fetchEventListWithParameters(
        query,
        [self, generation = *generation, completion](const QVariant &answer) {
            // acceptAnswer() comes last because it changes state, clearing the loading flag. It
            // runs even when no completion was given, or later pages would stay blocked.
            const auto client = self.lock();
            if (!client || !*client || !(*client)->acceptAnswer(generation))
                return;
            // A refusal leaves the page number and loaded rows as they are, so the next call
            // without refresh asks for the same page again.
            if (!Global::isServiceSuccess(answer)) {
                if (completion)
                    completion(nullptr, false, serviceRefused(), kSearchAction);
                return;
            }
            (*client)->completePage(member(answer.toMap().value(QStringLiteral("results")), QStringLiteral("getEvents")),
                                    completion);
        },
        [self, generation = *generation, completion](const platform::Error &error) {
            // Failures pass through acceptAnswer() too. Otherwise the loading flag would stay set
            // and only a refresh could start a request again.
            const auto client = self.lock();
            if (!client || !*client || !(*client)->acceptAnswer(generation))
                return;
            if (completion)
                completion(nullptr, false, error, kSearchAction);
        });
}

void KovaEventSearchNetwork::fetchFavoriteEventListWithSearchSetting(const MovaraSearchSettings &settings,
                                                                     bool refresh, ListCompletion completion)
{
    const auto generation = beginPage(refresh);
    if (!generation)
        return;
    // Of the settings only the sort method matters here, so unlike the search this request needs
    // no place.
    const QVariantMap parameters{{QStringLiteral("currentPage"), m_pagination.currentPage},
                                 {QStringLiteral("pageSize"), m_pagination.perPage},
                                 {QStringLiteral("sortMethod"), favoritesSortText(settings.sortMethod())}};
    std::weak_ptr<KovaEventSearchNetwork *> self = m_self;
    m_networkHelper->fetchFavoriteEventListWithParameters(
        parameters,
        [self, generation = *generation, completion](const QVariant &answer) {
            const auto client = self.lock();
            if (!client || !*client || !(*client)->acceptAnswer(generation))
                return;
            if (!Global::isServiceSuccess(answer)) {
                if (completion)
                    completion(nullptr, false, serviceRefused(), kFavoritesAction);
                return;
            }
            const QVariant events = answer.toMap().value(QStringLiteral("results")).toMap().value(QStringLiteral("events"));
            // A successful answer without an "events" map completes with a null list but no error,
            // and the page number does not move.
            if (events.typeId() != QMetaType::QVariantMap) {
                if (completion)
                    completion(nullptr, false, std::nullopt, QString());
                return;
            }
            (*client)->completePage(events.toMap(), completion);
        },
        [self, generation = *generation, completion](const platform::Error &error) {
            const auto client = self.lock();
            if (!client || !*client || !(*client)->acceptAnswer(generation))
                return;
            if (completion)
                completion(nullptr, false, error, kFavoritesAction);
        });
}

// Reads the answer into a separate KovaEvent and copies only its link back to the list event. The
// callback holds the event, keeping it alive until the answer arrives. Without a completion the
// answer is dropped before the event is touched.
void KovaEventSearchNetwork::fetchEventDetail1WithEvent(const MovaraEventPtr &event, DetailCompletion completion)
{
    if (!event)
        return;
    std::weak_ptr<KovaEventSearchNetwork *> self = m_self;
    m_networkHelper->fetchEventDetail1WithAssetId(
        event->assetId,
        [self, event, completion](const QVariant &answer) {
            const auto client = self.lock();
            if (!client || !*client || !completion)
                return;
            if (!Global::isServiceSuccess(answer))
                return completion(nullptr, serviceRefused(), kDetailAction);
            const QVariant results = answer.toMap().value(QStringLiteral("results"));
            // Results that are not a map are replaced by an empty one, which fromDictionary()
            // refuses for lack of a coordinate, so both cases end in a null record.
            const KovaEventPtr record =
                KovaEvent::fromDictionary(results.typeId() == QMetaType::QVariantMap ? results : QVariant(QVariantMap()), nullptr);
            if (record)
                event->eventDetailsURL = record->eventURL;
            // No record: no error either, but the action is named for the
            // screen's failure alert.
            completion(record, std::nullopt, record ? QString() : kDetailAction);
        },
        [self, completion](const platform::Error &error) {
            const auto client = self.lock();
            if (client && *client && completion)
                completion(nullptr, error, kDetailAction);
        });
}

// Updates the passed event in place and completes with that same object, so every holder of the
// pointer sees the new details.
void KovaEventSearchNetwork::fetchEventDetailWithEvent(const MovaraEventPtr &event, OlderDetailCompletion completion)
{
    if (!event)
        return;
    std::weak_ptr<KovaEventSearchNetwork *> self = m_self;
    m_networkHelper->fetchEventDetailWithAssetId(
        event->assetId,
        [self, event, completion](const QVariant &answer) {
            const auto client = self.lock();
            if (!client || !*client || !completion)
                return;
            if (!Global::isServiceSuccess(answer))
                return completion(nullptr, serviceRefused(), kDetailAction);
            event->setWithDictionary(member(answer.toMap().value(QStringLiteral("results")), QStringLiteral("getEventDetails")));
            completion(event, std::nullopt, QString());
        },
        [self, completion](const platform::Error &error) {
            const auto client = self.lock();
            if (client && *client && completion)
                completion(nullptr, error, kDetailAction);
        });
}

void KovaEventSearchNetwork::saveEvent(const MovaraEventPtr &event, ChangeCompletion completion)
{
    sendFavoriteChange(true, event, std::move(completion));
}

void KovaEventSearchNetwork::deleteEvent(const MovaraEventPtr &event, ChangeCompletion completion)
{
    sendFavoriteChange(false, event, std::move(completion));
}

// Shared path of saving and deleting. It reports the outcome but changes neither the event nor the
// loaded list, so a caller has to update what it shows itself.
void KovaEventSearchNetwork::sendFavoriteChange(bool save, const MovaraEventPtr &event, ChangeCompletion completion)
{
    if (!event)
        return;
    const QString action = save ? kSaveAction : kDeleteAction;
    std::weak_ptr<KovaEventSearchNetwork *> self = m_self;
    auto success = [self, action, completion](const QVariant &answer) {
        const auto client = self.lock();
        if (!client || !*client || !completion)
            return;
        if (Global::isServiceSuccess(answer))
            completion(true, std::nullopt, QString());
        else
            completion(false, serviceRefused(), action);
    };
    auto failure = [self, action, completion](const platform::Error &error) {
        const auto client = self.lock();
        if (client && *client && completion)
            completion(false, error, action);
    };
    // Only one branch runs, so moving the two callbacks in both is fine. The helper takes a list
    // of ids and gets a single one here.
    if (save)
        m_networkHelper->saveEventWithAssetIds({event->assetId}, std::move(success), std::move(failure));
    else
        m_networkHelper->deleteEventWithAssetIds({event->assetId}, std::move(success), std::move(failure));
}
