#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class UserData;
class WorkoutLogRecord;

// Where a run's route comes down to, and how the server's answer becomes
// the run's stored route. Main thread only (the store's).
namespace WorkoutRouteKeeper {

// The route file a download writes: "route_%04ld.dat" in the documents
// folder, numbered by the legacy data's route counter (taken now; the
// caller saves the legacy data once for a batch of downloads).
struct RouteFile
{
    QString name;
    QString path;
};
RouteFile nextRouteFile(UserData &legacy);

// Whether the log holds a route (or the server's word that it has none).
bool hasRoute(const WorkoutLogRecord &log);

// Keeps the route the server answered for the log's run (`data`; none for
// a 404) through `file`. Where the server has no route to give (a 404, or
// bytes that hold no points) the run keeps a route of no points, so that
// nothing waits for the server's route any longer and an edit of the run
// goes up as it is. A route that could not be written here is left for the
// next pass to ask again, and so are bytes this device cannot read
// (another version's container, or damaged on the way): they are no word
// that the run has no route, and the run waits rather than send an edit
// over the server's route.
void keepRoute(const std::shared_ptr<WorkoutLogRecord> &log, const std::optional<QByteArray> &data,
               const RouteFile &file);

} // namespace WorkoutRouteKeeper
