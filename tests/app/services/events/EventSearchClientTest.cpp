#include "app/services/events/NetworkEventActionCounter.h"
#include "tests/app/services/events/EventClientTestSupport.h"

namespace kova::test {
namespace {

// ---- The feed query --------------------------------------------------------

struct QueryCase
{
    const char *name;
    qint64 searchType;
    // Changes the Austin settings before the search; null leaves them as they are.
    std::function<void(MovaraSearchSettings &)> edit;
    const char *searchText;
    const char *key;
    std::optional<QString> expected;   // nullopt: not sent
};

class FeedQueryTest : public EventClientTest, public ::testing::WithParamInterface<QueryCase>
{
};

// Runs one first-page search per row and looks at a single query key, so a failing row names the
// parameter that changed.
TEST_P(FeedQueryTest, SendsTheValueAsTheServiceReadsIt)
{
    const QueryCase &row = GetParam();
    MovaraSearchSettings settings = austin();
    if (row.edit)
        row.edit(settings);
    KovaEventSearchNetwork client;
    client.setSearchType(row.searchType);
    ListOutcome outcome;
    searchPage(client, settings, QString::fromUtf8(row.searchText), true, outcome);
    const auto feed = eventRequests(QStringLiteral("/feed"));
    ASSERT_EQ(feed.size(), 1);
    EXPECT_EQ(feed.at(0).method, QStringLiteral("GET"));
    // Looks for the key itself, because a key sent with an empty value is still sent. Comparing
    // values alone could not prove the nullopt rows.
    bool present = false;
    for (const auto &item : feed.at(0).query)
        present = present || item.first == QLatin1String(row.key);
    if (row.expected) {
        EXPECT_TRUE(present) << row.key;
        EXPECT_EQ(feed.at(0).queryValue(QString::fromLatin1(row.key)), *row.expected);
    } else {
        EXPECT_FALSE(present) << row.key;
    }
}

const auto kRegular = KovaEventSearchNetwork::Regular;
const auto kFeatured = KovaEventSearchNetwork::Featured;

// Each row pins one parameter. The clock's today is 2023-11-14, so whenType 0 gives a window of
// seven days ending 2023-11-21, while a featured search leaves its end open. "C++ & 5K" holds a
// plus and an ampersand, which have meanings of their own in a query string and would change or
// cut the text if sent unescaped. FeaturedHasNoText passes a search text to show that this type
// leaves it out.
INSTANTIATE_TEST_SUITE_P(
    Feed, FeedQueryTest,
    ::testing::Values(
        QueryCase{"Action", kRegular, nullptr, "", "action", QStringLiteral("eventPassthrough")},
        QueryCase{"ExcludeChildren", kRegular, nullptr, "", "exclude_children", QStringLiteral("true")},
        QueryCase{"RegisterableOnly", kRegular, nullptr, "", "registerable_only", QStringLiteral("true")},
        QueryCase{"Exists", kRegular, nullptr, "", "exists", QStringLiteral("asset.registrationUrlAdr")},
        QueryCase{"FirstPage", kRegular, nullptr, "", "current_page", QStringLiteral("1")},
        QueryCase{"Category", kRegular, nullptr, "", "category", QStringLiteral("event")},
        QueryCase{"Near", kRegular, nullptr, "", "near", QStringLiteral("Austin, TX")},
        QueryCase{"PerPage", kRegular, nullptr, "", "per_page", QStringLiteral("30")},
        QueryCase{"ApiVersion", kRegular, nullptr, "", "apiVersion", QStringLiteral("3")},
        QueryCase{"AppName", kRegular, nullptr, "", "appName", QStringLiteral("Kova-5K")},
        QueryCase{"TextIntact", kRegular, nullptr, "C++ & 5K", "query", QStringLiteral("C++ & 5K")},
        QueryCase{"VirtualOn", kRegular, nullptr, "", "include_virtual_events", QStringLiteral("1")},
        QueryCase{"VirtualOff", kRegular, [](MovaraSearchSettings &s) { s.eventOn = false; }, "",
                  "include_virtual_events", QStringLiteral("0")},
        QueryCase{"EverywhereRadius", kRegular, [](MovaraSearchSettings &s) { s.whereType = 0; }, "", "radius",
                  QStringLiteral("3000")},
        QueryCase{"LocalRadius", kRegular,
                  [](MovaraSearchSettings &s) {
                      // The same whereType 0 means 3000 with the everywhere scope in the row above
                      // and 15 with the local scope, so the index has no meaning without the
                      // scope.
                      s.whereType = 0;
                      s.searchScope = MovaraSearchSettings::kScopeLocal;
                  },
                  "", "radius", QStringLiteral("15")},
        QueryCase{"LegacyGuid", kRegular, nullptr, "", "sourceSystem.legacyGuid",
                  QStringLiteral("NOT ce4575d6-9e48-54af-e043-4311770a1f6e")},
        QueryCase{"WindowFromToday", kRegular, [](MovaraSearchSettings &s) { s.whenType = 0; }, "", "start_date",
                  QStringLiteral("2023-11-14..2023-11-21")},
        QueryCase{"SortByDate", kRegular, [](MovaraSearchSettings &s) { s.sortType = 2; }, "", "sort",
                  QStringLiteral("date_asc")},
        QueryCase{"NoIdOnFirstPage", kRegular, nullptr, "", "id", std::nullopt},
        QueryCase{"FeaturedOrganization", kFeatured, nullptr, "", "organization.organizationName",
                  QStringLiteral("The Color Run")},
        QueryCase{"FeaturedByDistance", kFeatured, nullptr, "", "sort", QStringLiteral("distance")},
        QueryCase{"FeaturedFromToday", kFeatured, nullptr, "", "start_date", QStringLiteral("2023-11-14..")},
        QueryCase{"FeaturedPerPage", kFeatured, nullptr, "", "per_page", QStringLiteral("30")},
        QueryCase{"FeaturedHasNoText", kFeatured, nullptr, "run", "query", std::nullopt},
        QueryCase{"FeaturedHasNoRadius", kFeatured, nullptr, "", "radius", std::nullopt}),
    [](const ::testing::TestParamInfo<QueryCase> &info) { return std::string(info.param.name); });

// Default settings name no place. The fetch then returns without calling its completion, so a
// caller must not wait for one; that is why this test calls the client directly instead of using
// searchPage, which would time out.
TEST_F(EventClientTest, NoPlaceSendsNothingAndCompletesNothing)
{
    KovaEventSearchNetwork client;
    client.setSearchType(kRegular);
    ListOutcome outcome;
    client.fetchEventListWithSearchSetting(MovaraSearchSettings(), QString(), true, outcome.completion());
    // Lets queued work run first, so a late request or completion would be seen by the checks
    // below.
    drainEvents();
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_TRUE(eventRequests(QStringLiteral("/feed")).isEmpty());
}

TEST_F(EventClientTest, TheStandInNarrowsByRadiusWindowAndVirtualRaces)
{
    MovaraSearchSettings settings = austin();
    settings.searchScope = MovaraSearchSettings::kScopeLocal;
    settings.whereType = 1;   // 25 mi
    settings.whenType = 2;    // 30 days
    settings.eventOn = false;
    KovaEventSearchNetwork client;
    client.setSearchType(kRegular);
    ListOutcome outcome;
    searchPage(client, settings, QString(), true, outcome);
    ASSERT_FALSE(outcome.error);

    QStringList expected;
    // Works out the expected races from the catalogue with the same three limits as the settings:
    // 25 miles, 30 days and no virtual races. No lower date limit is needed because the catalogue
    // starts today.
    for (const EventEndpoints::Event &race : events->catalogue()) {
        if (race.miles <= 25 && race.date <= today().addDays(30) && !race.isVirtual)
            expected << race.assetId;
    }
    // Without this, two empty lists would match and the comparison would prove nothing.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(assetIds(outcome.rows), expected);
    EXPECT_FALSE(outcome.hasMore);
}

// ---- Paging ----------------------------------------------------------------

// A full page of the feed whose races have the service's 36-character
// keys; the first race is `repeatedId` when one is given.
ScriptedAnswer longKeyFeedPage(int page, const QString &repeatedId = QString())
{
    constexpr int rows = 30;
    QVariantList events;
    for (int i = 0; i < rows; ++i) {
        // Steps of 100 per page keep the numbers apart as long as a page has no more than 100
        // rows: page 1 gives 100 to 129 and page 2 gives 200 to 229. Padded to 12 digits after the
        // 24-character prefix, the id has 36 characters.
        const int n = page * 100 + i;
        const QString id = i == 0 && !repeatedId.isEmpty()
                               ? repeatedId
                               : QStringLiteral("0f8c2a7e-51d4-4b6a-9e3f-%1").arg(n, 12, 10, QLatin1Char('0'));
        events << QVariantMap{{QStringLiteral("assetId"), id},
                              {QStringLiteral("eventName"), QStringLiteral("Race %1").arg(n)}};
    }
    // eventNum stays 30 even when the first id repeats an earlier race, so the count reported by
    // the service and the rows worth keeping can differ.
    return ScriptedAnswer::json(QVariantMap{
        {QStringLiteral("success"), true},
        {QStringLiteral("results"),
         QVariantMap{{QStringLiteral("getEvents"),
                      QVariantMap{{QStringLiteral("eventNum"), rows}, {QStringLiteral("events"), events}}}}}});
}

// Naming every loaded race would outgrow the service's 8 KB request line by
// the seventh page; the term names the races loaded last, and a race that
// comes again anyway is not listed twice.
TEST_F(EventClientTest, DeepPagingStaysWithinTheRequestLineAndListsNoRaceTwice)
{
    // Ten pages go well past the limit. With every race named, the seventh request would list 180
    // ids of 36 characters, about 8,100 characters with "NOT " and " AND " before any escaping or
    // other parameters.
    constexpr int kDeepPages = 10;
    for (int page = 1; page <= kDeepPages; ++page)
        events->scriptAnswer(QStringLiteral("/feed"), longKeyFeedPage(page));
    KovaEventSearchNetwork client;
    client.setSearchType(kRegular);
    const MovaraSearchSettings settings = austin();
    ListOutcome outcome;
    searchPage(client, settings, QString(), true, outcome);
    for (int page = 2; page <= kDeepPages; ++page) {
        SCOPED_TRACE(page);
        searchPage(client, settings, QString(), false, outcome);
        ASSERT_FALSE(outcome.error);
        EXPECT_EQ(outcome.rows->size(), page * 30);
    }
    EXPECT_TRUE(outcome.hasMore);
    const QStringList ids = assetIds(outcome.rows);
    // A set drops duplicates, so equal sizes mean that no id occurs twice.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());

    // The last request names the two pages loaded last, in load order.
    const QStringList terms = eventRequests(QStringLiteral("/feed")).last().queryValue(QStringLiteral("id"))
                                  .split(QStringLiteral(" AND "));
    ASSERT_EQ(terms.size(), KovaEventSearchNetwork::kExcludedRowsMax);
    // The tenth request was sent with nine pages, or 270 rows, loaded. Two pages of exclusions are
    // therefore the rows at index 210 to 269 of the final list, which is why the tenth page's own
    // rows are left out of the sum.
    EXPECT_EQ(terms.first(), QStringLiteral("NOT ") + ids.at((kDeepPages - 1) * 30 - KovaEventSearchNetwork::kExcludedRowsMax));
    EXPECT_EQ(terms.last(), QStringLiteral("NOT ") + ids.at((kDeepPages - 1) * 30 - 1));

    // A race loaded before that comes again on a later page is dropped.
    events->scriptAnswer(QStringLiteral("/feed"), longKeyFeedPage(kDeepPages + 1, ids.first()));
    searchPage(client, settings, QString(), false, outcome);
    ASSERT_FALSE(outcome.error);
    // The repeated race comes from page 1, outside the exclusions, so the client has to recognise
    // it among the loaded rows: 300 rows plus 29 new ones.
    EXPECT_EQ(outcome.rows->size(), kDeepPages * 30 + 29);
    EXPECT_TRUE(outcome.hasMore); // the service counted 30
}

TEST_F(EventClientTest, FullPagesPageOnWithExclusionsAndAShortPageEnds)
{
    KovaEventSearchNetwork client;
    client.setSearchType(kRegular);
    const MovaraSearchSettings settings = austin();
    ListOutcome outcome;
    searchPage(client, settings, QString(), true, outcome);
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(outcome.rows->size(), 30);
    EXPECT_TRUE(outcome.hasMore);
    // After a full page the number already points at the page to ask for next.
    EXPECT_EQ(client.pagination().currentPage, 2u);
    const Pagination::Rows firstList = outcome.rows;
    // Copies the ids now, because firstList is the client's own list and grows with the next page.
    const QStringList firstIds = assetIds(outcome.rows);

    searchPage(client, settings, QString(), false, outcome);
    const auto feed = eventRequests(QStringLiteral("/feed"));
    ASSERT_EQ(feed.size(), 2);
    EXPECT_EQ(feed.at(1).queryValue(QStringLiteral("current_page")), QStringLiteral("2"));
    QStringList terms;
    for (const QString &id : firstIds)
        terms << QStringLiteral("NOT ") + id;
    // With 30 races loaded, the request names each of them in load order.
    EXPECT_EQ(feed.at(1).queryValue(QStringLiteral("id")), terms.join(QStringLiteral(" AND ")));
    EXPECT_EQ(outcome.rows, firstList);   // the same list, grown
    EXPECT_EQ(outcome.rows->size(), 60);
    EXPECT_TRUE(outcome.hasMore);

    // The catalogue holds 75: the third page has 15 and ends the paging.
    searchPage(client, settings, QString(), false, outcome);
    EXPECT_EQ(outcome.rows->size(), EventEndpoints::kCatalogueSize);
    EXPECT_FALSE(outcome.hasMore);
    // A short page leaves the number where it is, so it stays 3 after 30, 30 and 15 rows.
    EXPECT_EQ(client.pagination().currentPage, 3u);
    EXPECT_EQ(assetIds(outcome.rows).mid(0, 30), firstIds);

    // A refresh asks for page 1 again without exclusions, in a new list.
    searchPage(client, settings, QString(), true, outcome);
    const auto refreshed = eventRequests(QStringLiteral("/feed")).last();
    EXPECT_EQ(refreshed.queryValue(QStringLiteral("current_page")), QStringLiteral("1"));
    EXPECT_TRUE(refreshed.queryValue(QStringLiteral("id")).isEmpty());
    EXPECT_EQ(outcome.rows->size(), 30);
    // The list handed out before the refresh keeps its 75 rows, so a view still showing it is not
    // disturbed.
    EXPECT_EQ(firstList->size(), EventEndpoints::kCatalogueSize);
}

// A first page with 12 of the 30 rows asked for ends the list at once. The page number stays at 1
// because it moves on just after a full page.
TEST_F(EventClientTest, ATwelveRowPageEndsWithoutTurningThePage)
{
    QVariantList rows;
    for (int i = 0; i < 12; ++i)
        rows << QVariantMap{{QStringLiteral("assetId"), QStringLiteral("x%1").arg(i)}};
    events->scriptAnswer(QStringLiteral("/feed"),
                         ScriptedAnswer::json(QVariantMap{
                             {QStringLiteral("success"), true},
                             {QStringLiteral("results"),
                              QVariantMap{{QStringLiteral("getEvents"),
                                           QVariantMap{{QStringLiteral("eventNum"), 12}, {QStringLiteral("events"), rows}}}}}}));
    KovaEventSearchNetwork client;
    client.setSearchType(kRegular);
    ListOutcome outcome;
    searchPage(client, austin(), QString(), true, outcome);
    EXPECT_EQ(outcome.rows->size(), 12);
    EXPECT_FALSE(outcome.hasMore);
    EXPECT_EQ(client.pagination().currentPage, 1u);
}

TEST_F(EventClientTest, AMalformedPageAddsNothingAndKeepsTheRowsBefore)
{
    KovaEventSearchNetwork client;
    client.setSearchType(kRegular);
    ListOutcome outcome;
    searchPage(client, austin(), QString(), true, outcome);
    ASSERT_EQ(outcome.rows->size(), 30);

    // Two shapes are tried: events that are no list, and a list whose second entry is no row. In
    // the second case the good row "ok" must not be added either, so a page is taken whole or not
    // at all.
    for (const QVariant &malformed : {QVariant(QStringLiteral("events")),
                                      QVariant(QVariantList{QVariantMap{{QStringLiteral("assetId"), QStringLiteral("ok")}},
                                                            QStringLiteral("not a row")})}) {
        events->scriptAnswer(
            QStringLiteral("/feed"),
            ScriptedAnswer::json(QVariantMap{
                {QStringLiteral("success"), true},
                {QStringLiteral("results"),
                 QVariantMap{{QStringLiteral("getEvents"),
                              QVariantMap{{QStringLiteral("eventNum"), 2}, {QStringLiteral("events"), malformed}}}}}}));
        // searchPage needs a completion to succeed, so the second round also shows that a
        // malformed page does not block a later load.
        searchPage(client, austin(), QString(), false, outcome);
        EXPECT_FALSE(outcome.error);
        EXPECT_EQ(outcome.rows->size(), 30);
    }
}

struct FailureCase
{
    const char *name;
    EventEndpoints::Fault fault;
    std::optional<int> code;   // nullopt: any network error but the refusal's
};

class FeedFailureTest : public EventClientTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(FeedFailureTest, CompletesWithTheErrorAndTheSearchAction)
{
    events->scriptFault(QStringLiteral("/feed"), GetParam().fault);
    KovaEventSearchNetwork client;
    client.setSearchType(kRegular);
    ListOutcome outcome;
    searchPage(client, austin(), QString(), true, outcome);
    ASSERT_TRUE(outcome.error);
    // The rows are null here, not an empty list, so a receiver must test them before use.
    EXPECT_FALSE(outcome.rows);
    EXPECT_FALSE(outcome.hasMore);
    EXPECT_EQ(outcome.action, QStringLiteral("search events"));
    if (GetParam().code) {
        // The domain is checked just for rows with a fixed code; the others only have to differ
        // from the refusal, so callers can tell a refused search from a failed transfer.
        EXPECT_EQ(outcome.error->domain, QStringLiteral("kEventSearchDomain"));
        EXPECT_EQ(outcome.error->code, *GetParam().code);
    } else {
        EXPECT_NE(outcome.error->code, KovaEventSearchNetwork::kServiceRefusedCode);
    }
}

// The refusal's code is written out as a number, so the row pins the value itself and not just the
// constant's name.
INSTANTIATE_TEST_SUITE_P(
    Feed, FeedFailureTest,
    ::testing::Values(FailureCase{"Refused", EventEndpoints::Fault::Refuse, 9999999},
                      FailureCase{"ServerError", EventEndpoints::Fault::ServerError, std::nullopt},
                      FailureCase{"MalformedBody", EventEndpoints::Fault::Malformed, std::nullopt}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

// ---- Generations -----------------------------------------------------------

TEST_F(EventClientTest, AnAnswerToASupersededSearchIsDroppedAndPagingFollowsTheNewSearch)
{
    // Both searches report to the same outcome, so a completion from the old one would show up as
    // a second call.
    KovaEventSearchNetwork client;
    client.setSearchType(kRegular);
    ListOutcome outcome;
    events->scriptFault(QStringLiteral("/feed"), EventEndpoints::Fault::Hold);
    client.fetchEventListWithSearchSetting(austin(), QStringLiteral("Maple"), true, outcome.completion());
    // Waits until the service has the first request, so that the scripted hold is taken by this
    // search and not by the one that follows.
    ASSERT_TRUE(waitUntil([&] { return apiService.requestCount() == 1; }));

    // The user clears the search text while the first page is on its way.
    searchPage(client, austin(), QString(), true, outcome);
    const QStringList everything = assetIds(outcome.rows);
    ASSERT_EQ(everything.size(), 30);
    ASSERT_TRUE(outcome.hasMore);

    // Counted after the new search has completed, so the wait below is for a further reply, the
    // held one. Without that wait the checks could pass before the old answer arrived.
    const qsizetype finished = replies->size();
    ASSERT_TRUE(releaseUntilReplies(finished, 1));
    EXPECT_EQ(outcome.calls, 1);
    // The late "Maple" answer must neither replace nor extend the new search's rows, nor leave the
    // client marked as loading.
    EXPECT_EQ(assetIds(client.pagination().dataArray), everything);
    EXPECT_FALSE(client.isLoading());

    // The next page belongs to the new search.
    searchPage(client, austin(), QString(), false, outcome);
    const RecordedRequest next = eventRequests(QStringLiteral("/feed")).last();
    EXPECT_EQ(next.queryValue(QStringLiteral("query")), QString(QStringLiteral("")));
    EXPECT_EQ(next.queryValue(QStringLiteral("current_page")), QStringLiteral("2"));
    QStringList terms;
    for (const QString &id : everything)
        terms << QStringLiteral("NOT ") + id;
    // The exclusions come from the new search's 30 rows. Rows or a page number left over from the
    // old search would show here or in the page check above.
    EXPECT_EQ(next.queryValue(QStringLiteral("id")), terms.join(QStringLiteral(" AND ")));
    EXPECT_EQ(outcome.rows->size(), 60);
}

TEST_F(EventClientTest, NoLoadMoreIsSentWhileAPageIsLoading)
{
    KovaEventSearchNetwork client;
    client.setSearchType(kRegular);
    ListOutcome outcome;
    searchPage(client, austin(), QString(), true, outcome);
    // Drops the first page from the record, so that the counts below cover load-more requests
    // alone.
    apiService.clearRequests();

    events->scriptFault(QStringLiteral("/feed"), EventEndpoints::Fault::Hold);
    client.fetchEventListWithSearchSetting(austin(), QString(), false, outcome.completion());
    ASSERT_TRUE(waitUntil([&] { return apiService.requestCount() == 1; }));
    EXPECT_TRUE(client.isLoading());
    // This call is ignored together with its completion. The outcome therefore ends at two calls,
    // one for the first page and one for the held page, and the list at 60 rows instead of a page
    // added twice.
    client.fetchEventListWithSearchSetting(austin(), QString(), false, outcome.completion());
    ASSERT_TRUE(releaseUntilReplies(replies->size(), 1));
    EXPECT_EQ(outcome.calls, 2);
    EXPECT_EQ(apiService.requestCount(), 1);
    EXPECT_EQ(outcome.rows->size(), 60);
    EXPECT_FALSE(client.isLoading());
}

TEST_F(EventClientTest, AnAnswerAfterTheClientHasGoneCompletesNothing)
{
    // Held by pointer so that the test can destroy the client while its request is still open.
    auto client = std::make_unique<KovaEventSearchNetwork>();
    client->setSearchType(kRegular);
    ListOutcome outcome;
    events->scriptFault(QStringLiteral("/feed"), EventEndpoints::Fault::Hold);
    client->fetchEventListWithSearchSetting(austin(), QString(), true, outcome.completion());
    // The request has to reach the service before the client goes; otherwise there might be no
    // answer left to arrive late.
    ASSERT_TRUE(waitUntil([&] { return apiService.requestCount() == 1; }));
    client.reset();
    const qsizetype finished = replies->size();
    // The reply must still finish after the client is gone. The helper then runs queued events, so
    // a completion that was merely delayed would be counted before the final check.
    ASSERT_TRUE(releaseUntilReplies(finished, 1));
    EXPECT_EQ(outcome.calls, 0);
}

} // namespace
} // namespace kova::test
