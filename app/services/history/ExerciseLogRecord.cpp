/*
 * Describes an interval record to the store and reaches its owning log through the generic to-one
 * calls. The attributes come from the header's macro list, so a field added there also enters the
 * schema.
 */
#include "app/services/history/ExerciseLogRecord.h"

#include "app/services/history/KovaModel.h"

#include "app/services/history/WorkoutLogRecord.h"

ExerciseLogRecord::ExerciseLogRecord()
    : platform::ManagedObject(KovaModel::model(), KovaModel::entityIndex<ExerciseLogRecord>())
{
}

platform::EntityDescription ExerciseLogRecord::entityDescription()
{
    // The relationship name here has to match the one in workoutLog() and setWorkoutLog(). Nullify
    // means that deleting an interval leaves its log in place.
    return platform::EntityDescription{
        QStringLiteral("ExerciseLogRecord"),
        {EXERCISE_LOG_RECORD_ATTRIBUTES(KOVA_RECORD_ATTRIBUTE_DESCRIPTION)},
        {platform::RelationshipDescription{QStringLiteral("workoutLog"), QStringLiteral("WorkoutLogRecord"),
                                           QStringLiteral("exerciseLog"), false, platform::DeleteRule::Nullify}}};
}

platform::FetchRequest ExerciseLogRecord::fetchRequest()
{
    return platform::FetchRequest::fetchRequestWithEntityName(QStringLiteral("ExerciseLogRecord"));
}

std::shared_ptr<WorkoutLogRecord> ExerciseLogRecord::workoutLog() const
{
    return toOneAs<WorkoutLogRecord>(QStringLiteral("workoutLog"));
}

void ExerciseLogRecord::setWorkoutLog(const std::shared_ptr<WorkoutLogRecord> &log)
{
    setToOne(QStringLiteral("workoutLog"), log);
}
