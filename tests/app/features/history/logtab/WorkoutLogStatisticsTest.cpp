/*
 * Checks the texts of a workout log's statistics page, first the single formatting functions
 * through a table of cases, then the whole dictionary built for a log in a test store. The
 * fixtures add logs to the store and hand them to a WorkoutLogStatistics made for one workout
 * index. That object learns about best records only when initBestWorkoutlogFlag() runs, so the
 * logs must be saved before the call and the call repeated after a removal. The unit preference is
 * shared state outside the object, so a test whose texts depend on the unit writes it before
 * asking for the dictionary.
 */
#include "app/features/history/logtab/WorkoutLogStatistics.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "tests/app/services/history/LogStoreFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using kova::test::LogStoreTest;

// The call under test is kept as a function, so it runs inside the test body and a failure is
// reported under its own case, not while the cases are being registered.
struct TextCase
{
    // Becomes the suffix of the generated test name; googletest takes only letters, digits and
    // underscores there, and the names must differ within the suite.
    const char *name;
    std::function<QString()> text;
    QString expected;
};

class StatisticsTexts : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(StatisticsTexts, Reads)
{
    EXPECT_EQ(GetParam().text(), GetParam().expected);
}

using S = WorkoutLogStatistics;

// Distances go in as miles and paces as seconds per mile: 3.1 miles become 4.99 km, and 372.8 s
// become 231.6 s per km, cut to 03'51". The one-hour limit is applied before the conversion: 5000
// s per mile would be about 51 minutes per km, yet it reads as dashes. Seconds are cut, not
// rounded, so 599.9 gives 09'59" and 3599.9 still fits as 59'59". A time has no hours part: 3725 s
// is 62 minutes and 5 seconds.
INSTANTIATE_TEST_SUITE_P(
    LogPages, StatisticsTexts,
    ::testing::Values(
        TextCase{"DistanceInMiles", [] { return S::descriptionForDistance(3.1f, false); }, QStringLiteral("3.10")},
        TextCase{"DistanceInKilometres", [] { return S::descriptionForDistance(3.1f, true); }, QStringLiteral("4.99")},
        TextCase{"PaceOfZero", [] { return S::validDescriptionForPace(0, false); }, QStringLiteral("--'--\"")},
        TextCase{"PaceOfAnHourAMile", [] { return S::validDescriptionForPace(3600, false); }, QStringLiteral("--'--\"")},
        TextCase{"PaceAboveAnHour", [] { return S::validDescriptionForPace(5000, true); }, QStringLiteral("--'--\"")},
        TextCase{"NegativePace", [] { return S::validDescriptionForPace(-12, false); }, QStringLiteral("--'--\"")},
        TextCase{"PaceWithTwoDigitsEach", [] { return S::validDescriptionForPace(599.9f, false); },
                 QStringLiteral("09'59\"")},
        TextCase{"PacePerKilometre", [] { return S::validDescriptionForPace(372.8f, true); },
                 QStringLiteral("03'51\"")},
        TextCase{"PaceJustBelowAnHour", [] { return S::validDescriptionForPace(3599.9f, false); },
                 QStringLiteral("59'59\"")},
        TextCase{"TimeBeyondAnHourStaysInMinutes", [] { return S::timeStringForInterval(3725); },
                 QStringLiteral("62:05")},
        TextCase{"TimeOfZero", [] { return S::timeStringForInterval(0); }, QStringLiteral("00:00")},
        TextCase{"NegativeTime", [] { return S::timeStringForInterval(-7); }, QStringLiteral("00:00")},
        TextCase{"CountOf100", [] { return S::descriptonForotalNumber(100); }, QStringLiteral("99+")},
        TextCase{"CountOf99", [] { return S::descriptonForotalNumber(99); }, QStringLiteral("99")},
        TextCase{"NegativeCount", [] { return S::descriptonForotalNumber(-4); }, QStringLiteral("0")}),
    [](const ::testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

class LogPageTexts : public LogStoreTest
{
protected:
    // Distance is in miles and pace in seconds per mile. The log is filled but not saved here; the
    // tests save the context once, after their last change.
    std::shared_ptr<WorkoutLogRecord> completed(qint32 index, float miles, float pace, double endTime)
    {
        auto log = addLog(index, 2);
        log->setDistance(miles);
        log->setPace(pace);
        log->setWorkoutEndTime(endTime);
        return log;
    }

    // Uses EXPECT because googletest's ASSERT macros need a function that returns void. A missing
    // dictionary fails the test and goes on as an empty map, so the later lookups have something
    // to read.
    QVariantMap textsOf(const WorkoutLogStatistics &statistics, const std::shared_ptr<WorkoutLogRecord> &log)
    {
        const auto texts = statistics.dictionaryForWorkoutLog(log);
        EXPECT_TRUE(texts.has_value());
        return texts.value_or(QVariantMap{});
    }
};

// Worked numbers in kilometres: the average pace of 599.9 s per mile is 372.8 s per km, so 06'12";
// walking at 900 s gives 559.2 s, so 09'19"; the 2.1 miles of jogging give 3.38 km. Calories are
// rounded, 187.6 to 188, while pace seconds are cut.
TEST_F(LogPageTexts, AFullLogInKilometres)
{
    UserDefaultsExtension::saveIsUseMeters(true);
    auto log = completed(4, 3.1f, 599.9f, 1000);
    log->setWalkDistance(1.0f);
    log->setWalkPace(900);
    log->setJogDistance(2.1f);
    log->setJogPace(372.8f);
    log->setWorkoutTime(3725);
    log->setCalories(187.6f);
    log->setMessage(QStringLiteral("Felt strong"));
    log->setHighFiveTotal(100);
    log->setCommentTotal(-1);
    ASSERT_FALSE(m_manager->saveContext());

    // The whole map is compared, so an additional key, such as isBestLog, fails the test as well
    // as a wrong text. The spelling of the keys is part of the contract: the page view's tests
    // pass "totoalDistance" in the same form.
    const QVariantMap expected{
        {QStringLiteral("distanceUnit"), QStringLiteral("km")},
        {QStringLiteral("totoalDistance"), QStringLiteral("4.99")},
        {QStringLiteral("avgPaceUnit"), QStringLiteral("/km")},
        {QStringLiteral("avgPace"), QStringLiteral("06'12\"")},
        {QStringLiteral("walkDistance"), QStringLiteral("1.61 km")},
        {QStringLiteral("runDistance"), QStringLiteral("3.38 km")},
        {QStringLiteral("walkPace"), QStringLiteral("09'19\" /km")},
        {QStringLiteral("runPace"), QStringLiteral("03'51\" /km")},
        {QStringLiteral("totoalTime"), QStringLiteral("62:05")},
        {QStringLiteral("calories"), QStringLiteral("188")},
        {QStringLiteral("message"), QStringLiteral("Felt strong")},
        {QStringLiteral("totalComment"), QStringLiteral("0")},
        {QStringLiteral("totalLike"), QStringLiteral("99+")},
    };
    // No best records were looked up, so the log is no best log.
    EXPECT_EQ(textsOf(WorkoutLogStatistics(4), log), expected);
    EXPECT_FALSE(WorkoutLogStatistics(4).dictionaryForWorkoutLog(nullptr).has_value());
}

struct NoSplitCase
{
    const char *name;
    qint32 index;
    float walk;
    float jog;
    bool metric;
    QString distanceText;
    QString paceText;
};

// TestWithParam already brings the ::testing::Test base, so the store comes from the plain fixture
// class and is opened and closed here around each case.
class LogPageWithoutSplit : public ::testing::TestWithParam<NoSplitCase>, public kova::test::LogStoreFixture
{
protected:
    void SetUp() override { openStore(); }
    void TearDown() override { closeStore(); }
};

TEST_P(LogPageWithoutSplit, ShowsDashesInTheCurrentUnit)
{
    const NoSplitCase &c = GetParam();
    UserDefaultsExtension::saveIsUseMeters(c.metric);
    auto log = addLog(c.index, 2);
    log->setWalkDistance(c.walk);
    log->setJogDistance(c.jog);
    // Both paces are set although no split is expected: the dashes must come from the missing
    // split, not from paces of zero.
    log->setWalkPace(700);
    log->setJogPace(500);
    log->setCalories(-1);
    EXPECT_FALSE(WorkoutLogStatistics::validPaceDataOfWorkoutLog(*log));
    // value() throws when there is no dictionary, which googletest reports as a failure of this
    // case.
    const QVariantMap texts = WorkoutLogStatistics(c.index).dictionaryForWorkoutLog(log).value();
    EXPECT_EQ(texts.value(QStringLiteral("walkDistance")).toString(), c.distanceText);
    EXPECT_EQ(texts.value(QStringLiteral("runDistance")).toString(), c.distanceText);
    EXPECT_EQ(texts.value(QStringLiteral("walkPace")).toString(), c.paceText);
    EXPECT_EQ(texts.value(QStringLiteral("runPace")).toString(), c.paceText);
    EXPECT_EQ(texts.value(QStringLiteral("calories")).toString(), QStringLiteral("--"));
    // No distance was measured (no GPS): no distance of zero, no pace.
    ASSERT_EQ(log->distance(), 0.0f);
    EXPECT_EQ(texts.value(QStringLiteral("totoalDistance")).toString(), QStringLiteral("--"));
    EXPECT_EQ(texts.value(QStringLiteral("avgPace")).toString(), QStringLiteral("--'--\""));
    EXPECT_FALSE(texts.contains(QStringLiteral("message"))) << "a log without a message has no message text";
    EXPECT_FALSE(texts.contains(QStringLiteral("isBestLog")));
}

// Two ways to have no split: index 3 without walk and jog distances, and index 27, the free run,
// which shows dashes even with 1.2 and 2.0 miles recorded. The unit still follows the preference
// in each case.
INSTANTIATE_TEST_SUITE_P(
    LogPages, LogPageWithoutSplit,
    ::testing::Values(NoSplitCase{"NoWalkOrRunDistanceInMiles", 3, 0, 0, false, "-- mi", "--'--\" /mi"},
                      NoSplitCase{"NoWalkOrRunDistanceInKilometres", 3, 0, 0, true, "-- km", "--'--\" /km"},
                      NoSplitCase{"FreeRunWithDistances", 27, 1.2f, 2.0f, false, "-- mi", "--'--\" /mi"},
                      NoSplitCase{"FreeRunWithDistancesInKilometres", 27, 0.5f, 0, true, "-- km", "--'--\" /km"}),
    [](const ::testing::TestParamInfo<NoSplitCase> &info) { return std::string(info.param.name); });

TEST_F(LogPageTexts, BestLogsCountOnlyForTheirOwnWorkoutIndex)
{
    auto longest = completed(27, 5.0f, 700, 100);  // a free run holds the best distance
    auto fastest = completed(2, 2.0f, 400, 200);   // day 3 holds the best pace
    auto sameDay = completed(2, 2.0f, 500, 300);   // equal distance, slower: no best log
    auto noPace = completed(2, 0.0f, 0, 400);      // pace 0 never counts as fastest
    ASSERT_FALSE(m_manager->saveContext());

    WorkoutLogStatistics day(2);
    // The flags compare against the logs of all indexes: the 5.0 miles of the free run beat the
    // 2.0 miles here, so index 2 keeps only the pace record, 400 against 500 and 700.
    day.initBestWorkoutlogFlag();
    EXPECT_FALSE(day.hasBestDistanceLog()) << "the longest run belongs to the free runs";
    EXPECT_TRUE(day.hasBestPaceLog());
    EXPECT_EQ(day.bestPaceRecord(), fastest);
    const QVariantMap texts = textsOf(day, fastest);
    EXPECT_EQ(texts.value(QStringLiteral("isBestLog")), QVariant(true));
    EXPECT_EQ(texts.value(QStringLiteral("bestDescription")).toString(), QStringLiteral("Best Pace!"));
    for (const auto &other : {sameDay, noPace}) {
        EXPECT_FALSE(textsOf(day, other).contains(QStringLiteral("isBestLog")));
        EXPECT_EQ(day.bestDescriptionForWorkoutLog(other), QString());
    }

    WorkoutLogStatistics freeRuns(27);
    freeRuns.initBestWorkoutlogFlag();
    EXPECT_EQ(freeRuns.bestDescriptionForWorkoutLog(longest), QStringLiteral("Best Distance!"));
    EXPECT_FALSE(freeRuns.hasBestPaceLog());

    // The best run is deleted: the records are worked out again and the
    // distance now belongs to this day.
    ASSERT_FALSE(m_manager->removeWorkoutLog(longest));
    // The object keeps the outcome of its last lookup, so it has to be asked again after the
    // removal. Two logs of 2.0 miles now tie for the distance; the test checks only that the
    // chosen record counts as best, not which of the two it is.
    day.initBestWorkoutlogFlag();
    EXPECT_TRUE(day.hasBestDistanceLog());
    EXPECT_EQ(day.bestDescriptionForWorkoutLog(noPace), QString());
    EXPECT_TRUE(day.isBestLog(day.bestDistanceRecord()));
}

// The second log wins on both counts, 4.0 against 1.0 miles and 420 against 800 s per mile, and
// the two records are joined into one text instead of one hiding the other.
TEST_F(LogPageTexts, OneLogHoldingBothRecordsReadsBestPaceAndDistance)
{
    completed(5, 1.0f, 800, 100);
    auto best = completed(5, 4.0f, 420, 200);
    ASSERT_FALSE(m_manager->saveContext());
    WorkoutLogStatistics day(5);
    day.initBestWorkoutlogFlag();
    EXPECT_EQ(textsOf(day, best).value(QStringLiteral("bestDescription")).toString(),
              QStringLiteral("Best Pace & Distance!"));
}

} // namespace
