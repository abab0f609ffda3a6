#include "app/features/history/logtab/KovaLogListDataManager.h"

#include "app/services/history/DBDataHelperManager.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"

KovaLogListDataManager::LogList KovaLogListDataManager::processLogListArray() const
{
    const auto &helper = DBDataHelperManager::sharedManager();
    const KovaLogListModel::LogPtr bestDistance = helper.maxWorkoutCompleteDistance();
    const KovaLogListModel::LogPtr bestPace = helper.maxWorkoutCompletePace();
    const auto manager = WorkoutLogDBManager::sharedManager();

    LogList result;
    Section section;
    for (quint32 index = 0; index <= kFreeRunIndex; ++index) {
        const auto logs = manager ? manager->completeWorkoutLogsByWorkoutIndex(index) : WorkoutLogDBManager::LogList();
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
