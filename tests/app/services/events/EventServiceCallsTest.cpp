#include "app/services/events/EventsStartupWiring.h"
#include "app/services/events/LocalPlaceGeocoder.h"
#include "app/services/events/NetworkEventActionCounter.h"
#include "tests/app/services/events/EventClientTestSupport.h"

namespace kova::test {
namespace {

MovaraEventPtr eventWithAsset(const QString &assetId)
{
    return MovaraEvent::eventFromDictionary({{QStringLiteral("assetId"), assetId}});
}

struct ChangeOutcome
{
    int calls = 0;
    bool ok = false;
    KovaEventSearchNetwork::Error error;
    QString action;
    KovaEventSearchNetwork::ChangeCompletion completion()
    {
        return [this](bool o, KovaEventSearchNetwork::Error e, const QString &a) {
            ++calls;
            ok = o;
            error = e;
            action = a;
        };
    }
};

class EventFavoritesTest : public EventClientTest
{
protected:
    void save(KovaEventSearchNetwork &client, const QString &assetId)
    {
        ChangeOutcome outcome;
        client.saveEvent(eventWithAsset(assetId), outcome.completion());
        ASSERT_TRUE(waitUntil([&] { return outcome.calls == 1; }));
        ASSERT_TRUE(outcome.ok);
    }
};

// ---- Favourites --------------------------------------------------------------

struct SortCase
{
    const char *name;
    qint64 sortType;
    const char *sent;
    QStringList order;   // of evt-010, evt-003, evt-020
};

class FavoritesSortTest : public EventFavoritesTest, public ::testing::WithParamInterface<SortCase>
{
};

TEST_P(FavoritesSortTest, SendsTheSortAndListsInItsOrder)
{
    signIn();
    KovaEventSearchNetwork client;
    for (const QString &id : {QStringLiteral("evt-010"), QStringLiteral("evt-003"), QStringLiteral("evt-020")})
        save(client, id);
    MovaraSearchSettings settings;
    settings.sortType = GetParam().sortType;
    ListOutcome outcome;
    client.fetchFavoriteEventListWithSearchSetting(settings, true, outcome.completion());
    ASSERT_TRUE(waitUntil([&] { return outcome.calls == 1; }));
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(assetIds(outcome.rows), GetParam().order);
    EXPECT_FALSE(outcome.hasMore);

    const auto sent = eventRequests(QStringLiteral("/rest/fitness/getFavoriteEvents"));
    ASSERT_EQ(sent.size(), 1);
    const QVariantMap body = bodyOf(sent.at(0));
    EXPECT_EQ(body.value(QStringLiteral("sortMethod")).toString(), QString::fromLatin1(GetParam().sent));
    EXPECT_EQ(body.value(QStringLiteral("currentPage")).toInt(), 1);
    EXPECT_EQ(body.value(QStringLiteral("pageSize")).toInt(), 30);
    EXPECT_EQ(body.value(QStringLiteral("apiVersion")).toInt(), 3);
}

// Catalogue: race n is on day 2(n-1); miles are (13(n-1)) % 140 + 1:
// evt-003 27 mi, evt-010 118 mi, evt-020 108 mi.
INSTANTIATE_TEST_SUITE_P(
    Favorites, FavoritesSortTest,
    ::testing::Values(
        SortCase{"RelevanceIsNewestDateFirst", 0, "DATE_DESC",
                 {QStringLiteral("evt-020"), QStringLiteral("evt-010"), QStringLiteral("evt-003")}},
        SortCase{"Distance", 1, "DISTANCE", {QStringLiteral("evt-003"), QStringLiteral("evt-020"), QStringLiteral("evt-010")}},
        SortCase{"DateAscending", 2, "DATE_ASC",
                 {QStringLiteral("evt-003"), QStringLiteral("evt-010"), QStringLiteral("evt-020")}}),
    [](const ::testing::TestParamInfo<SortCase> &info) { return std::string(info.param.name); });

TEST_F(EventFavoritesTest, NoEventsMemberGivesNoRowsNoErrorNoAction)
{
    signIn();
    events->scriptAnswer(QStringLiteral("/rest/fitness/getFavoriteEvents"),
                         ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), true},
                                                          {QStringLiteral("results"), QVariantMap()}}));
    KovaEventSearchNetwork client;
    ListOutcome outcome;
    client.fetchFavoriteEventListWithSearchSetting(MovaraSearchSettings(), true, outcome.completion());
    ASSERT_TRUE(waitUntil([&] { return outcome.calls == 1; }));
    EXPECT_FALSE(outcome.rows);
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(outcome.action.isEmpty());
}

TEST_F(EventFavoritesTest, SignedOutTheServiceRefusesAndTheErrorPassesThrough)
{
    KovaEventSearchNetwork client;
    ListOutcome outcome;
    client.fetchFavoriteEventListWithSearchSetting(MovaraSearchSettings(), true, outcome.completion());
    ASSERT_TRUE(waitUntil([&] { return outcome.calls == 1; }));
    ASSERT_TRUE(outcome.error);
    EXPECT_NE(outcome.error->code, KovaEventSearchNetwork::kServiceRefusedCode);
    EXPECT_EQ(outcome.action, QStringLiteral("search favorite events"));
}

TEST_F(EventFavoritesTest, SaveAndDeleteSendOneAssetAndReportRefusalsAndTransportErrors)
{
    signIn();
    KovaEventSearchNetwork client;
    save(client, QStringLiteral("evt-005"));
    EXPECT_EQ(events->favoritesOf(12), QStringList{QStringLiteral("evt-005")});
    const QVariantMap body = bodyOf(eventRequests(QStringLiteral("/rest/fitness/saveFavoriteEvents")).at(0));
    EXPECT_EQ(body.value(QStringLiteral("assetGuids")).toList(), QVariantList{QStringLiteral("evt-005")});
    EXPECT_EQ(body.value(QStringLiteral("apiVersion")).toInt(), 3);

    ChangeOutcome deleted;
    client.deleteEvent(eventWithAsset(QStringLiteral("evt-005")), deleted.completion());
    ASSERT_TRUE(waitUntil([&] { return deleted.calls == 1; }));
    EXPECT_TRUE(deleted.ok);
    EXPECT_TRUE(events->favoritesOf(12).isEmpty());

    events->scriptFault(QStringLiteral("/rest/fitness/saveFavoriteEvents"), EventEndpoints::Fault::Refuse);
    ChangeOutcome refused;
    client.saveEvent(eventWithAsset(QStringLiteral("evt-006")), refused.completion());
    ASSERT_TRUE(waitUntil([&] { return refused.calls == 1; }));
    EXPECT_FALSE(refused.ok);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->domain, QStringLiteral("kEventSearchDomain"));
    EXPECT_EQ(refused.error->code, 9999999);
    EXPECT_EQ(refused.action, QStringLiteral("save event"));

    events->scriptFault(QStringLiteral("/rest/fitness/deleteFavoriteEvents"), EventEndpoints::Fault::ServerError);
    ChangeOutcome failed;
    client.deleteEvent(eventWithAsset(QStringLiteral("evt-006")), failed.completion());
    ASSERT_TRUE(waitUntil([&] { return failed.calls == 1; }));
    EXPECT_FALSE(failed.ok);
    ASSERT_TRUE(failed.error);
    EXPECT_NE(failed.error->code, 9999999);
    EXPECT_EQ(failed.action, QStringLiteral("delete event"));
}

// ---- Detail ----------------------------------------------------------------

struct DetailOutcome
{
    int calls = 0;
    KovaEventPtr record;
    KovaEventSearchNetwork::Error error;
    QString action;
};

TEST_F(EventClientTest, DetailReadsTheRecordAndGivesTheRowItsLink)
{
    KovaEventSearchNetwork client;
    const MovaraEventPtr row = eventWithAsset(QStringLiteral("evt-007"));
    DetailOutcome outcome;
    const auto completion = [&](KovaEventPtr r, KovaEventSearchNetwork::Error e, const QString &a) {
        ++outcome.calls;
        outcome.record = r;
        outcome.error = e;
        outcome.action = a;
    };
    client.fetchEventDetail1WithEvent(row, completion);
    ASSERT_TRUE(waitUntil([&] { return outcome.calls == 1; }));
    ASSERT_TRUE(outcome.record);
    EXPECT_EQ(outcome.record->assetId, QStringLiteral("evt-007"));
    EXPECT_EQ(row->eventDetailsURL, QStringLiteral("https://events.example.org/race/evt-007"));
    const auto sent = eventRequests(QStringLiteral("/rest/fitness/getEventDetails"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(bodyOf(sent.at(0)).value(QStringLiteral("assetGuid")).toString(), QStringLiteral("evt-007"));
    EXPECT_EQ(bodyOf(sent.at(0)).value(QStringLiteral("apiVersion")).toInt(), 3);

    // Without a coordinate there is no record, and no error either.
    events->setHasCoordinates(QStringLiteral("evt-008"), false);
    const MovaraEventPtr bare = eventWithAsset(QStringLiteral("evt-008"));
    client.fetchEventDetail1WithEvent(bare, completion);
    ASSERT_TRUE(waitUntil([&] { return outcome.calls == 2; }));
    EXPECT_FALSE(outcome.record);
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(bare->eventDetailsURL.isNull());

    // An unknown event is the service's refusal.
    client.fetchEventDetail1WithEvent(eventWithAsset(QStringLiteral("nope")), completion);
    ASSERT_TRUE(waitUntil([&] { return outcome.calls == 3; }));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, 9999999);
    EXPECT_EQ(outcome.action, QStringLiteral("get event details"));
}

// ---- Action counter ------------------------------------------------------------

TEST_F(EventClientTest, ActionCountsPostWithoutApiVersionAndAnswerTheTotal)
{
    signIn();
    EventNetworkHelper helper;
    QList<qint64> totals;
    for (int i = 0; i < 2; ++i) {
        helper.postUserAction(1, QStringLiteral("evt-004"), [&](qint64 total) { totals << total; }, nullptr);
        ASSERT_TRUE(waitUntil([&] { return totals.size() == i + 1; }));
    }
    EXPECT_EQ(totals, (QList<qint64>{1, 2}));
    const auto sent = eventRequests(QStringLiteral("/rest/fitness/countEventActions"));
    ASSERT_EQ(sent.size(), 2);
    const QVariantMap body = bodyOf(sent.at(0));
    EXPECT_EQ(body.value(QStringLiteral("eventId")).toString(), QStringLiteral("evt-004"));
    EXPECT_EQ(body.value(QStringLiteral("type")).toString(), QStringLiteral("SHARE"));
    EXPECT_TRUE(body.contains(QStringLiteral("appName")));
    EXPECT_FALSE(body.contains(QStringLiteral("apiVersion")));

    // A refusal without results still answers, with 0.
    events->scriptFault(QStringLiteral("/rest/fitness/countEventActions"), EventEndpoints::Fault::Refuse);
    helper.postUserAction(0, QStringLiteral("evt-004"), [&](qint64 total) { totals << total; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return totals.size() == 3; }));
    EXPECT_EQ(totals.last(), 0);
}

TEST_F(EventClientTest, InvalidActionsSendNothingAndCallNeitherBlock)
{
    signIn();
    EventNetworkHelper helper;
    int calls = 0;
    helper.postUserAction(3, QStringLiteral("evt-004"), [&](qint64) { ++calls; }, [&](const platform::Error &) { ++calls; });
    helper.postUserAction(-1, QStringLiteral("evt-004"), [&](qint64) { ++calls; }, [&](const platform::Error &) { ++calls; });
    helper.postUserAction(0, QString(), [&](qint64) { ++calls; }, [&](const platform::Error &) { ++calls; });
    drainEvents();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(eventRequests(QStringLiteral("/rest/fitness/countEventActions")).isEmpty());
}

TEST_F(EventClientTest, TheInstalledCounterIsTheOneTheBadgesAsk)
{
    signIn();
    EventsStartupWiring::install();
    EXPECT_TRUE(std::dynamic_pointer_cast<LocalPlaceGeocoder>(platform::ReverseGeocoder::current()));
    std::optional<qint64> total;
    EventActionCounter::current().postUserAction(2, QStringLiteral("evt-001"), [&](qint64 t) { total = t; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return total.has_value(); }));
    EventActionCounter::setCurrent(nullptr);
    platform::ReverseGeocoder::setCurrent(nullptr);
    EXPECT_EQ(*total, 1);
    EXPECT_EQ(events->actionTotal(12, QStringLiteral("REGISTER")), 1);
}

} // namespace
} // namespace kova::test
