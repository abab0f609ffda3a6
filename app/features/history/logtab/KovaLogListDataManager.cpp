#include "app/features/history/logtab/KovaLogListDataManager.h"

#include "app/services/history/DBDataHelperManager.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"

#include <algorithm>
#include <array>

namespace {

using LogPtr = KovaLogListModel::LogPtr;
using DayRuns = QList<LogPtr>;

// The completed runs of each day (0 to 27), oldest end time first: what each
// day's own query gives, read with one pass over the store instead of one
// per day (each of which would walk every stored log).
std::array<DayRuns, KovaLogListDataManager::kFreeRunIndex + 1> completedRunsByDay()
{
    std::array<DayRuns, KovaLogListDataManager::kFreeRunIndex + 1> days;
    const auto manager = WorkoutLogDBManager::sharedManager();
    if (!manager)
        return days;
    const auto completed = manager->completedWorkoutLogsWithSort(
        {platform::SortDescriptor{QStringLiteral("workoutIndex"), true},
         platform::SortDescriptor{QStringLiteral("workoutEndTime"), true}});
    for (const LogPtr &log : completed) {
        const qint32 index = log->workoutIndex();
        if (index >= 0 && quint32(index) <= KovaLogListDataManager::kFreeRunIndex)
            days[size_t(index)] << log;
    }
    // The store sorts by what it holds; a run changed in memory and not yet
    // saved takes its place by its own end time, as in the day's query.
    for (DayRuns &runs : days) {
        std::stable_sort(runs.begin(), runs.end(), [](const LogPtr &left, const LogPtr &right) {
            return left->workoutEndTime() < right->workoutEndTime();
        });
    }
    return days;
}

} // namespace

KovaLogListDataManager::LogList KovaLogListDataManager::processLogListArray() const
{
    // Read first: while the day lists hold every completed run, the two
    // best-result queries find their records in memory.
    const auto days = completedRunsByDay();
    const auto &helper = DBDataHelperManager::sharedManager();
    const LogPtr bestDistance = helper.maxWorkoutCompleteDistance();
    const LogPtr bestPace = helper.maxWorkoutCompletePace();

    LogList result;
    Section section;
    for (quint32 index = 0; index <= kFreeRunIndex; ++index) {
        const DayRuns &logs = days[index];
        const auto n = quint32(logs.size());
        if (n == 0) {
            section << std::make_shared<KovaLogListModel>(index, LogListCellTypeNoRunDay);
        } else {
            auto header = std::make_shared<KovaLogListModel>(
                index, n == 1 ? LogListCellTypeSingleRunDay : LogListCellTypeMultiRunDay);
            header->setCount(n);
            section << header;
            for (quint32 inner = 0; inner < n; ++inner) {
                const auto &log = logs.at(inner);
                auto row = std::make_shared<KovaLogListModel>(index, LogListCellTypeRun, log);
                row->setInnerIndex(inner);
                row->setShowMedal(log && (log == bestDistance || log == bestPace));
                row->setIsLastInnerCell(inner + 1 == n);
                section << row;
            }
        }
        if (index < kFreeRunIndex) {
            section << std::make_shared<KovaLogListModel>(index, LogListCellTypeSeparator);
            if ((index + 1) % 3 == 0) {
                result << section;
                section.clear();
            }
        } else {
            result << section;
        }
    }
    return result;
}

void KovaLogListDataManager::deleteWorkoutLog(const KovaLogListModel::LogPtr &log) const
{
    if (!log)
        return;
    if (const auto manager = WorkoutLogDBManager::sharedManager())
        manager->deleteObject(log);
}
