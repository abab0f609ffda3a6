#pragma once

#include "app/services/events/EventNetworkHelper.h"
#include "app/services/events/KovaEvent.h"
#include "app/services/events/MovaraEvent.h"
#include "app/services/events/MovaraSearchSettings.h"
#include "app/services/events/Pagination.h"

#include "platform/foundation/Error.h"

#include <functional>
#include <memory>
#include <optional>

// What the event screens use to search: turns the search settings into the
// feed query, pages through the answers 30 rows at a time, reads rows and
// details into records and reports each outcome through one completion
// with the result, an error and the action text for the failure alert.
// An answer whose "success" is not true is the error kEventSearchDomain
// kServiceRefusedCode; a network failure passes through unchanged.
//
// Generations: each refresh starts a new generation of the client. An answer
// of an older one (the search changed while a page was loading) is dropped:
// never appended, never completed. A load-more while a page of the client is
// loading sends nothing and completes nothing; the screen asks again when
// the last row shows once more. A list completion hands out the client's
// own row list, which grows page by page until the next refresh.
//
// Exclusions: a later page's "id" term names the rows loaded last, at most
// kExcludedRowsMax of them. A list that shifted between two pages repeats
// rows near the page boundary; naming every loaded row would outgrow the
// request line the service takes (8 KB: with its 36-character keys, by the
// seventh page). A row already loaded that comes again is not appended.
//
// One client per list; use from the main thread. Completions never run
// after the client has gone.
class KovaEventSearchNetwork
{
public:
    static inline const QString kEventSearchDomain = QStringLiteral("kEventSearchDomain");
    static constexpr int kServiceRefusedCode = 9999999;
    static inline const QString kExcludedLegacyGuid = QStringLiteral("NOT ce4575d6-9e48-54af-e043-4311770a1f6e");
    static constexpr int kExcludedRowsMax = 60; // two pages

    enum SearchType : qint64 { Featured = 0, Regular = 1 };

    using Error = std::optional<platform::Error>;
    using ListCompletion = std::function<void(Pagination::Rows rows, bool hasMore, Error, const QString &action)>;
    using DetailCompletion = std::function<void(KovaEventPtr, Error, const QString &action)>;
    using OlderDetailCompletion = std::function<void(MovaraEventPtr, Error, const QString &action)>;
    using ChangeCompletion = std::function<void(bool ok, Error, const QString &action)>;

    KovaEventSearchNetwork();
    ~KovaEventSearchNetwork();
    KovaEventSearchNetwork(const KovaEventSearchNetwork &) = delete;
    KovaEventSearchNetwork &operator=(const KovaEventSearchNetwork &) = delete;

    std::shared_ptr<EventNetworkHelper> networkHelper() const { return m_networkHelper; }
    Pagination &pagination() { return m_pagination; }
    qint64 searchType() const { return m_searchType; }
    void setSearchType(qint64 type) { m_searchType = type; }
    // The sign-up prompt's search: six to twelve weeks ahead.
    bool isFromW4D1() const { return m_isFromW4D1; }
    void setIsFromW4D1(bool value) { m_isFromW4D1 = value; }
    // A page of the current generation is on its way.
    bool isLoading() const { return m_loading; }

    // Nothing at all while the settings have neither a place nor a place name.
    void fetchEventListWithSearchSetting(const MovaraSearchSettings &settings, const QString &searchText,
                                         bool refresh, ListCompletion completion);
    void fetchFavoriteEventListWithSearchSetting(const MovaraSearchSettings &settings, bool refresh,
                                                 ListCompletion completion);
    // The detail of the event; gives the event its detail-page link. No
    // record (no coordinate): completes with neither record nor error, and
    // the action text of the detail.
    void fetchEventDetail1WithEvent(const MovaraEventPtr &event, DetailCompletion completion);
    void fetchEventDetailWithEvent(const MovaraEventPtr &event, OlderDetailCompletion completion);
    void saveEvent(const MovaraEventPtr &event, ChangeCompletion completion);
    void deleteEvent(const MovaraEventPtr &event, ChangeCompletion completion);

    QVariantMap parametersForEventQueryWithSearchSetting(const MovaraSearchSettings &settings,
                                                         const QString &searchText) const;
    // The favourites' sort: "relevance" DATE_DESC, empty DATE_ASC, else upper case.
    static QString favoritesSortText(const QString &sortMethod);

    static platform::Error serviceRefused();

private:
    // Starts a request of the current generation, or nothing for a
    // load-more while one is loading. Answers the generation, or nullopt.
    std::optional<quint64> beginPage(bool refresh);
    // Whether an answer of `generation` may still be shown; ends the load.
    bool acceptAnswer(quint64 generation);
    void completePage(const QVariantMap &page, const ListCompletion &completion);
    void sendFavoriteChange(bool save, const MovaraEventPtr &event, ChangeCompletion completion);

    std::shared_ptr<EventNetworkHelper> m_networkHelper;
    Pagination m_pagination;
    qint64 m_searchType = Featured;
    bool m_isFromW4D1 = false;
    quint64 m_generation = 0;
    bool m_loading = false;
    // Answers reach the client only while it exists.
    std::shared_ptr<KovaEventSearchNetwork *> m_self;
};
