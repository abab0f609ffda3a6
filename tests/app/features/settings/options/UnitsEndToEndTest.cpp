// The units control of the Settings tab takes effect on every screen at
// once: the weight row, the Log tab, a log page, the running workout screen
// and the statistics after the run, with no restart, to metric and back.

#include "tests/app/features/settings/options/UnitsEndToEndTestSupport.h"
#include "tests/support/AccessCheck.h"

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace kova::test {
namespace {

struct UnitsPass
{
    const char *button;
    bool metric;
    const char *weightRow;
    const char *unit;
    // The stored 1.5-mile log's distance in that unit.
    const char *distance;
};

TEST_F(UnitsEndToEndTest, EveryScreenFollowsTheUnitsControlAtOnceToMetricAndBack)
{
    const auto log = storeFirstDayLog(1.5f);
    openShell();

    const UnitsPass passes[] = {{"kg,km", true, "73 kg", "km", "2.41"}, {"lbs,mi", false, "160 lbs", "mi", "1.50"}};
    for (const UnitsPass &pass : passes) {
        SCOPED_TRACE(pass.button);
        const QString unit = QString::fromLatin1(pass.unit);
        tapTab(TabRoots::SettingsTab);
        tapUnits(QString::fromLatin1(pass.button));
        EXPECT_EQ(UserDefaultsExtension::isUseMeters(), pass.metric);
        EXPECT_EQ(weightRowText(), QString::fromLatin1(pass.weightRow));

        // The Log tab: the run's row, the totals and the distance chart.
        tapTab(TabRoots::LogTab);
        EXPECT_EQ(logRowDistance(log), QStringLiteral("%1 %2").arg(QString::fromLatin1(pass.distance), unit));
        KovaLogListHeadView *head = logTab()->headView();
        EXPECT_EQ(head->overView()->totalDistanceUnitLabel()->text(), unit);
        EXPECT_TRUE(head->distancePlotView()->unitLabel()->text().contains(unit))
            << head->distancePlotView()->unitLabel()->text().toStdString();
        if (pass.metric) {
            logTab()->tableView()->setContentOffset({0, 0});
            settle();
            const QImage shot = saveShot(QStringLiteral("units-log-tab-metric.png"));
            QLabel *unitLabel = head->overView()->totalDistanceUnitLabel();
            ASSERT_TRUE(unitLabel->isVisible());
            EXPECT_TRUE(showsWhiteIn(shot, unitLabel)) << "the totals' unit is drawn";
            // The tab bar in the trainer's colour under the list.
            const QColor bar = TrainerManager::sharedManager().currentTrainer()->tabBarColor();
            EXPECT_EQ(shot.pixelColor(4, shot.height() - 4).rgb(), bar.rgb());
        }
        // The run's page in the log pager.
        tapRow(logTab()->tableView(), logRowOf(log).value());
        ASSERT_NE(shownLogPage(), nullptr);
        EXPECT_EQ(shownLogPage()->distanceUnitLabel()->text(), unit);
        EXPECT_EQ(shownLogPage()->totalDistanceLabel()->text(), QString::fromLatin1(pass.distance));
        tap(logPager()->backBtn());
        ASSERT_EQ(logPager(), nullptr);

        // A workout run now shows the unit while it runs and after it.
        tapTab(TabRoots::WorkoutTab);
        startOfferedWorkout();
        run(30);
        settle();
        EXPECT_EQ(workoutScreen()->distanceView()->attributedInfo().string(), QStringLiteral("--") + unit);
        if (pass.metric) {
            const QImage shot = saveShot(QStringLiteral("units-workout-metric.png"));
            EXPECT_TRUE(showsWhiteIn(shot, workoutScreen()->distanceView())) << "the distance tile is drawn";
        }
        runToTheEnd();
        auto *panel = dynamic_cast<ExerciseStatisticBaseView *>(statisticsScreen()->panel());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->distanceUnitLabel()->text(), unit);
        closeWorkout();
    }
}

} // namespace
} // namespace kova::test
