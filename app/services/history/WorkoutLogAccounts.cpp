#include "app/services/history/WorkoutLogAccounts.h"

#include "app/services/history/DBDataHelperManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>

namespace WorkoutLogAccounts {

namespace {

platform::UserDefaults &accounts()
{
    return platform::UserDefaults::suite(QStringLiteral("WorkoutLogAccounts"));
}

// The saved log's key; empty while it has no permanent identity.
QString keyOf(const WorkoutLogRecord &log)
{
    const platform::ObjectID id = log.objectID();
    return id.isTemporaryID() ? QString() : id.uriRepresentation();
}

std::function<QString()> &source()
{
    static std::function<QString()> installed;
    return installed;
}

} // namespace

QString accountOf(const WorkoutLogRecord &log)
{
    const QString key = keyOf(log);
    return key.isEmpty() ? QString() : accounts().stringForKey(key);
}

void setAccount(const WorkoutLogRecord &log, const QString &account)
{
    const QString key = keyOf(log);
    if (key.isEmpty())
        return;
    accounts().setObject(QVariant(account), key);
    accounts().synchronize();
}

bool belongsTo(const WorkoutLogRecord &log, const QString &account)
{
    const QString owner = accountOf(log);
    return owner.isEmpty() || owner == account;
}

void logSaved(const WorkoutLogRecord &log)
{
    const QString key = keyOf(log);
    // A log with a server id but no entry was synced before the device kept
    // accounts, for an account it cannot tell: it is claimed by the account
    // whose server lists it, not by whoever is signed in now.
    if (key.isEmpty() || accounts().hasObjectForKey(key) || !log.workoutGuid().isEmpty())
        return;
    setAccount(log, signedInAccount());
}

QString signedInAccount()
{
    return source() ? source()() : QString();
}

void setSignedInAccountSource(std::function<QString()> account)
{
    source() = std::move(account);
}

QList<std::shared_ptr<WorkoutLogRecord>> completedRunsOf(quint32 index, const QString &account)
{
    auto day = DBDataHelperManager::sharedManager().workoutDayArrayWithIndex(index);
    day.removeIf([&](const std::shared_ptr<WorkoutLogRecord> &log) { return !belongsTo(*log, account); });
    return day;
}

} // namespace WorkoutLogAccounts
