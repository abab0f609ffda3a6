/*
 * Picks the edition's shared defaults suite, resets the workout values kept there and renders them
 * as one line of text. The reset and the description work on whichever defaults object the caller
 * passes, usually the one from sharedDefaults(). Values that have no name are rendered as a fixed
 * marker, so the description can be made from any stored number.
 */
#include "app/services/coaching/SharedWatchDefaults.h"

#include "app/services/plan/ExerciseType.h"

#include <array>

namespace UserDefaultsExtension {

namespace {

const QString kInvalidValue = QStringLiteral("InvalidValue");

QString stateName(qint64 state)
{
    static constexpr std::array<const char *, 5> kNames = {"GetReady", "InProgress", "Paused", "Complete", "Finish"};
    // The state is the index into kNames: 2 gives "Paused", while -1 or 5 gives the invalid marker
    // instead of reading outside the array.
    if (state < 0 || state >= static_cast<qint64>(kNames.size()))
        return kInvalidValue;
    return QString::fromLatin1(kNames[static_cast<std::size_t>(state)]);
}

QString exerciseTypeName(qint64 type)
{
    const QString name = ExerciseType::name(type);
    return name.isEmpty() ? kInvalidValue : name;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

} // namespace

platform::UserDefaults &sharedDefaults()
{
    return platform::UserDefaults::suite(kIsKovaEdition ? kKovaSharedSuiteName : kStridonSharedSuiteName);
}

QString safeStringForKey(const platform::UserDefaults &defaults, const QString &key)
{
    // A missing key gives a null string; callers get an empty but non-null one instead.
    const QString value = defaults.stringForKey(key);
    return value.isNull() ? QStringLiteral("") : value;
}

void clearSharedData(platform::UserDefaults &defaults)
{
    // State 0 and the GetReady type agree: stateName(0) is "GetReady". The keys removed below hold
    // no value until they are next written.
    defaults.setInteger(0, kStateKey);
    defaults.setInteger(ExerciseType::GetReady, kExerciseTypeKey);
    defaults.setBool(false, kFreeWorkoutKey);
    for (const QString &key : {kMetricKey, kExerciseTitleKey, kTimeKey, kTotalTimeKey, kProgressKey, kDistanceKey,
                               kPaceKey})
        defaults.removeObjectForKey(key);
}

QString descriptionOfSharedData(const platform::UserDefaults &defaults)
{
    // All seven texts go into one arg() call, which fills the places in a single pass, so a title
    // containing "%1" is not itself expanded. The numbers are printed with six decimals, 0.5 as
    // 0.500000.
    return QStringLiteral("{ state=%1 type=%2 freeWorkout=%3 metric=%4 title=%5 time=%6 totalTime=%7 ")
               .arg(stateName(defaults.integerForKey(kStateKey)),
                    exerciseTypeName(defaults.integerForKey(kExerciseTypeKey)),
                    yesNo(defaults.boolForKey(kFreeWorkoutKey)), yesNo(defaults.boolForKey(kMetricKey)),
                    safeStringForKey(defaults, kExerciseTitleKey), safeStringForKey(defaults, kTimeKey),
                    safeStringForKey(defaults, kTotalTimeKey))
        + QString::asprintf("progress=%f distance=%f pace=%f }",
                            static_cast<double>(defaults.floatForKey(kProgressKey)),
                            static_cast<double>(defaults.floatForKey(kDistanceKey)),
                            static_cast<double>(defaults.floatForKey(kPaceKey)));
}

} // namespace UserDefaultsExtension
