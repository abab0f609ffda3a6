/*
 * Checks which badges are earned from logged workouts and from plain counts, and how the badge
 * catalogue is searched and its messages filled in. Each test gets reset app data, an open store
 * and a manual clock, adds its logs, asks the generator and compares the badges as text. The
 * results also depend on the locale, the time zone, the current time and the loaded catalogue, so
 * tests that change the locale, zone or catalogue do it through scoped objects.
 */
#include "app/services/badges/BadgeGenerator.h"

#include "platform/dispatch/ManualClock.h"
#include "tests/app/services/badges/BadgeTestSupport.h"
#include "tests/support/TempHome.h"

namespace kova::test {
namespace {

const QString kNewYear = QStringLiteral("badge-new-year-2018");

struct LoggedWorkout
{
    QDateTime end;
    float miles = 0;
    // A negative value means the calories are unknown and must not be subtracted: 500 followed by
    // -1 still earns the 500 badge, which a sum of 499 would miss.
    float calories = 0;
};

struct RuleCase
{
    const char *name;
    QList<LoggedWorkout> logs;
    // Compared as a list, so the order of the badges counts as well as their ids.
    QStringList expected;
    // The default lies far outside January 2018, so the New Year badge stays out of a case unless
    // the case sets its own time. It is the last field so that the other cases can leave it out.
    double now = 1'700'000'000.0; // Nov 2023
};

class BadgeRulesTest : public ::testing::Test, public BadgeStoreFixture
{
protected:
    platform::ScopedManualClock clock;
    void SetUp() override
    {
        // The reset comes before the store is opened, so that a test doesn't start with the logs
        // of the one before it.
        resetAppData();
        openStore();
    }
    void TearDown() override { closeStore(); }
};

class LocalBadgeRulesTest : public BadgeRulesTest, public ::testing::WithParamInterface<RuleCase>
{
};

// The package's catalogue: distance 1, 5, 10, 26.2, 50, 100 miles; effort
// 500, 1000, 2500, 5000, 10000 kcal; three workouts a week; 1..7 January 2018.
TEST_P(LocalBadgeRulesTest, TheLocalLogEarnsTheseBadges)
{
    const RuleCase &c = GetParam();
    // Has to be set before the badges are calculated, because both the earn dates and the New Year
    // window depend on the current time.
    clock.clock.setNow(c.now);
    for (const LoggedWorkout &log : c.logs)
        addLog(log.end, log.miles, log.calories);
    // With 500 miles and 5000 calories this log would pass every distance threshold and most of
    // the effort ones, so counting it by mistake would break each case.
    addLog(utcAt(2023, 1, 1), 500, 5000, 1); // unfinished: never counts

    const BadgeList badges = BadgeGenerator::calculateBadgesFromLocalWorkoutLogs();
    EXPECT_EQ(describe(badges), c.expected);
    // The earn date is the time of the calculation, not the end of the workout: logs from March
    // 2023 give badges dated by the clock in November.
    for (const BadgePtr &badge : badges)
        EXPECT_EQ(badge->earnDate(), QDateTime::fromSecsSinceEpoch(qint64(c.now), QTimeZone::utc())) << qPrintable(describe(badge));
}

// Totals run over all logs: 6 and 4 miles make 10, which meets the 1, 5 and 10 mile entries
// together, listed from the largest down. Weekly badges are written with "@week/year", and the New
// Year badge shows -1 because it has no week. That badge needs both a workout in the window and a
// current time in it: the log of 2 January earns it on the evening of the 7th but no longer on the
// 8th.
INSTANTIATE_TEST_SUITE_P(
    Rules, LocalBadgeRulesTest,
    ::testing::Values(
        RuleCase{"ATotalOfExactlyAThresholdEarnsIt", {{utcAt(2023, 3, 1), 1.0f, 0}}, {"badge-distance-1-mile"}},
        RuleCase{"ThresholdsMetAtOnceAllCountLatestEntryFirst",
                 {{utcAt(2023, 3, 1), 6.0f, 0}, {utcAt(2023, 3, 20), 4.0f, 0}},
                 {"badge-distance-10-miles", "badge-distance-5-miles", "badge-distance-1-mile"}},
        RuleCase{"UnknownCaloriesAddNothing",
                 {{utcAt(2023, 3, 1), 0, 500.0f}, {utcAt(2023, 3, 20), 0, -1.0f}},
                 {"badge-effort-500-calories"}},
        RuleCase{"FourWorkoutsInOneWeekEarnOneBadgeAtTheThird",
                 {{utcAt(2023, 3, 6), 0, 0}, {utcAt(2023, 3, 7), 0, 0}, {utcAt(2023, 3, 8), 0, 0},
                  {utcAt(2023, 3, 9), 0, 0}},
                 {kWeekly + "@10/2023"}},
        RuleCase{"TwoInAWeekAndOneTheNextEarnNothing",
                 {{utcAt(2023, 3, 9), 0, 0}, {utcAt(2023, 3, 10), 0, 0}, {utcAt(2023, 3, 13), 0, 0}},
                 {}},
        // Week 10 of 2023 and week 10 of 2024 (weeks start on Sunday here).
        RuleCase{"WorkoutsAYearApartInEquallyNumberedWeeksAreTwoWeeks",
                 {{utcAt(2023, 3, 7), 0, 0}, {utcAt(2023, 3, 8), 0, 0}, {utcAt(2024, 3, 6), 0, 0}},
                 {}},
        // 29..31 December 2024 lie in week 1 of 2025: named by the week's own
        // year, so it is not the first week of 2024 again.
        RuleCase{"AWeekAtTheTurnOfTheYearIsNamedByItsOwnYear",
                 {{utcAt(2024, 1, 1), 0, 0}, {utcAt(2024, 1, 2), 0, 0}, {utcAt(2024, 1, 3), 0, 0},
                  {utcAt(2024, 12, 29), 0, 0}, {utcAt(2024, 12, 30), 0, 0}, {utcAt(2024, 12, 31), 0, 0}},
                 {kWeekly + "@1/2024", kWeekly + "@1/2025"}},
        RuleCase{"TheNewYearBadgeWhileTodayIsInTheWindow",
                 {{utcAt(2017, 12, 31), 0, 0}, {utcAt(2018, 1, 2), 0, 0}},
                 {kNewYear + "@-1/2018"},
                 secondsOf(utcAt(2018, 1, 7, 20))},
        RuleCase{"NoNewYearBadgeOnceTheWindowHasClosed",
                 {{utcAt(2018, 1, 2), 0, 0}},
                 {},
                 secondsOf(utcAt(2018, 1, 8, 1))}),
    [](const auto &info) { return std::string(info.param.name); });

// The same three logs are evaluated under three locales. Each locale lives in its own block, so it
// ends before the next one is set.
TEST_F(BadgeRulesTest, WeeksFollowTheLocaleWeekRulesNotIso)
{
    // Sunday, Monday, Tuesday: one week where weeks start on Sunday, two
    // where they start on Monday.
    addLog(utcAt(2023, 3, 5), 0, 0);
    addLog(utcAt(2023, 3, 6), 0, 0);
    addLog(utcAt(2023, 3, 7), 0, 0);
    {
        const ScopedIcuLocale us("en_US");
        EXPECT_EQ(describe(BadgeGenerator::calculateBadgesFromLocalWorkoutLogs()), QStringList{kWeekly + "@10/2023"});
    }
    {
        const ScopedIcuLocale germany("de_DE");
        // With weeks starting on Monday, 5 March closes one week and the 6th and 7th open the
        // next, so the counts are one and two and neither reaches three.
        EXPECT_TRUE(BadgeGenerator::calculateBadgesFromLocalWorkoutLogs().isEmpty());
    }
    {
        // A locale whose own calendar is not Gregorian still counts Gregorian years.
        const ScopedIcuLocale thai("th_TH");
        const BadgeList badges = BadgeGenerator::calculateBadgesFromLocalWorkoutLogs();
        // The list is indexed below, so a wrong size must stop the test here.
        ASSERT_EQ(badges.size(), 1);
        // The Buddhist calendar would number this year 2566.
        EXPECT_EQ(std::dynamic_pointer_cast<FrequencyBadge>(badges[0])->year(), 2023);
    }
}

// The locale is fixed to one whose weeks start on Sunday, so only the zone differs between the two
// calculations.
TEST_F(BadgeRulesTest, WeeksAreCountedInTheDeviceTimeZone)
{
    const ScopedIcuLocale us("en_US");
    addLog(utcAt(2023, 3, 9), 0, 0);
    addLog(utcAt(2023, 3, 10), 0, 0);
    // 23:30 UTC on Saturday the 11th is 08:30 on Sunday the 12th at UTC+9. In Tokyo this log moves
    // to the next week and leaves only two in the old one.
    addLog(utcAt(2023, 3, 11, 23, 30), 0, 0); // Sunday morning in Tokyo
    EXPECT_EQ(BadgeGenerator::calculateBadgesFromLocalWorkoutLogs().size(), 1);
    const ScopedTimeZone tokyo("Asia/Tokyo");
    EXPECT_TRUE(BadgeGenerator::calculateBadgesFromLocalWorkoutLogs().isEmpty());
}

struct CountCase
{
    const char *name;
    // A std::function, so that the generator's static functions and the lambda of the last case
    // fit the same field.
    std::function<BadgeList(qint64)> rule;
    qint64 count;
    QStringList expected;
};

class CountRulesTest : public BadgeRulesTest, public ::testing::WithParamInterface<CountCase>
{
};

TEST_P(CountRulesTest, TheCountEarnsTheseBadges)
{
    EXPECT_EQ(describe(GetParam().rule(GetParam().count)), GetParam().expected);
}

// A count earns every entry it reaches, so 12 views give the badges for 1 and 10 races. The order
// differs by kind: community badges come with the largest first, event badges in the order of the
// catalogue.
INSTANTIATE_TEST_SUITE_P(
    Counts, CountRulesTest,
    ::testing::Values(
        CountCase{"HighFivesLatestEntryFirst", BadgeGenerator::getCommunityBadgesWithCheerCount, 10,
                  {"badge-community-10-high-fives", "badge-community-1-high-fives"}},
        CountCase{"NoHighFives", BadgeGenerator::getCommunityBadgesWithCheerCount, 0, {}},
        CountCase{"ViewsInCatalogueOrder", BadgeGenerator::getViewEventBadgesWithCheerCount, 12,
                  {"badge-event-view-1-race", "badge-event-view-10-races"}},
        CountCase{"SharesOnlyAnswerTheShareEntries", BadgeGenerator::getShareEventBadgesWithCheerCount, 1,
                  {"badge-event-share-1-race"}},
        CountCase{"Registrations", BadgeGenerator::getRegisterEventBadgesWithCheerCount, 3,
                  {"badge-event-register-1-race", "badge-event-register-3-races"}},
        CountCase{"AnUnknownEventTypeEarnsNothing",
                  [](qint64 count) { return EventBadge::createEventBadgesWithValue(double(count), 3); }, 100, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Searching for names and groups ignores case, but making a badge is stricter: its id must match
// exactly, while the group id may still differ in case.
TEST_F(BadgeRulesTest, CatalogueLookupsFoldTheGroupCaseButABadgeIdMustMatchExactly)
{
    EXPECT_EQ(BadgeResourceManager::allGroupIds(),
              (QStringList{"badge-distance", "badge-effort", "badge-frequency", "badge-community", "badge-event"}));
    EXPECT_EQ(BadgeResourceManager::groupNameForGroup(QStringLiteral("BADGE-DISTANCE")), QStringLiteral("Distance"));
    EXPECT_EQ(BadgeResourceManager::nameForBadge(QStringLiteral("Badge-Distance-5-Miles"), QStringLiteral("badge-distance")),
              QStringLiteral("5 miles"));
    EXPECT_FALSE(Badge::make(QStringLiteral("Badge-Distance-5-Miles"), QStringLiteral("badge-distance")));
    EXPECT_TRUE(Badge::make(QStringLiteral("badge-distance-5-miles"), QStringLiteral("BADGE-distance")));
    // The id exists, but in another group, so no badge is made.
    EXPECT_FALSE(Badge::make(QStringLiteral("badge-distance-5-miles"), QStringLiteral("badge-effort")));
    // The group is found from the badge id alone, which shows that the New Year entry belongs to
    // the frequency group.
    EXPECT_EQ(BadgeResourceManager::groupIdForBadge(QStringLiteral("BADGE-NEW-YEAR-2018")), QStringLiteral("badge-frequency"));
    // The 1000 calorie entry comes second in its group and has order 2. An id that isn't found
    // gives -1.
    EXPECT_EQ(BadgeResourceManager::orderForBadge(QStringLiteral("badge-effort-1000-calories"), QStringLiteral("badge-effort")), 2);
    EXPECT_EQ(BadgeResourceManager::orderForBadge(QStringLiteral("badge-none"), QStringLiteral("badge-effort")), -1);
    EXPECT_FALSE(BadgeResourceManager::imageForBadge(QStringLiteral("badge-effort-1000-calories"), QStringLiteral("badge-effort")).isNull());

    // Within "badge-frequency" the weekly entry comes first.
    const QVariantList frequency = BadgeResourceManager::allKindsBadgesForGroup(QStringLiteral("badge-frequency"));
    ASSERT_EQ(frequency.size(), 2);
    EXPECT_EQ(frequency[0].toMap().value("id").toString(), kWeekly);
    EXPECT_EQ(frequency[1].toMap().value("id").toString(), kNewYear);
}

TEST_F(BadgeRulesTest, TheSubjectIsPutInAsTextNeverAsAFormat)
{
    const auto badge = Badge::make(QStringLiteral("badge-distance-5-miles"), QStringLiteral("badge-distance"));
    ASSERT_TRUE(badge);
    // Without a subject the message speaks to the reader, "You've now run"; with a name it becomes
    // "has run".
    EXPECT_EQ(badge->messageForUser(std::nullopt), QStringLiteral("You've now run a total of 5 miles."));
    // The name is full of format markers, and each one has to come out as typed.
    EXPECT_EQ(badge->messageForUser(QStringLiteral("Ann %1 %@ %s%n")),
              QStringLiteral("Ann %1 %@ %s%n has run a total of 5 miles."));
    const auto event = Badge::make<EventBadge>(QStringLiteral("badge-event-view-10-races"), QStringLiteral("badge-event"));
    ASSERT_TRUE(event);
    EXPECT_EQ(event->messageForUser(QStringLiteral("Ann")), QStringLiteral(" viewed 10 races."));

    const ScopedCatalogue catalogue(QVariantList{QVariantMap{
        {"groupId", "badge-distance"},
        {"groupName", "Distance"},
        {"badges", QVariantList{QVariantMap{{"id", "d1"}, {"message", "100% done: %@ %@ run %d miles"}, {"condition", 1}}}},
    }});
    // Only the first "%@" takes the name. The second one, the "%d" and the bare percent sign stay
    // as they are, so the message is never handed to a formatter that would look for more
    // arguments.
    EXPECT_EQ(BadgeResourceManager::messageForBadge(QStringLiteral("d1"), QStringLiteral("badge-distance"), QStringLiteral("Bo")),
              QStringLiteral("100% done: Bo has %@ run %d miles"));
}

struct CatalogueCase
{
    const char *name;
    // Raw bytes instead of a parsed list, so that broken JSON can be tried too.
    QByteArray json;
};

class OddCatalogueTest : public BadgeRulesTest, public ::testing::WithParamInterface<CatalogueCase>
{
};

// Weekly conditions the run of a week never equals, and catalogues that
// hold nothing: no badge, no crash.
TEST_P(OddCatalogueTest, EarnsNothing)
{
    const ScopedCatalogue catalogue(GetParam().json);
    // 6 to 10 March 2023 run from Monday to Friday, so all five logs share a week whether it
    // starts on Sunday or Monday. Any normal weekly rule for three workouts would be met.
    for (int day = 6; day <= 10; ++day)
        addLog(utcAt(2023, 3, day), 0, 0);
    EXPECT_EQ(describe(BadgeGenerator::calculateBadgesFromLocalWorkoutLogs()), QStringList{});
    // A count of 1000 is far above the package's community thresholds, so an entry left over from
    // the normal catalogue would show up here.
    EXPECT_TRUE(BadgeGenerator::getCommunityBadgesWithCheerCount(1000).isEmpty());
}

// The condition is pasted in without quotes, so "2.5" ends up in the JSON as the number 2.5.
QByteArray weeklyCatalogue(const char *condition)
{
    return QByteArray(R"([{"groupId":"badge-frequency","groupName":"F","badges":[)"
                      R"({"id":"badge-frequency-weekly-3-workouts","message":"%@ ran","condition":)")
           + condition + "}]}]";
}

// A condition of 2.5 falls between the whole counts 2 and 3. The last case is well-formed JSON,
// but its top level is an object where a list of groups is needed.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, OddCatalogueTest,
    ::testing::Values(CatalogueCase{"WeeklyConditionOne", weeklyCatalogue("1")},
                      CatalogueCase{"FractionalWeeklyCondition", weeklyCatalogue("2.5")},
                      CatalogueCase{"Empty", QByteArray()},
                      CatalogueCase{"NotJson", QByteArray("[{\"groupId\": ")},
                      CatalogueCase{"NotAnArray", QByteArray("{\"groupId\": \"badge-community\"}")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kova::test
