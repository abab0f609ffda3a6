/*
 * Holds the process-wide list of credential field names behind a mutex and tests headers against
 * it. The tests go through names(), which takes the non-recursive lock itself, so they must not be
 * called with it held.
 */
#include "platform/network/CredentialHeaderFields.h"

#include <QMutex>

namespace platform {

namespace {

const QStringList kDefaultNames{QStringLiteral("Authorization")};

QMutex &namesMutex()
{
    static QMutex mutex;
    return mutex;
}

QStringList &currentNames()
{
    static QStringList names = kDefaultNames;
    return names;
}

} // namespace

QStringList CredentialHeaderFields::names()
{
    QMutexLocker lock(&namesMutex());
    return currentNames();
}

void CredentialHeaderFields::setNames(const QStringList &names)
{
    QMutexLocker lock(&namesMutex());
    currentNames() = names.isEmpty() ? kDefaultNames : names;
}

bool CredentialHeaderFields::isCredentialField(const QString &name)
{
    return names().contains(name, Qt::CaseInsensitive);
}

bool CredentialHeaderFields::containsCredential(const HttpHeaderFields &fields)
{
    // One copy serves the whole loop, so a concurrent setNames() cannot change the set halfway.
    const QStringList credentialNames = names();
    for (const auto &field : fields.fields()) {
        if (credentialNames.contains(field.first, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace platform
