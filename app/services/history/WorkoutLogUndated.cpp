/*
 * Keeps one true flag per log key in a preferences suite of its own; marking and asking derive the
 * key in the same way.
 */
#include "app/services/history/WorkoutLogUndated.h"

#include "app/services/history/WorkoutLogRecord.h"
#include "platform/foundation/UserDefaults.h"

namespace WorkoutLogUndated {

namespace {

platform::UserDefaults &undated()
{
    return platform::UserDefaults::suite(QStringLiteral("WorkoutLogUndated"));
}

// The saved log's key; empty while it has no permanent identity.
QString keyOf(const WorkoutLogRecord &log)
{
    const platform::ObjectID id = log.objectID();
    return id.isTemporaryID() ? QString() : id.uriRepresentation();
}

} // namespace

void markUndated(const WorkoutLogRecord &log)
{
    const QString key = keyOf(log);
    // A log still on a temporary ID is silently left unmarked, so the call has to come after the
    // log has its permanent one.
    if (key.isEmpty())
        return;
    undated().setObject(QVariant(true), key);
    undated().synchronize();
}

bool isUndated(const WorkoutLogRecord &log)
{
    const QString key = keyOf(log);
    return !key.isEmpty() && undated().boolForKey(key);
}

} // namespace WorkoutLogUndated
