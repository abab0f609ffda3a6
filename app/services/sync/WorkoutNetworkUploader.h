#pragma once

#include "app/services/coaching/PostWorkoutSeams.h"

// The post-workout screens' upload of a finished log: the web API's upload
// checked against the server's places (WorkoutNetworkHelper::
// syncWorkoutLogAtItsPlace), which marks the log uploaded.
class WorkoutNetworkUploader : public WorkoutLogUploader
{
public:
    void syncWorkoutLog(const std::shared_ptr<WorkoutLogRecord> &log, std::function<void()> success,
                        std::function<void()> failure) override;
};
