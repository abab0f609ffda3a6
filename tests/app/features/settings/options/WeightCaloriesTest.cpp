// A weight saved in the Settings tab's weight editor is the one the next
// completed workout's calories are computed from.

#include "tests/app/features/settings/options/UnitsEndToEndTestSupport.h"

#include "app/features/history/statistics/StatisticsFigures.h"
#include "app/base/preferences/kovaUserDefaultStorage.h"
#include "app/features/settings/options/EditWeightViewcontroller.h"

#include <cmath>

namespace kova::test {
namespace {

// The calories the run engine stores for a log's walking and jogging time
// at a weight in pounds, rounded as the statistics show them.
long caloriesAtWeight(const WorkoutLogRecord &log, double pounds)
{
    return StatisticsFigures::caloriesForExerciseTimes(
        {{WorkoutStatisticsViewController::kWalkingTimeKey, log.walkTime()},
         {WorkoutStatisticsViewController::kRunningTimeKey, log.jogTime()}},
        pounds);
}

TEST_F(UnitsEndToEndTest, AWeightSavedInTheEditorIsTheOneTheNextCompletedWorkoutsCaloriesUse)
{
    storeFirstDayLog(1.5f);
    openShell();
    const double oldPounds = kovaUserDefaultStorage::userWeight();

    // A first run on the weight there was.
    startOfferedWorkout();
    runToTheEnd();
    const auto first = statisticsScreen()->workoutLog();
    ASSERT_GT(first->walkTime(), 0);
    ASSERT_GT(first->jogTime(), 0);
    EXPECT_EQ(std::lround(first->calories()), caloriesAtWeight(*first, oldPounds));
    closeWorkout();

    // In kilograms the editor opens on 73 (the 160 lbs there were); the
    // wheels turn to 95 and Save stores it.
    tapTab(TabRoots::SettingsTab);
    tapUnits(QStringLiteral("kg,km"));
    tapRow(settingsTab()->tableView(), settingsRow<EditWeightTableViewCell>(SettingsView::AccountSection).value());
    auto *editor = qobject_cast<EditWeightViewcontroller *>(navigationOfTab(TabRoots::SettingsTab)->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->weightNumberLabel()->text(), QStringLiteral("73"));
    turnWheel(editor->weightPickerView(), 1, 9);
    turnWheel(editor->weightPickerView(), 2, 5);
    EXPECT_EQ(editor->weightNumberLabel()->text(), QStringLiteral("95"));
    tap(editor->saveBtn());
    EXPECT_EQ(navigationOfTab(TabRoots::SettingsTab)->topViewController(), settingsTab());
    EXPECT_EQ(weightRowText(), QStringLiteral("95 kg"));
    const double newPounds = kovaUserDefaultStorage::userWeight();
    EXPECT_NEAR(newPounds, 95 * 2.2046, 0.01);

    // The next run, without a restart, stores and shows calories of 95 kg.
    tapTab(TabRoots::WorkoutTab);
    startOfferedWorkout();
    runToTheEnd();
    const auto second = statisticsScreen()->workoutLog();
    ASSERT_NE(second, first);
    const long expected = caloriesAtWeight(*second, newPounds);
    ASSERT_NE(expected, caloriesAtWeight(*second, oldPounds)) << "the two weights give different figures";
    EXPECT_EQ(std::lround(second->calories()), expected);
    // As the store file holds it, read through a connection of its own.
    const auto reader = std::make_shared<CoreDataDBProvider>(m_dir.path());
    ASSERT_FALSE(reader->setupDB());
    const auto stored =
        WorkoutLogDBManager::initWithProvider(reader)->completeWorkoutLogsByWorkoutIndex(quint32(second->workoutIndex()));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(std::lround(stored.first()->calories()), expected);
    auto *panel = dynamic_cast<ExerciseStatisticBaseView *>(statisticsScreen()->panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->caloriesLabel()->text(), QString::number(std::lround(second->calories())))
        << "rounded, as the run's page shows it";
}

} // namespace
} // namespace kova::test
