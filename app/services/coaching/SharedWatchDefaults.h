#pragma once

#include "platform/foundation/UserDefaults.h"

#include <QString>

// The preference store of the edition's app group, shared with the watch
// extension. The phone's features do not use it (the workout reaches the
// watch through the watch messages); it is kept for the extension's format.
namespace UserDefaultsExtension {

// This build is the kova edition (the sibling edition has a group of its
// own).
inline constexpr bool kIsKovaEdition = true;
inline const QString kKovaSharedSuiteName = QStringLiteral("group.app.kova.run");
inline const QString kStridonSharedSuiteName = QStringLiteral("group.app.stridon.run");

// Keys of the shared store.
inline const QString kStateKey = QStringLiteral("kStateKey");                  // integer, 0 ... 4
inline const QString kExerciseTypeKey = QStringLiteral("kExerciseTypeKey");    // integer, ExerciseType
inline const QString kFreeWorkoutKey = QStringLiteral("kFreeWorkoutKey");      // BOOL
inline const QString kMetricKey = QStringLiteral("kMetricKey");                // BOOL
inline const QString kExerciseTitleKey = QStringLiteral("kExerciseTitleKey");  // string
inline const QString kTimeKey = QStringLiteral("kTimeKey");                    // string
inline const QString kTotalTimeKey = QStringLiteral("kTotalTimeKey");          // string
inline const QString kProgressKey = QStringLiteral("kProgressKey");            // float
inline const QString kDistanceKey = QStringLiteral("kDistanceKey");            // float
inline const QString kPaceKey = QStringLiteral("kPaceKey");                    // float

// The app group's store of this edition.
platform::UserDefaults &sharedDefaults();

// The string under `key`, or "" when there is none.
QString safeStringForKey(const platform::UserDefaults &defaults, const QString &key);

// Back to "GetReady" with no step: state 0, exercise type -1, no free run;
// the other keys are removed.
void clearSharedData(platform::UserDefaults &defaults = sharedDefaults());

// "{ state=... type=... freeWorkout=YES|NO metric=YES|NO title=... time=...
// totalTime=... progress=%f distance=%f pace=%f }" with the state and type
// by name ("InvalidValue" out of range) and missing strings as "".
QString descriptionOfSharedData(const platform::UserDefaults &defaults = sharedDefaults());

} // namespace UserDefaultsExtension
