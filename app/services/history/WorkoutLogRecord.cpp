/*
 * Describes a workout run to the object store as an entity and gives typed access to the records
 * that belong to it. The description takes its attributes from the macro list in the header, which
 * also generates the accessors there, so one list feeds both. The relationship methods hand a key
 * and a record to the ManagedObject base, which does the linking. They change only the objects in
 * memory; a separate save through WorkoutLogDBManager writes the result.
 */
#include "app/services/history/WorkoutLogRecord.h"

#include "app/services/history/KovaModel.h"

#include "app/services/history/ExerciseLogRecord.h"
#include "app/services/history/GpsRouteDataRecord.h"
#include "app/services/history/PauseEventRecord.h"

namespace {
// These keys serve both the entity description and the accessors below; a key that differed
// between them would name a relationship the entity does not have.
const QString kExerciseLog = QStringLiteral("exerciseLog");
const QString kPauseEvent = QStringLiteral("pauseEvent");
const QString kRouteData = QStringLiteral("routeData");
} // namespace

WorkoutLogRecord::WorkoutLogRecord()
    : platform::ManagedObject(KovaModel::model(), KovaModel::entityIndex<WorkoutLogRecord>())
{
}

platform::EntityDescription WorkoutLogRecord::entityDescription()
{
    using platform::DeleteRule;
    using platform::RelationshipDescription;
    const QString workoutLog = QStringLiteral("workoutLog");
    // The flag before the delete rule marks a to-many relationship: true for intervals and pause
    // events, read with toManyAs, false for the route, read with toOneAs. Flag and accessor must
    // change together.
    return platform::EntityDescription{
        QStringLiteral("WorkoutLogRecord"),
        {WORKOUT_LOG_RECORD_ATTRIBUTES(KOVA_RECORD_ATTRIBUTE_DESCRIPTION)},
        {
            RelationshipDescription{kExerciseLog, QStringLiteral("ExerciseLogRecord"), workoutLog, true, DeleteRule::Cascade},
            RelationshipDescription{kPauseEvent, QStringLiteral("PauseEventRecord"), workoutLog, true, DeleteRule::Cascade},
            RelationshipDescription{kRouteData, QStringLiteral("GpsRouteDataRecord"), workoutLog, false, DeleteRule::Cascade},
        }};
}

platform::FetchRequest WorkoutLogRecord::fetchRequest()
{
    return platform::FetchRequest::fetchRequestWithEntityName(QStringLiteral("WorkoutLogRecord"));
}

QList<std::shared_ptr<ExerciseLogRecord>> WorkoutLogRecord::exerciseLog() const
{
    return toManyAs<ExerciseLogRecord>(kExerciseLog);
}

void WorkoutLogRecord::addExerciseLogObject(const std::shared_ptr<ExerciseLogRecord> &exercise)
{
    addToMany(kExerciseLog, exercise);
}

void WorkoutLogRecord::removeExerciseLogObject(const std::shared_ptr<ExerciseLogRecord> &exercise)
{
    removeFromMany(kExerciseLog, exercise);
}

QList<std::shared_ptr<PauseEventRecord>> WorkoutLogRecord::pauseEvent() const
{
    return toManyAs<PauseEventRecord>(kPauseEvent);
}

void WorkoutLogRecord::addPauseEventObject(const std::shared_ptr<PauseEventRecord> &event)
{
    addToMany(kPauseEvent, event);
}

void WorkoutLogRecord::removePauseEventObject(const std::shared_ptr<PauseEventRecord> &event)
{
    removeFromMany(kPauseEvent, event);
}

std::shared_ptr<GpsRouteDataRecord> WorkoutLogRecord::routeData() const
{
    return toOneAs<GpsRouteDataRecord>(kRouteData);
}

void WorkoutLogRecord::setRouteData(const std::shared_ptr<GpsRouteDataRecord> &route)
{
    setToOne(kRouteData, route);
}
