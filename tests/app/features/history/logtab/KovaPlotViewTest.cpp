/*
 * Checks the progress charts from stored runs down to drawn pixels: bar values, the top of the
 * axis, the 5 km reference line, week labels, and redraws after a unit or trainer change.
 * ChartFixture supplies a log store and a visible host widget; tests store runs, create a
 * KovaPlotView in the host and call drawPlot before looking at results. ChartValues runs numeric
 * cases from a table, while ProgressChart examines labels, geometry and grabbed images. The unit
 * preference and current trainer are shared state reached through static calls, so tests that
 * depend on the unit set it before drawing.
 */
#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/features/history/logtab/KovaPlotView.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/views/FontMetrics.h"
#include "tests/app/services/history/LogStoreFixture.h"
#include "tests/support/ColorNear.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kMilesPerKm = 1 / 1.609344;
const QColor kBackground(0, 49, 81);

struct Run
{
    // Zero-based day of the programme. With a gap after every three days, the bar position is
    // index + index / 3 in integer division: 2 stays at 2, 3 moves to 4, and 26 lands on 34.
    int index;
    double miles;
    double pace; // seconds per mile
    // Zero asks store() to assign an increasing time; a positive value is stored as given, which
    // lets a case put runs of one day out of order.
    double endTime = 0;
    int status = 2;
};

// A chart page as the Log tab's header makes it, 320 x 180 points, over a
// dark background, with the runs stored in a fresh log store.
class ChartFixture : public kova::test::LogStoreFixture
{
protected:
    // Each test class calls this from its own SetUp and pairs it with closeStore in TearDown. The
    // host must be shown here because a child's isVisible() stays false while its parent is
    // hidden, and the tests check that flag.
    void setUpChart()
    {
        openStore();
        host.resize(320, 180);
        host.setAutoFillBackground(true);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, kBackground);
        host.setPalette(palette);
        host.show();
    }

    // The host owns the returned view, so a test may leave it undeleted. Nothing is drawn yet: the
    // caller stores runs and sets the unit, then calls drawPlot.
    KovaPlotView *chart(int type)
    {
        auto *view = new KovaPlotView(QRect(0, 0, 320, 180), &host);
        view->setPlotType(type);
        // Qt does not show a child added to an already visible parent until it is asked to.
        view->show();
        return view;
    }

    void store(const std::vector<Run> &runs)
    {
        double time = 1000;
        for (const Run &run : runs) {
            auto log = addLog(run.index, run.status);
            ASSERT_TRUE(log);
            log->setDistance(float(run.miles));
            log->setPace(float(run.pace));
            // Generated end times start at 1100 and rise by 100 in list order, so among runs
            // without an explicit time the later entry is the later run. Explicit times leave the
            // counter untouched.
            log->setWorkoutEndTime(run.endTime > 0 ? run.endTime : (time += 100));
        }
        ASSERT_FALSE(m_manager->saveContext());
    }

    // Grabs the whole host, so every visible chart in it lands in the image. The checks are EXPECT
    // ones because the ASSERT macros return without a value and cannot be used in a function that
    // returns an image.
    QImage shot(const QString &name)
    {
        const QImage image = host.grab().toImage();
        const QString path = QStringLiteral(KOVA_HISTORY_SCREENSHOT_DIR "/") + name;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        EXPECT_TRUE(image.save(path)) << qPrintable(path);
        return image;
    }

    QWidget host;
};

struct ChartCase
{
    const char *name;
    std::vector<Run> runs;
    int type;
    bool metric;
    // Expected top of the value axis in the displayed unit: miles or kilometres for distance,
    // minutes per mile or per kilometre for pace.
    double maxValue;
    // Expected values by bar position (days 0 to 2 are positions 0 to 2).
    std::vector<std::pair<int, double>> bars;
};

class ChartValues : public ::testing::TestWithParam<ChartCase>, public ChartFixture
{
protected:
    void SetUp() override { setUpChart(); }
    void TearDown() override { closeStore(); }
};

TEST_P(ChartValues, BarsAndTopOfTheValueAxis)
{
    const ChartCase &c = GetParam();
    store(c.runs);
    UserDefaultsExtension::saveIsUseMeters(c.metric);
    KovaPlotView *view = chart(c.type);
    view->drawPlot();

    // Fatal, because the loops below index the array by position and would run past the end of a
    // shorter one.
    ASSERT_EQ(view->plotArray().size(), KovaPlotView::kBarCount);
    for (int gap = 3; gap < KovaPlotView::kBarCount; gap += 4)
        EXPECT_EQ(view->plotArray().at(gap), 0.0) << "week gap at " << gap;
    EXPECT_EQ(view->maxValue(), c.maxValue);
    for (const auto &[position, value] : c.bars)
        EXPECT_NEAR(view->plotArray().at(position), value, 1e-4) << "bar " << position;
    // The listed bars are checked one by one; comparing the totals then catches a bar at a
    // position the case does not list, such as a free run that slipped in.
    double sum = 0;
    for (double value : view->plotArray())
        sum += value;
    double expectedSum = 0;
    for (const auto &bar : c.bars)
        expectedSum += bar.second;
    EXPECT_NEAR(sum, expectedSum, 1e-4) << "no other bar is drawn";

    // The chart draws what it computed.
    const QBarSet *set = view->dataPlot()->barSets().value(0);
    // value(0) gives a null pointer when the plot has no bar set, so this has to stop the test
    // before the set is read.
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->count(), KovaPlotView::kBarCount);
    for (int i = 0; i < set->count(); ++i)
        EXPECT_NEAR(set->at(i), view->plotArray().at(i), 1e-9);
    EXPECT_EQ(view->valueAxis()->min(), 0.0);
    EXPECT_EQ(view->valueAxis()->max(), c.maxValue);
    EXPECT_EQ(view->fiveKline()->isVisible(), c.type == KovaPlotView::kPlotTypeDistance);
    EXPECT_EQ(view->fiveKmarker()->isVisible(), c.type == KovaPlotView::kPlotTypeDistance);
}

// Distances are stored in miles, so the metric cases start from kilometres converted back: 5.3 km
// is about 3.29 miles and 7.6 km about 4.72.
const double k52Km = 5.3 * kMilesPerKm;
const double k76Km = 7.6 * kMilesPerKm;

// Paces go in as seconds per mile and are expected as minutes: 840 gives 14, and 965.6064 in
// metric is 965.6064 / 1.609344 = 600 seconds, or 10 minutes per kilometre. In the repeated-day
// case the 1.5 mile run wins because its end time, 5000, is the latest, although it is neither the
// longest nor the last one stored; day index 6 puts it at position 8.
INSTANTIATE_TEST_SUITE_P(
    Progress, ChartValues,
    ::testing::Values(
        ChartCase{"NoRunsDistanceInMiles", {}, 0, false, 5, {}},
        ChartCase{"NoRunsDistanceInKilometres", {}, 0, true, 5, {}},
        ChartCase{"NoRunsPaceTopsAtEight", {}, 1, false, 8, {}},
        ChartCase{"BestDay3Point2MilesTopsAtFive", {{0, 3.2, 600}}, 0, false, 5, {{0, 3.2}}},
        ChartCase{"BestDay5Point3KmTopsAtSix", {{1, k52Km, 600}}, 0, true, 6, {{1, 5.3}}},
        ChartCase{"BestDay7Point6KmTopsAtNine", {{4, k76Km, 600}}, 0, true, 9, {{5, 7.6}}},
        ChartCase{"SlowestPace14MinutesTopsAtTwenty", {{0, 2, 840}, {2, 2, 480}}, 1, false, 20, {{0, 14}, {2, 8}}},
        ChartCase{"PacePerKilometre", {{0, 2, 965.6064}}, 1, true, 14, {{0, 10}}},
        ChartCase{"PaceOfAnHourIsZeroAndDoesNotRaiseTheTop",
                  {{0, 2, 600}, {1, 0.1, 3600}, {2, 0.1, 5000}},
                  1,
                  false,
                  14,
                  {{0, 10}}},
        ChartCase{"TinyPaceIsNotDrawnButCounts", {{0, 2, 0.001}}, 1, false, 8, {}},
        ChartCase{"ARepeatedDayShowsItsLastRun",
                  {{6, 4.0, 600, 3000}, {6, 1.5, 700, 5000}, {6, 2.5, 650, 4000}},
                  0,
                  false,
                  5,
                  {{8, 1.5}}},
        ChartCase{"FreeRunsAndUnfinishedRunsAreNeverCharted",
                  {{27, 9.0, 300}, {3, 8.0, 300, 0, 1}, {26, 2.0, 600}},
                  0,
                  false,
                  5,
                  {{34, 2.0}}}),
    [](const ::testing::TestParamInfo<ChartCase> &info) { return std::string(info.param.name); });

class ProgressChart : public ::testing::Test, public ChartFixture
{
protected:
    void SetUp() override { setUpChart(); }
    void TearDown() override { closeStore(); }

    // Rows of the value axis's grid lines down a column with no bars, from
    // the bottom (value 0) up: centres of runs of lightened pixels between
    // `top` and `bottom` (below the unit label, above the week labels).
    static std::vector<double> gridRows(const QImage &image, int x, int top, int bottom)
    {
        std::vector<double> rows;
        int start = -1;
        for (int y = top; y <= bottom; ++y) {
            // The background has no red at all, so a red value above 20 marks a grid line.
            // Treating y == bottom as dark closes a line that is still open when the scan ends.
            const bool light = y < bottom && image.pixelColor(x, y).red() > kBackground.red() + 20;
            if (light && start < 0)
                start = y;
            // y is the first dark row, so the lit rows are start to y - 1. The added half turns
            // row numbers into pixel centres: rows 40 and 41 give 41.0, the edge between them,
            // which matches the QRectF centres compared later.
            if (!light && start >= 0) {
                rows.push_back((start + y - 1) / 2.0 + 0.5);
                start = -1;
            }
        }
        std::reverse(rows.begin(), rows.end());
        return rows;
    }
};

TEST_F(ProgressChart, TheFiveKLineSitsOnFiveKilometresOfTheAxisInBothUnits)
{
    // Day 1 has no run, so the column just right of the value labels shows
    // only the grid lines.
    store({{2, k76Km, 600}});
    KovaPlotView *view = chart(KovaPlotView::kPlotTypeDistance);
    // One view is redrawn in both units, so the second pass also shows that the line moves when
    // only the preference changes.
    for (const bool metric : {true, false}) {
        SCOPED_TRACE(metric ? "km" : "mi");
        UserDefaultsExtension::saveIsUseMeters(metric);
        view->drawPlot();
        // 9 km or 4.72 miles: the axis tops at 9 or 6, labelled every 2 or 1.
        const double top = metric ? 9 : 6;
        const double step = metric ? 2 : 1;
        ASSERT_EQ(view->maxValue(), top);
        const QImage image = host.grab().toImage();
        const int column = KovaPlotView::kPlotLeft + 9;
        const int unitBottom = view->unitLabel()->geometry().bottom() + 2;
        // The scan starts below the unit label so its text is not taken for a grid line, and runs
        // a few pixels past value 0 so the bottom line is included.
        const std::vector<double> rows = gridRows(image, column, unitBottom, int(view->yForValue(0)) + 4);
        // Lines stand at multiples of the step up to the top: 0, 2, 4, 6, 8 for kilometres, which
        // makes 5, and 0 to 6 for miles, which makes 7. The index arithmetic below relies on these
        // counts.
        ASSERT_EQ(rows.size(), size_t(std::floor(top / step)) + 1) << "one grid line per label";

        const double g = metric ? 5.0 : 3.106855950405314;
        const size_t below = size_t(std::floor(g / step));
        // Interpolates between the measured grid lines instead of asking yForValue, so the line is
        // compared with the axis as painted. In kilometres, below is 2 and 5 km lies halfway
        // between the lines for 4 and 6; in miles, below is 3 and the fraction is about 0.107.
        const double expected = rows[below] + (rows[below + 1] - rows[below]) * (g - below * step) / step;
        const QRectF line = QRectF(view->fiveKline()->geometry());
        EXPECT_NEAR(line.center().y(), expected, 1.0) << "the line's centre on the axis position of 5 km";
        EXPECT_NEAR(QRectF(view->fiveKmarker()->geometry()).center().y(), expected, 1.0);
        EXPECT_EQ(view->fiveKmarker()->text(), QStringLiteral("5K"));

        const QColor lineColor = TrainerManager::sharedManager().currentTrainer()->colorForTheLineOfReference();
        EXPECT_TRUE(kova::test::colorNear(image.pixelColor(int(line.left()) + 2, int(line.center().y())),
                                          lineColor, 40))
            << "the line shows through the chart";
    }
}

TEST_F(ProgressChart, WeekLabelsStandUnderTheMiddleBarOfEachWeek)
{
    KovaPlotView *view = chart(KovaPlotView::kPlotTypePace);
    view->drawPlot();
    QCategoryAxis *axis = view->categoryAxis();
    const QStringList labels = axis->categoriesLabels();
    ASSERT_EQ(labels.size(), 9);
    for (int week = 1; week <= 9; ++week) {
        const QString label = QStringLiteral("w%1").arg(week);
        EXPECT_EQ(labels.at(week - 1), label);
        // Bars are centred on their positions; the middle day of week w is
        // position 4(w - 1) + 1.
        EXPECT_LT(std::abs(axis->endValue(label) - (4 * (week - 1) + 1)), 0.5) << qPrintable(label);
    }
    // The axis has to span exactly one unit per bar slot, gaps included, or the labels would drift
    // away from the bars they name.
    EXPECT_EQ(axis->min(), axis->startValue());
    EXPECT_DOUBLE_EQ(axis->max() - axis->min(), KovaPlotView::kBarCount);
    // A redraw does not pile up labels.
    view->drawPlot();
    EXPECT_EQ(axis->categoriesLabels().size(), 9);
}

TEST_F(ProgressChart, RedrawFollowsTheUnitAndTheTrainer)
{
    store({{0, 3.0, 600}});
    UserDefaultsExtension::saveIsUseMeters(false);
    KovaPlotView *distance = chart(KovaPlotView::kPlotTypeDistance);
    KovaPlotView *pace = chart(KovaPlotView::kPlotTypePace);
    distance->drawPlot();
    pace->drawPlot();
    EXPECT_EQ(distance->unitLabel()->text(), QStringLiteral("mi"));
    EXPECT_EQ(pace->unitLabel()->text(), QStringLiteral("min/mile"));
    const int milesLine = distance->fiveKline()->y();

    // Both settings change while the charts exist, and the same views are drawn again, so titles,
    // units, values and colours must all be refreshed by drawPlot.
    UserDefaultsExtension::saveIsUseMeters(true);
    TrainerManager::sharedManager().setCurrentTrainerType(3);
    distance->drawPlot();
    pace->drawPlot();
    EXPECT_EQ(distance->titleLabel()->text(), QStringLiteral("Distance"));
    EXPECT_EQ(pace->titleLabel()->text(), QStringLiteral("Pace"));
    EXPECT_EQ(distance->unitLabel()->text(), QStringLiteral("km"));
    EXPECT_EQ(pace->unitLabel()->text(), QStringLiteral("min/km"));
    EXPECT_NEAR(distance->plotArray().at(0), 3.0 * 1.609344, 1e-5);
    // 96.56064 is 60 x 1.609344, turning seconds per mile into minutes per kilometre in one
    // division: 600 becomes about 6.21.
    EXPECT_NEAR(pace->plotArray().at(0), 600 / 96.56064, 1e-5);
    // Widget y grows downwards, so a smaller y means a higher line.
    EXPECT_LT(distance->fiveKline()->y(), milesLine) << "5 km stands higher on a 0-5 km axis than 3.1 mi on 0-5 mi";
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    EXPECT_EQ(distance->dataPlot()->barSets().at(0)->color(), trainer->highlightColor());
    EXPECT_EQ(distance->fiveKline()->palette().color(QPalette::Window), trainer->colorForTheLineOfReference());
}

TEST_F(ProgressChart, ScreenshotsOfBothChartPages)
{
    // Two weeks done, day 4 three times, and a free run that is not shown.
    store({{0, 1.2, 780}, {1, 1.5, 740}, {2, 1.9, 700}, {3, 1.6, 760}, {3, 2.1, 690}, {3, 2.4, 650},
           {4, 2.6, 640}, {5, 3.3, 610}, {27, 6.0, 560}});
    UserDefaultsExtension::saveIsUseMeters(false);
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    for (const int type : {KovaPlotView::kPlotTypeDistance, KovaPlotView::kPlotTypePace}) {
        SCOPED_TRACE(type);
        KovaPlotView *view = chart(type);
        view->drawPlot();
        const QImage image = shot(type == 0 ? QStringLiteral("charts-distance.png") : QStringLiteral("charts-pace.png"));

        // The tallest bar (day 6, position 6) in the trainer's highlight
        // colour, halfway up its height.
        const double x = KovaPlotView::kPlotLeft + (6 + 0.75) / 36.0 * (320 - 65);
        // Taking the tip from the bar's own value lets one check serve both pages: 3.3 miles on
        // the distance chart and 610 seconds, about 10.2 minutes, on the pace chart.
        const double tip = view->yForValue(view->plotArray().at(6));
        const double base = view->yForValue(0);
        EXPECT_TRUE(kova::test::colorNear(image.pixelColor(int(x), int((tip + base) / 2)), trainer->highlightColor(), 12));
        // Nothing drawn where the free run would stand.
        const double last = KovaPlotView::kPlotLeft + (35 - 1 + 0.75) / 36.0 * (320 - 65);
        EXPECT_TRUE(kova::test::colorNear(image.pixelColor(int(last), int(base) - 5), kBackground, 12));

        for (QLabel *label : {view->titleLabel(), view->unitLabel(), view->fiveKmarker()}) {
            // The pace page hides the 5K marker, so its size is not checked there.
            if (!label->isVisible())
                continue;
            const double needed = platform::ui::FontMetrics::widthOfText(label->text(), label->font());
            EXPECT_LE(needed, label->width() + 0.5) << qPrintable(label->text());
            EXPECT_LE(label->x() + needed, 320 + 0.5) << qPrintable(label->text()) << " stays inside the page";
        }
        EXPECT_FALSE(view->valueAxis()->truncateLabels());
        EXPECT_FALSE(view->categoryAxis()->truncateLabels());
        // The last week label is drawn under the plot.
        bool labelInk = false;
        // Week 9 fills positions 32 to 34. This column lies about 241 pixels right of kPlotLeft,
        // and the scan covers eight pixels to either side because the glyphs of the label leave
        // dark gaps.
        const double w9 = KovaPlotView::kPlotLeft + (32 + 2) / 36.0 * (320 - 65);
        for (int dx = -8; dx <= 8 && !labelInk; ++dx) {
            // The background's lightness is about 40, so a value above 180 can only come from
            // something light drawn over it.
            for (int y = int(base) + 2; y < 180 && !labelInk; ++y)
                labelInk = image.pixelColor(int(w9) + dx, y).lightness() > 180;
        }
        EXPECT_TRUE(labelInk) << "w9 under the last week";
        // Both pages use the same rectangle of the host, so the first chart is removed before the
        // second is created and grabbed.
        delete view;
    }
}

} // namespace
