/*
 * Reads, writes and clears one entry, under a single private key, in the location's own
 * associatedValues, so both functions always agree on where the exercise type is kept.
 */
#include "app/services/coaching/LocationExtension.h"

namespace {

const QString kExerciseTypeKey = QStringLiteral("CLLocationExerciseTypeKey");

} // namespace

namespace LocationExtension {

QVariant exerciseType(const platform::Location &location)
{
    return location.associatedValues.value(kExerciseTypeKey);
}

void setExerciseType(platform::Location &location, const QVariant &exerciseType)
{
    if (exerciseType.isValid())
        location.associatedValues.insert(kExerciseTypeKey, exerciseType);
    else
        location.associatedValues.remove(kExerciseTypeKey);
}

} // namespace LocationExtension
