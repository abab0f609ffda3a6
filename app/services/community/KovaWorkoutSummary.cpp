/*
 * Decodes a workout summary from JSON and renders its distance, duration and pace as short texts.
 * The record keeps the raw metres, milliseconds and seconds per metre, and the text methods
 * convert them anew at each call. Distance and pace read the units preference at that moment, so a
 * changed preference shows the next time a text is asked for.
 */
#include "app/services/community/KovaWorkoutSummary.h"

#include "app/services/community/JsonModelReader.h"
#include "app/base/preferences/UserDefaultsExtension.h"

namespace {
constexpr double kMilesPerMetre = 0.000621371204033494;
constexpr double kKilometresPerMile = 1.609344;
}

std::shared_ptr<KovaWorkoutSummary> KovaWorkoutSummary::fromDictionary(const QVariant &json, platform::Error *error)
{
    JsonModelReader reader(json, "KovaWorkoutSummary");
    auto record = std::make_shared<KovaWorkoutSummary>();
    record->distance = reader.requiredDouble(QStringLiteral("distance"));
    record->duration = reader.requiredUInt64(QStringLiteral("duration"));
    record->message = reader.optionalString(QStringLiteral("message"));
    record->pace = reader.requiredDouble(QStringLiteral("pace"));
    record->workoutId = reader.requiredInt64(QStringLiteral("workoutId"));
    record->workoutName = reader.optionalString(QStringLiteral("workoutName"));
    return reader.finish(record, error);
}

QString KovaWorkoutSummary::showDistance() const
{
    // Single precision at each step, as the phone app rounds.
    const float miles = static_cast<float>(distance * kMilesPerMetre);
    // Kilometres are derived back from the rounded miles, not from the stored metres: 5000 m is
    // about 3.107 miles, then "5.00".
    const float shown = UserDefaultsExtension::isUseMeters() ? static_cast<float>(miles / kMilesPerMetre / 1000.0) : miles;
    return QString::asprintf("%3.2f", double(shown));
}

QString KovaWorkoutSummary::showDuration() const
{
    // Integer division drops the rest of a second: 3725999 ms is 3725 s, so 62 whole minutes and 5
    // s, shown as "1:02:05".
    const quint64 seconds = duration / 1000;
    const quint64 minutes = seconds / 60;
    const int secondsPart = int(seconds - 60 * minutes);
    const int minutesPart = int(minutes % 60);
    const int hours = int(minutes / 60);
    if (hours >= 1)
        return QString::asprintf("%01d:%02d:%02d", hours, minutesPart, secondsPart);
    return QString::asprintf("%02d:%02d", minutesPart, secondsPart);
}

QString KovaWorkoutSummary::showPace() const
{
    // A pace of 0.3105 is about 499.7 s per mile, "08:19", or 310.5 s per kilometre, "05:10". NaN
    // and infinity fail the range test below and give dashes.
    float perUnit = static_cast<float>(pace / kMilesPerMetre);
    // Judged per mile, before any change of unit.
    if (!(perUnit > 0 && perUnit < 3600))
        return QStringLiteral("--:--");
    if (UserDefaultsExtension::isUseMeters())
        perUnit = static_cast<float>(perUnit / kKilometresPerMile);
    const int whole = static_cast<int>(perUnit);
    const int seconds = whole % 60;
    const int minutes = static_cast<int>((perUnit - seconds) / 60);
    return QString::asprintf("%02d:%02d", minutes, seconds);
}
