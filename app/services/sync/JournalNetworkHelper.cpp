/*
 * Builds the service's delete requests for workouts, selected by name, by name and iteration, or
 * by guid. Each method only fills in a path and parameters and hands both callbacks on to
 * sendPostRequestByPath; nothing stored on the device is touched here.
 */
#include "app/services/sync/JournalNetworkHelper.h"

namespace {
const QString kApiVersion = QStringLiteral("apiVersion");
const QString kWorkoutName = QStringLiteral("workoutName");
const QString kTrainingPlan = QStringLiteral("trainingPlan");
} // namespace

void JournalNetworkHelper::deleteWorkoutsForWorkoutName(const QString &workoutName, SuccessBlock success,
                                                        FailureBlock failure)
{
    // The version goes out as a number but the training plan as the text "0"; keep these types
    // when editing the parameters.
    sendPostRequestByPath(QStringLiteral("/fitness/deleteEnduranceWorkoutsForName"), {},
                          {{kApiVersion, 3}, {kWorkoutName, workoutName}, {kTrainingPlan, QStringLiteral("0")}},
                          std::move(success), std::move(failure));
}

void JournalNetworkHelper::deleteWorkoutsForIteration(const QString &iteration, const QString &workoutName,
                                                      SuccessBlock success, FailureBlock failure)
{
    sendPostRequestByPath(QStringLiteral("/fitness/deleteEnduranceWorkout"), {},
                          {{kApiVersion, 3},
                           {kWorkoutName, workoutName},
                           {kTrainingPlan, QStringLiteral("0")},
                           {QStringLiteral("iteration"), iteration}},
                          std::move(success), std::move(failure));
}

void JournalNetworkHelper::deleteWorkoutsForGuid(const QString &guid, SuccessBlock success, FailureBlock failure)
{
    // With an empty guid no request is sent and neither callback runs, so a caller must not wait
    // for an answer.
    if (guid.isEmpty())
        return;
    // The parameter is a list of maps, here with a single entry.
    const QVariantList guids{QVariantMap{{QStringLiteral("guid"), guid}}};
    sendPostRequestByPath(QStringLiteral("/fitness/deleteEnduranceWorkoutsByGuid"), {},
                          {{kApiVersion, 3}, {QStringLiteral("guids"), guids}}, std::move(success),
                          std::move(failure));
}
