/*
 * Keeps notes about each log in a preferences suite: the place it was last sent to, a flag that
 * the server may hold further copies, and ids tied to its copies. Each note is stored under the
 * log's object URI plus a suffix, so a log with only a temporary id gets none: the writers return
 * early and the readers answer false or empty. sending() compares the new place with the stored
 * one and raises the flag when they differ, while resends, imports and lost answers raise it
 * through mark(). Nothing here lowers the flag again.
 */
#include "app/services/sync/WorkoutLogCopies.h"

#include "app/services/history/WorkoutLogRecord.h"
#include "platform/foundation/UserDefaults.h"

#include <utility>

namespace WorkoutLogCopies {

namespace {

platform::UserDefaults &marks()
{
    return platform::UserDefaults::suite(QStringLiteral("WorkoutLogCopies"));
}

// The saved log's key; empty while it has no permanent identity.
QString keyOf(const WorkoutLogRecord &log)
{
    const platform::ObjectID id = log.objectID();
    return id.isTemporaryID() ? QString() : id.uriRepresentation();
}

QString placeKey(const QString &key)
{
    return key + QStringLiteral("#place");
}

QString otherCopiesKey(const QString &key)
{
    return key + QStringLiteral("#otherCopies");
}

QString idSeenOnCopyKey(const QString &key)
{
    return key + QStringLiteral("#idSeenOnCopy");
}

QString idsWithoutDateKey(const QString &key)
{
    return key + QStringLiteral("#idsWithoutDate");
}

void mark(const QString &key)
{
    // A log already flagged costs one read and no write.
    if (marks().boolForKey(otherCopiesKey(key)))
        return;
    marks().setBool(true, otherCopiesKey(key));
    marks().synchronize();
}

} // namespace

void sending(const WorkoutLogRecord &log, const QString &place)
{
    const QString key = keyOf(log);
    if (key.isEmpty())
        return;
    const QString last = marks().stringForKey(placeKey(key));
    if (last == place)
        return;
    // A first send finds no place and only records its own. Sent at 2 and later at 3, the log
    // finds "2", is flagged and then stores "3".
    if (!last.isEmpty())
        marks().setBool(true, otherCopiesKey(key));
    marks().setObject(QVariant(place), placeKey(key));
    marks().synchronize();
}

void placeMayHaveMoved(const WorkoutLogRecord &log)
{
    const QString key = keyOf(log);
    // A log never sent has no recorded place to invalidate; storing one here would make its first
    // send raise the flag.
    if (key.isEmpty() || marks().stringForKey(placeKey(key)).isEmpty())
        return;
    // No place equals it: the next send, to whichever place, marks the log.
    marks().setObject(QVariant(QStringLiteral("moved")), placeKey(key));
    marks().synchronize();
}

void sentAgainAsNew(const WorkoutLogRecord &log)
{
    const QString key = keyOf(log);
    if (!key.isEmpty())
        mark(key);
}

void importedWithOtherCopies(const WorkoutLogRecord &log)
{
    const QString key = keyOf(log);
    if (!key.isEmpty())
        mark(key);
}

void answerLost(const WorkoutLogRecord &log)
{
    sentAgainAsNew(log);
}

bool mayHaveOtherCopies(const WorkoutLogRecord &log)
{
    const QString key = keyOf(log);
    return !key.isEmpty() && marks().boolForKey(otherCopiesKey(key));
}

void importedWithoutDate(const WorkoutLogRecord &log, const QString &guid)
{
    const QString key = keyOf(log);
    if (key.isEmpty() || guid.isEmpty())
        return;
    QStringList ids = idsWithoutDate(log);
    if (ids.contains(guid))
        return;
    // Ids accumulate without duplicates, and the whole list is written back as variants, the form
    // arrayForKey() returns.
    ids << guid;
    QVariantList stored;
    for (const QString &id : std::as_const(ids))
        stored << id;
    marks().setObject(QVariant(stored), idsWithoutDateKey(key));
    marks().synchronize();
}

QStringList idsWithoutDate(const WorkoutLogRecord &log)
{
    const QString key = keyOf(log);
    QStringList ids;
    if (!key.isEmpty()) {
        for (const QVariant &id : marks().arrayForKey(idsWithoutDateKey(key)))
            ids << id.toString();
    }
    return ids;
}

void idSeenOnCopy(const WorkoutLogRecord &log, const QString &guid)
{
    const QString key = keyOf(log);
    if (key.isEmpty() || guid.isEmpty() || marks().stringForKey(idSeenOnCopyKey(key)) == guid)
        return;
    // Replaces the id seen before, unlike the growing list of importedWithoutDate().
    marks().setObject(QVariant(guid), idSeenOnCopyKey(key));
}

QString idSeenOnCopy(const WorkoutLogRecord &log)
{
    const QString key = keyOf(log);
    return key.isEmpty() ? QString() : marks().stringForKey(idSeenOnCopyKey(key));
}

void synchronize()
{
    marks().synchronize();
}

} // namespace WorkoutLogCopies
