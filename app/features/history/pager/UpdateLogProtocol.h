#pragma once

#include <memory>

class WorkoutLogRecord;

// Told after a log was changed and saved, so the pages refresh and upload.
class UpdateLogProtocol
{
public:
    virtual ~UpdateLogProtocol() = default;
    virtual void userWorkoutLogHasBeenUpdated(const std::shared_ptr<WorkoutLogRecord> &log) = 0;
};
