#include "app/services/history/PauseEventRecord.h"

#include "app/services/history/KovaModel.h"

#include "app/services/history/WorkoutLogRecord.h"

PauseEventRecord::PauseEventRecord()
    : platform::ManagedObject(KovaModel::model(), KovaModel::entityIndex<PauseEventRecord>())
{
}

platform::EntityDescription PauseEventRecord::entityDescription()
{
    return platform::EntityDescription{
        QStringLiteral("PauseEventRecord"),
        {PAUSE_EVENT_RECORD_ATTRIBUTES(KOVA_RECORD_ATTRIBUTE_DESCRIPTION)},
        {platform::RelationshipDescription{QStringLiteral("workoutLog"), QStringLiteral("WorkoutLogRecord"),
                                           QStringLiteral("pauseEvent"), false, platform::DeleteRule::Nullify}}};
}

platform::FetchRequest PauseEventRecord::fetchRequest()
{
    return platform::FetchRequest::fetchRequestWithEntityName(QStringLiteral("PauseEventRecord"));
}

std::shared_ptr<WorkoutLogRecord> PauseEventRecord::workoutLog() const
{
    return toOneAs<WorkoutLogRecord>(QStringLiteral("workoutLog"));
}

void PauseEventRecord::setWorkoutLog(const std::shared_ptr<WorkoutLogRecord> &log)
{
    setToOne(QStringLiteral("workoutLog"), log);
}
