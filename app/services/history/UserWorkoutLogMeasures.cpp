/*
 * Works out a log's distance and pace, either from a total the user corrects or from the points in
 * its route file. Distances are held in miles and pace is time per mile, whatever unit is shown.
 * Both measuring methods go through routeMiles(), which reads the whole route again at each call;
 * one stores the result in the log, the other only returns it.
 */
#include "platform/location/Location.h"
#include "app/services/history/UserRouteData.h"
#include "app/services/history/UserWorkoutLog.h"

#include <algorithm>
#include <limits>

namespace {

constexpr float kMilesPerMetre = 0.0006213712f;
constexpr float kKilometresPerMile = 1.609344f;
constexpr float kPaceWithoutDistance = 3600.0f;

QString kilometresText(float miles)
{
    return QString::asprintf("%3.2f km", static_cast<double>(miles * kKilometresPerMile));
}

QString milesText(float miles)
{
    return QString::asprintf("%3.2f miles", static_cast<double>(miles));
}

} // namespace

void UserWorkoutLog::updateTotalDistance(float corrected, bool useMeters)
{
    // Both old texts are taken before distance changes, since they must match what the message
    // holds. With 3 miles stored they are "4.83 km" and "3.00 miles"; a correction to 5 km stores
    // about 3.107 miles and puts "5.00 km" in place of either.
    const QString oldKilometres = kilometresText(distance);
    const QString oldMiles = milesText(distance);
    distance = useMeters ? corrected / kKilometresPerMile : corrected;
    const QString correctedText = useMeters ? kilometresText(distance) : milesText(distance);
    if (!message.isNull()) {
        message.replace(oldMiles, correctedText);
        message.replace(oldKilometres, correctedText);
    }
    // A total of zero or less cannot be divided by and gets the fixed pace instead.
    pace = distance > 0 ? static_cast<float>(time) / distance : kPaceWithoutDistance;
    jogPace = walkPace = 0;
    jogDistance = walkDistance = 0;
}

std::optional<float> UserWorkoutLog::routeMiles(qint64 first, qint64 last)
{
    const QList<RouteLocation> points = routeData ? routeData->toArray() : QList<RouteLocation>();
    // Counts the points of the whole route, not of the range: on a longer route, a range without
    // any step still gives the one-metre floor.
    if (points.size() < 2)
        return std::nullopt;
    first = std::max<qint64>(first, 0);
    // Clamping lets callers pass an open end: with 10 points the largest qint64 becomes 9, and the
    // loop measures the 9 steps from 0-1 to 8-9.
    last = std::min<qint64>(last, points.size() - 1);
    double metres = 0;
    for (qint64 i = first; i < last; ++i) {
        if (workoutIntervalMarker.contains(i))
            continue;   // the walk to the start of the next interval
        const RouteLocation &from = points.at(i);
        const RouteLocation &to = points.at(i + 1);
        metres += platform::geodesicDistance(from.latitude, from.longitude, to.latitude, to.longitude);
    }
    // The floor keeps the result above zero, so callers can divide a duration by it even when all
    // points coincide.
    return std::max(static_cast<float>(metres) * kMilesPerMetre, kMilesPerMetre);
}

void UserWorkoutLog::computeDistanceAndPaceWithDuration(qint64 duration)
{
    time = duration;
    const auto miles = routeMiles(0, std::numeric_limits<qint64>::max());
    // Without a measurable route the pace becomes 0, not the fixed pace updateTotalDistance()
    // uses.
    distance = miles.value_or(0);
    pace = miles ? static_cast<float>(time) / *miles : 0;
}

QVariantMap UserWorkoutLog::computeSegmentDistanceAndPaceWithDuration(qint64 duration, qint64 startIndex,
                                                                      qint64 endIndex)
{
    const auto miles = routeMiles(startIndex, endIndex);
    return {{QStringLiteral("segDistance"), miles.value_or(0)},
            {QStringLiteral("segTime"), duration},
            {QStringLiteral("segPace"), miles ? static_cast<float>(duration) / *miles : 0.0f}};
}
