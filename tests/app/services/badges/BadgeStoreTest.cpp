/*
 * Checks what happens to a badge once it is earned: it is merged into a user's stored records,
 * turned into the map that is uploaded, or built from a map the server sent. Yearly counts, which
 * are kept in the preferences and not in the store, are checked as well. The fixture resets the
 * app data and opens the store for each test, and its helpers build badges and report as text what
 * a merge added. Lookups and uploads read stored records, so a test has to merge or save first.
 */
#include "app/services/history/BadgeRecord.h"
#include "app/services/badges/BadgeModelsMapper.h"
#include "app/services/badges/BadgeSynchronizer.h"
#include "app/base/preferences/kovaUserDefaultStorage.h"

#include "platform/dispatch/ManualClock.h"
#include "tests/app/services/badges/BadgeTestSupport.h"
#include "tests/support/TempHome.h"

namespace kova::test {
namespace {


class BadgeStoreTest : public ::testing::Test, public BadgeStoreFixture
{
protected:
    platform::ScopedManualClock clock;
    void SetUp() override
    {
        resetAppData();
        openStore();
    }
    void TearDown() override { closeStore(); }

    // The earn date is the same by default, so two badges from this helper differ only in week and
    // year unless a test says otherwise.
    static BadgePtr weekly(qint64 week, qint64 year, const QDateTime &earned = utcAt(2023, 2, 1))
    {
        // Making a badge gives null for an id the catalogue lacks, and the result is used at once,
        // so the id has to be in the loaded catalogue.
        auto badge = Badge::make<FrequencyWeeklyBadge>(kWeekly, QStringLiteral("badge-frequency"));
        badge->setWeekOfYear(week);
        badge->setYear(year);
        badge->setEarnDate(earned);
        return badge;
    }
    // The id must be spelled exactly as in the catalogue's distance group, for the same reason as
    // above.
    static BadgePtr distance(const QString &id, const QDateTime &earned)
    {
        auto badge = Badge::make<DistanceBadge>(id, QStringLiteral("badge-distance"));
        badge->setEarnDate(earned);
        return badge;
    }
    // Gives only the badges that were new to the store. A merge without a result also turns into
    // an empty list here, so a test that must tell the two apart calls the store directly.
    QStringList merged(const BadgeList &badges, const QString &user = kUser)
    {
        return describe(m_badges->mergeDBBadgesWithBadges(badges, user).value_or(BadgeList{}));
    }
};

TEST_F(BadgeStoreTest, ABadgeIsNewOnceAndAWeeklyBadgeOncePerWeekAndYear)
{
    // The third badge repeats the first within one call, so duplicates are dropped inside a batch
    // and not just against stored records. The same week in another year counts as new.
    EXPECT_EQ(merged({weekly(5, 2023), weekly(5, 2024), weekly(5, 2023)}),
              (QStringList{kWeekly + "@5/2023", kWeekly + "@5/2024"}));
    EXPECT_EQ(merged({distance("badge-distance-1-mile", utcAt(2023, 1, 1))}), QStringList{"badge-distance-1-mile"});
    // Both are already held, and the later earn date doesn't make the mile badge new again.
    EXPECT_EQ(merged({distance("badge-distance-1-mile", utcAt(2023, 6, 1)), weekly(5, 2024)}), QStringList{});
    // Another user holds nothing yet.
    EXPECT_EQ(merged({weekly(5, 2024)}, QStringLiteral("13")), QStringList{kWeekly + "@5/2024"});

    const auto held = m_badges->badgesForId(QStringLiteral("badge-distance-1-mile"), kUser);
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held[0]->earnDate(), secondsOf(utcAt(2023, 1, 1))) << "the first earn date stays";
    // The record keeps the group's display name in one field and the group id in the other, which
    // is why the search further down asks for "Frequency" and not "badge-frequency".
    EXPECT_EQ(held[0]->group(), QStringLiteral("Distance"));
    EXPECT_EQ(held[0]->type(), QStringLiteral("badge-distance"));
    EXPECT_FALSE(held[0]->isSynced());
    // Two weekly badges and one for distance; the repeated ones left no extra records.
    EXPECT_EQ(m_badges->allBadgesOfUser(kUser).size(), 3);
    EXPECT_EQ(m_badges->badgesForGroupId(QStringLiteral("Frequency"), kUser).size(), 2);

    EXPECT_FALSE(m_badges->mergeDBBadgesWithBadges({weekly(6, 2024)}, std::nullopt)) << "no user: nothing";
    EXPECT_EQ(m_badges->allBadgesOfUser(QString()).size(), 0);

    // The result converts to false although the clearing worked, as the next check shows, so don't
    // read it as a success flag.
    EXPECT_FALSE(m_badges->clearAllBadgesForUser(kUser));
    EXPECT_TRUE(m_badges->allBadgesOfUser(kUser).isEmpty());
    // The other user's badge survives, because clearing is limited to one user.
    EXPECT_EQ(m_badges->allBadgesOfUser(QStringLiteral("13")).size(), 1);
}

struct ServerBadgeCase
{
    const char *name;
    QVariantMap server;
    QString expected; // describe(), empty: skipped
    QDateTime earned;
};

class ServerBadgeMappingTest : public BadgeStoreTest, public ::testing::WithParamInterface<ServerBadgeCase>
{
};

TEST_P(ServerBadgeMappingTest, MapsToThisModel)
{
    const ServerBadgeCase &c = GetParam();
    const BadgePtr badge = BadgeModelsMapper::serverBadgeMapToBadge(c.server);
    // A map that can't be used gives a null badge, so there is nothing further to compare.
    if (c.expected.isEmpty()) {
        EXPECT_FALSE(badge);
        return;
    }
    ASSERT_TRUE(badge);
    EXPECT_EQ(describe(badge), c.expected);
    EXPECT_EQ(badge->earnDate(), c.earned);
    // The server's yearly count comes back as the number of people who earned the badge.
    EXPECT_EQ(badge->earnedPeopleCount(), c.server.value("annualCount").toLongLong());
}

// Week and year are put into every map, even for distance badges, to show that they are ignored
// there. An invalid date leaves the key out, while a null one is valid and goes in, which keeps
// the "missing" and "null" cases apart.
QVariantMap server(const char *id, const char *type, const QVariant &date)
{
    QVariantMap badge{{"id", id}, {"type", type}, {"annualCount", 7}, {"weekOfYear", 9}, {"year", 2023}};
    if (date.isValid())
        badge.insert("earnedDate", date);
    return badge;
}

// Offsets are worked into the moment: 12:30:00.250 at +0200 is 10:30:00.250 UTC, and 10:30 at
// -0130 is 12:00 UTC. A date that is missing, null or in another format drops the whole badge
// instead of leaving it undated.
INSTANTIATE_TEST_SUITE_P(
    Mapping, ServerBadgeMappingTest,
    ::testing::Values(
        ServerBadgeCase{"WeeklyOnTheWireIsFrequencyOnTheDevice",
                        server("badge-frequency-weekly-3-workouts", "badge-weekly", "2023-03-01T12:30:00.250+0200"),
                        kWeekly + "@9/2023", utcAt(2023, 3, 1, 10, 30).addMSecs(250)},
        ServerBadgeCase{"FrequencyOnTheWireIsReadTheSame",
                        server("badge-frequency-weekly-3-workouts", "badge-frequency", "2023-03-01T10:30:00.000Z"),
                        kWeekly + "@9/2023", utcAt(2023, 3, 1, 10, 30)},
        ServerBadgeCase{"OtherGroupsPassThroughWithoutWeek",
                        server("badge-distance-1-mile", "badge-distance", "2023-03-01T10:30:00.000-0130"),
                        "badge-distance-1-mile", utcAt(2023, 3, 1, 12, 0)},
        ServerBadgeCase{"AnUnparsableDateIsSkipped",
                        server("badge-distance-1-mile", "badge-distance", "1 March 2023"), {}, {}},
        ServerBadgeCase{"AMissingDateIsSkipped", server("badge-distance-1-mile", "badge-distance", {}), {}, {}},
        ServerBadgeCase{"ANullDateIsSkipped",
                        server("badge-distance-1-mile", "badge-distance", QVariant::fromValue(nullptr)), {}, {}},
        ServerBadgeCase{"AnIdTheCatalogueLacksIsSkipped",
                        server("badge-distance-3-miles", "badge-distance", "2023-03-01T10:30:00.000Z"), {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BadgeStoreTest, UploadsCarryTheServerGroupAndTheEarnDateInUtc)
{
    const ScopedTimeZone ahead("Europe/Athens"); // UTC+2 in winter
    const QDateTime tenLocal(QDate(2023, 2, 1), QTime(10, 0)); // device-local 10:00
    merged({weekly(5, 2023, tenLocal), distance("badge-distance-1-mile", tenLocal)});
    // Created directly in the store and never given an earn date, so three records are saved but
    // only two may be uploaded.
    auto undated = m_badges->createBadge(QStringLiteral("badge-distance-5-miles"), QStringLiteral("badge-distance"), kUser);
    m_badges->saveBadge(undated);

    const QVariantList upload = BadgeSynchronizer::convertBadgesForUpload(m_badges->badgesForSyncOfUser(kUser));
    ASSERT_EQ(upload.size(), 2) << "a record without an earn date is never uploaded";
    QVariantList sorted = upload;
    // Sorted by id so that the checks don't rely on the order in which the store returns its
    // records; the distance badge then comes first.
    std::sort(sorted.begin(), sorted.end(),
              [](const QVariant &a, const QVariant &b) { return a.toMap()["id"].toString() < b.toMap()["id"].toString(); });
    // 10:00 in Athens in winter is 08:00 UTC. Week and year are absent, since this badge isn't a
    // weekly one.
    EXPECT_EQ(sorted[0].toMap(), (QVariantMap{{"id", "badge-distance-1-mile"},
                                              {"type", "badge-distance"},
                                              {"group", "Distance"},
                                              {"earnedDate", "2023-02-01T08:00:00.000Z"}}));
    // On the device this badge belongs to "badge-frequency", but it goes up as "badge-weekly", the
    // reverse of the mapping used for incoming badges.
    EXPECT_EQ(sorted[1].toMap(), (QVariantMap{{"id", kWeekly},
                                              {"type", "badge-weekly"},
                                              {"group", "Frequency"},
                                              {"earnedDate", "2023-02-01T08:00:00.000Z"},
                                              {"year", 2023},
                                              {"weekOfYear", 5}}));
    // What goes up reads back to the same moment.
    EXPECT_EQ(BadgeModelsMapper::serverDate(sorted[0].toMap()["earnedDate"].toString()), tenLocal.toUTC());
}

TEST_F(BadgeStoreTest, YearlyCountsKeepEachIdsLargestAndReplaceTheOldOnes)
{
    // An older count for an id that the new list lacks. It must be gone afterwards, which shows
    // that saving replaces the stored map and doesn't add to it.
    kovaUserDefaultStorage::saveBadgeAnnualCount(QVariantMap{{"badge-effort-500-calories", 40}});
    // The largest count stands in the middle: 5, 9, 2 must give 9, so neither the first nor the
    // last entry simply wins.
    BadgeSynchronizer::saveBadgeAnnualCount(QVariantList{
        QVariantMap{{"id", "badge-distance-1-mile"}, {"annualCount", 5}},
        QVariantMap{{"id", "badge-distance-1-mile"}, {"annualCount", 9}},
        QVariantMap{{"id", "badge-distance-1-mile"}, {"annualCount", 2}},
        QVariantMap{{"id", "badge-distance-5-miles"}, {"annualCount", 3}},
    });
    EXPECT_EQ(kovaUserDefaultStorage::badgeAnnualCount().toMap(),
              (QVariantMap{{"badge-distance-1-mile", 9}, {"badge-distance-5-miles", 3}}));
}

} // namespace
} // namespace kova::test
