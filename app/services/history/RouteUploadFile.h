#pragma once

#include "app/services/history/GpsRoutePoint.h"

#include <QList>
#include <QString>

// The temporary file a workout upload sends its route in: named after the
// log's start time in the documents folder, holding the route sync container
// of the log's points, or nothing when the log has no route.
namespace RouteUploadFile {

// Documents/<start time as shortest decimal text>, owner-only when present.
QString filePathWithWorkoutStartTime(double workoutStartTime);

// Builds the file from the log's route points in order: version-1 records
// (each point's fix and exercise type), then the container in their place.
// A file left by an earlier, failed upload is discarded first, so the file
// holds only these points. False when the file could not be written; an
// empty route leaves an empty file.
bool compose(double workoutStartTime, const QList<GpsRoutePoint> &route);

} // namespace RouteUploadFile
