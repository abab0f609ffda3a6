#pragma once

#include "app/services/network/NetworkHelperBase.h"

// The targeted deletes of server workout logs: every log of one plan
// workout, one by plan workout and iteration, one by server id.
class JournalNetworkHelper : public NetworkHelperBase
{
public:
    void deleteWorkoutsForWorkoutName(const QString &workoutName, SuccessBlock success, FailureBlock failure);
    void deleteWorkoutsForIteration(const QString &iteration, const QString &workoutName, SuccessBlock success,
                                    FailureBlock failure);
    // Sends nothing and calls neither block for an empty guid.
    void deleteWorkoutsForGuid(const QString &guid, SuccessBlock success, FailureBlock failure);
};
