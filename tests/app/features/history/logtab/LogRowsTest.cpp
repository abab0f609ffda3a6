/*
 * Builds the row cells, the overview and the paged head view directly, without a view controller,
 * and checks their texts, corner masks and geometry. Row and device cases are driven by tables.
 * The overview tests write runs to a store of their own and call calculateStats() after every
 * change of runs, unit or weight, before they read the labels. The model identifier, the
 * old-device flag and the user defaults are shared by the whole process, so the tests that depend
 * on them set them first.
 */
#include "app/features/history/logtab/KovaLogListHeadOverView.h"
#include "app/features/history/logtab/KovaLogListHeadView.h"
#include "app/features/history/logtab/KovaLogListModel.h"
#include "app/features/history/logtab/LogListDayInstanceTableViewCell.h"
#include "app/features/history/logtab/LogListDayTableViewCell.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/base/preferences/kovaUserDefaultStorage.h"
#include "app/screenkit/shell/GradientProgressView.h"
#include "platform/app/Device.h"
#include "platform/tables/ScrollView.h"
#include "platform/views/CornerMask.h"
#include "platform/views/PageControl.h"
#include "tests/app/services/history/LogStoreFixture.h"

#include <QDateTime>
#include <QLabel>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace kova::test {
namespace {

using platform::ui::CornerMask::corners;
using platform::ui::CornerMask::hasMask;

// One row and what it must show. The corners value is what CornerMask reports: 15 for a day with
// nothing below it, which is rounded all over, and 3 for a header with run rows below it.
struct DayRowCase
{
    const char *name;
    qint32 type;
    quint32 index;
    quint32 count;
    QString day;
    bool dimmed;
    QString runs; // empty: hidden
    unsigned corners;
};

class DayRowTest : public ::testing::TestWithParam<DayRowCase>
{
};

TEST_P(DayRowTest, ShowsTheDayItsRunsAndItsCorners)
{
    const DayRowCase &row = GetParam();
    // Old phones get no masks, so an identifier or flag left by another test would break the
    // corner checks; both are cleared before the cell is built.
    platform::Device::setModelIdentifier(QString());
    LogListBaseTableViewCell::resetOldDeviceFlag();
    LogListDayTableViewCell cell(platform::ui::TableViewCell::Style::Default, LogListDayTableViewCell::kReuseIdentifier);
    cell.resize(290, 48);
    // A reused row: first a dimmed empty day, then the row under test.
    cell.setLogListModel(std::make_shared<KovaLogListModel>(3, LogListCellTypeNoRunDay));
    // The model takes the index first and the type second, the reverse of their order in
    // DayRowCase.
    auto model = std::make_shared<KovaLogListModel>(row.index, row.type);
    model->setCount(row.count);
    cell.setLogListModel(model);
    EXPECT_EQ(cell.dayOfWeekLabel()->text(), row.day);
    const QColor colour = cell.dayOfWeekLabel()->palette().color(QPalette::WindowText);
    EXPECT_EQ(colour, row.dimmed ? LogListDayTableViewCell::dimmedDayColor() : QColor(Qt::black));
    // The alpha is held as an integer inside QColor, so 0.75 is compared with a tolerance.
    EXPECT_NEAR(LogListDayTableViewCell::dimmedDayColor().alphaF(), 0.75, 0.01);
    // The cell is never shown, so isVisible() would be false in every case; isHidden() tells
    // whether the label itself was hidden.
    EXPECT_EQ(cell.totalRunsLabel()->isHidden(), row.runs.isEmpty());
    if (!row.runs.isEmpty()) {
        EXPECT_EQ(cell.totalRunsLabel()->text(), row.runs);
    }
    EXPECT_EQ(corners(&cell), row.corners);
    EXPECT_EQ(cell.bottomRoundView()->isHidden(), row.corners != 15u);
}

// The day number is the place within a group of three: index 4 is 3 + 1, so DAY 2, and 26 is 24 +
// 2, so DAY 3. Index 27 would start another group but reads FREE RUN instead. A count of 1 takes
// the singular "run".
INSTANTIATE_TEST_SUITE_P(
    LogRows, DayRowTest,
    ::testing::Values(DayRowCase{"EmptyDayIsDimmedAndRoundAllOver", 3, 0, 0, "DAY 1", true, "", 15u},
                      DayRowCase{"FreeRunSlotEmpty", 3, 27, 0, "FREE RUN", true, "", 15u},
                      DayRowCase{"IndexFourIsDayTwo", 2, 4, 1, "DAY 2", false, "1 run", 3u},
                      DayRowCase{"IndexTwentySixIsDayThree", 0, 26, 3, "DAY 3", false, "3 runs", 3u},
                      DayRowCase{"FreeRunsHeader", 0, 27, 2, "FREE RUN", false, "2 runs", 3u}),
    [](const auto &info) { return std::string(info.param.name); });

struct RunTextCase
{
    const char *name;
    float miles;
    bool metric;
    qint32 seconds;
    QString distance;
    QString time;
};

class RunTextTest : public ::testing::TestWithParam<RunTextCase>
{
};

TEST_P(RunTextTest, DistanceInTheUnitAndUncappedMinutes)
{
    const RunTextCase &row = GetParam();
    EXPECT_EQ(LogListDayInstanceTableViewCell::distanceText(row.miles, row.metric), row.distance);
    EXPECT_EQ(LogListDayInstanceTableViewCell::timeText(row.seconds), row.time);
}

// The distance is given in miles and converted for metric, so 1.5 becomes 2.41 km. A distance of 0
// reads "--" but keeps its unit. Minutes are padded to two digits and do not roll over into hours:
// 6005 seconds is 100 * 60 + 5, so 100'05".
INSTANTIATE_TEST_SUITE_P(
    LogRows, RunTextTest,
    ::testing::Values(RunTextCase{"Miles", 1.5f, false, 605, "1.50 mi", "10'05\""},
                      RunTextCase{"Kilometres", 1.5f, true, 605, "2.41 km", "10'05\""},
                      RunTextCase{"OverAHundredMinutesWithoutGps", 0, false, 6005, "-- mi", "100'05\""},
                      RunTextCase{"Zero", 0, true, 0, "-- km", "00'00\""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LogRowDate, DayMonthInCapitalsAndYear)
{
    // dateText() takes seconds since the epoch, hence the division by 1000. Noon in the system's
    // zone keeps the moment well away from a change of date.
    const QDateTime day(QDate(2024, 3, 5), QTime(12, 0), QTimeZone::systemTimeZone());
    EXPECT_EQ(LogListDayInstanceTableViewCell::dateText(day.toMSecsSinceEpoch() / 1000.0), "05/MAR/2024");
}

struct DeviceCase
{
    const char *name;
    const char *identifier;
    bool old;
};

class OldDeviceTest : public ::testing::TestWithParam<DeviceCase>
{
protected:
    void TearDown() override
    {
        // Without this, the iPhone6,1 case would leave masks switched off for the tests that run
        // after it.
        platform::Device::setModelIdentifier(QString());
        LogListBaseTableViewCell::resetOldDeviceFlag();
    }
};

// An old phone gets no masks; others (and other devices) do.
TEST_P(OldDeviceTest, OnlyOldPhonesSkipTheMasks)
{
    platform::Device::setModelIdentifier(QString::fromLatin1(GetParam().identifier));
    // The flag is reset after the identifier is set, so that isOldDevice() decides from the new
    // identifier.
    LogListBaseTableViewCell::resetOldDeviceFlag();
    EXPECT_EQ(LogListBaseTableViewCell::isOldDevice(), GetParam().old);
    LogListDayTableViewCell cell(platform::ui::TableViewCell::Style::Default, LogListDayTableViewCell::kReuseIdentifier);
    cell.resize(290, 48);
    cell.setLogListModel(std::make_shared<KovaLogListModel>(0, LogListCellTypeNoRunDay));
    EXPECT_EQ(hasMask(&cell), !GetParam().old);
}

// The model number has to be compared as a number: as text, "iPhone10" sorts before "iPhone6" and
// would pass for the older phone.
INSTANTIATE_TEST_SUITE_P(LogRows, OldDeviceTest,
                         ::testing::Values(DeviceCase{"iPhone6", "iPhone6,1", true},
                                           DeviceCase{"iPhone10", "iPhone10,3", false},
                                           DeviceCase{"iPad", "iPad7,5", false},
                                           DeviceCase{"Simulator", "x86_64", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The overview over a store of its own.
class OverviewTest : public ::testing::Test, public LogStoreFixture
{
protected:
    void SetUp() override
    {
        openStore();
        // The unit and the weight live outside the store, so a fresh store does not reset them.
        // The weight matters because it decides whether missing calories read "--" or "0".
        UserDefaultsExtension::saveIsUseMeters(false);
        kovaUserDefaultStorage::resetUserWeight();
    }
    void TearDown() override
    {
        kovaUserDefaultStorage::resetUserWeight();
        closeStore();
    }
    // Saves one completed run. Calories of -1 mean that the run has no calorie value; index 27 is
    // a free run and lower indexes are plan days.
    void run(qint32 index, double end, float miles, qint32 seconds, float calories)
    {
        auto log = addLog(index, 2);
        log->setWorkoutEndTime(end);
        log->setDistance(miles);
        log->setWorkoutTime(seconds);
        log->setCalories(calories);
        m_manager->saveContext();
    }
    KovaLogListHeadOverView view;
};

TEST_F(OverviewTest, AnEmptyHistory)
{
    view.calculateStats();
    EXPECT_EQ(view.progressLabel()->text(), "0/27 workouts completed");
    EXPECT_EQ(view.progressView()->progress(), 0.0f);
    EXPECT_EQ(view.totalDistanceLabel()->text(), "0.0");
    EXPECT_EQ(view.totalTimeLabel()->text(), "00:00:00");
    EXPECT_EQ(view.caloriesLabel()->text(), "--");
    EXPECT_EQ(view.minDistanceLabel()->text(), "0M");
    // A weight alone turns the dashes into a figure, even with no runs to add up.
    kovaUserDefaultStorage::updateUserWeight(150);
    view.calculateStats();
    EXPECT_EQ(view.caloriesLabel()->text(), "0");
}

// A repeated plan day counts once, with its newest run; every free run counts.
TEST_F(OverviewTest, TotalsCountTheNewestRunOfADayAndEveryFreeRun)
{
    // The newest run of day 2 is the one ending at 30, which is neither the last saved nor the
    // longest, so picking by either of those would give other totals.
    run(2, 10, 1, 600, 100);
    run(2, 30, 2, 1200, 200);
    run(2, 20, 4, 2400, 400);
    for (int i = 0; i < 3; ++i)
        run(27, 40 + i, 1, 3600, -1);
    view.calculateStats();
    // Free runs add to the totals but not to the progress. Distance is 2 + 3 * 1 = 5 miles and
    // time is 1200 + 3 * 3600 = 12000 seconds, or 03:20:00. The calories stay at 200 because the
    // -1 of each free run is left out, not subtracted.
    EXPECT_EQ(view.progressLabel()->text(), "1/27 workouts completed");
    EXPECT_FLOAT_EQ(view.progressView()->progress(), 1.0f / 27);
    EXPECT_EQ(view.totalDistanceLabel()->text(), "5.0");
    EXPECT_EQ(view.totalTimeLabel()->text(), "03:20:00");
    EXPECT_EQ(view.caloriesLabel()->text(), "200");
    UserDefaultsExtension::saveIsUseMeters(true);
    view.calculateStats();
    // 5 miles is about 8.05 km, shown with one decimal.
    EXPECT_EQ(view.totalDistanceLabel()->text(), "8.0");
    EXPECT_EQ(view.totalDistanceUnitLabel()->text(), "km");
}

TEST_F(OverviewTest, NoCalorieValueAnywhereShowsDashesUntilAWeightIsSet)
{
    run(0, 10, 1, 600, -1);
    run(27, 20, 1, 600, -1);
    view.calculateStats();
    EXPECT_EQ(view.caloriesLabel()->text(), "--");
    kovaUserDefaultStorage::updateUserWeight(150);
    view.calculateStats();
    // The missing values count as nothing, so the sum is 0 and not -2.
    EXPECT_EQ(view.caloriesLabel()->text(), "0");
}

// Runs without a measured distance read "--" in the total, as in their
// rows; one measured run brings the figure back.
TEST_F(OverviewTest, RunsWithoutADistanceReadDashes)
{
    run(0, 10, 0, 600, 80);
    run(27, 20, 0, 900, 90);
    view.calculateStats();
    EXPECT_EQ(view.totalDistanceLabel()->text(), "--");
    // Time is still added up for runs without a distance: 600 + 900 = 1500 seconds, or 25 minutes.
    EXPECT_EQ(view.totalTimeLabel()->text(), "00:25:00");
    run(1, 30, 1.5f, 600, 80);
    view.calculateStats();
    EXPECT_EQ(view.totalDistanceLabel()->text(), "1.5");
}

TEST(LogOverviewTime, HoursAreNotCapped)
{
    EXPECT_EQ(KovaLogListHeadOverView::totalTimeText(0), "00:00:00");
    // Fractions are rounded, not cut: 3661.6 becomes 3662 seconds, which is 1 hour, 1 minute and 2
    // seconds.
    EXPECT_EQ(KovaLogListHeadOverView::totalTimeText(3661.6), "01:01:02");
    EXPECT_EQ(KovaLogListHeadOverView::totalTimeText(100 * 3600 + 5), "100:00:05");
}

class HeadViewTest : public ::testing::Test, public LogStoreFixture
{
protected:
    void SetUp() override { openStore(); }
    void TearDown() override { closeStore(); }
};

TEST_F(HeadViewTest, ThreePagesAndDotsThatIgnoreTaps)
{
    KovaLogListHeadView head(QRect(0, 0, 320, 210));
    head.drawLogPlot();
    // Three pages of 320 make 960. The plots fill the second and third pages and are 180 high,
    // which leaves the lowest 30 of the 210 free.
    EXPECT_EQ(head.scrollView()->contentSize(), QSizeF(960, 210));
    EXPECT_EQ(head.distancePlotView()->geometry(), QRect(320, 0, 320, 180));
    EXPECT_EQ(head.pacePlotView()->geometry(), QRect(640, 0, 320, 180));
    EXPECT_EQ(head.pageControl()->numberOfPages(), 3);
    head.scrollView()->setContentOffset(QPointF(320, 0));
    EXPECT_EQ(head.pageControl()->currentPage(), 1);
    head.show();
    // Page 1 is current, so the click goes to the dot of page 2: a tap that was acted on would
    // change both the page and the offset.
    QTest::mouseClick(head.pageControl(), Qt::LeftButton, {}, head.pageControl()->dotCentre(2).toPoint());
    EXPECT_EQ(head.pageControl()->currentPage(), 1);
    EXPECT_EQ(head.scrollView()->contentOffset().x(), 320);
}

} // namespace
} // namespace kova::test
