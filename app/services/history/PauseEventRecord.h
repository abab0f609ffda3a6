#pragma once

#include "app/services/history/RecordAccessors.h"
#include "platform/store/FetchRequest.h"

#include <memory>

class WorkoutLogRecord;

// One pause (isPause YES) or resume (NO) during a run, with the exercise type
// of the step that was running.
#define PAUSE_EVENT_RECORD_ATTRIBUTES(X) \
    X(Double, eventTime, setEventTime)                                                                                 \
    X(Int32, eventType, setEventType)                                                                                  \
    X(Bool, isPause, setIsPause)

class PauseEventRecord : public platform::ManagedObject
{
public:
    // A record of the log database's model, in no context until inserted.
    PauseEventRecord();

    static platform::EntityDescription entityDescription();
    static platform::FetchRequest fetchRequest();

    KOVA_RECORD_ATTRIBUTES(PAUSE_EVENT_RECORD_ATTRIBUTES)

    // The owning log (inverse of its "pauseEvent").
    std::shared_ptr<WorkoutLogRecord> workoutLog() const;
    void setWorkoutLog(const std::shared_ptr<WorkoutLogRecord> &log);
};
