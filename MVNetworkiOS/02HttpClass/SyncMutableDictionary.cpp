/*
 * Implements a locked map from text key to task. Access to the map happens under the mutex, and
 * the getters return copies of the containers, so callers iterate over snapshots that later writes
 * to the table do not change.
 */
#include "MVNetworkiOS/02HttpClass/SyncMutableDictionary.h"

#include <QStringList>

namespace mvnetwork {

QList<QString> SyncMutableDictionary::allKeys() const
{
    QMutexLocker lock(&m_mutex);
    return m_dictionary.keys();
}

QList<MVTask> SyncMutableDictionary::allValues() const
{
    QMutexLocker lock(&m_mutex);
    return m_dictionary.values();
}

MVTask SyncMutableDictionary::objectForKey(const QString &key) const
{
    if (key.isEmpty())
        return nullptr;
    // The lock is left to valueForKey: QMutex is not recursive here, so taking it in this method
    // too would deadlock.
    return valueForKey(key);
}

void SyncMutableDictionary::setValue(const MVTask &value, const QString &key)
{
    if (key.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    // A null value is turned into a removal, whereas setObject ignores null and keeps the old
    // entry.
    if (value)
        m_dictionary.insert(key, value);
    else
        m_dictionary.remove(key);
}

MVTask SyncMutableDictionary::valueForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    // A missing key yields a default-made, null task.
    return m_dictionary.value(key);
}

void SyncMutableDictionary::setObject(const MVTask &object, const QString &key)
{
    if (!object || key.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    m_dictionary.insert(key, object);
}

void SyncMutableDictionary::removeObjectForKey(const QString &key)
{
    if (key.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    m_dictionary.remove(key);
}

void SyncMutableDictionary::removeAllObjects()
{
    QMutexLocker lock(&m_mutex);
    m_dictionary.clear();
}

QMap<QString, MVTask> SyncMutableDictionary::getDictionary() const
{
    QMutexLocker lock(&m_mutex);
    return m_dictionary;
}

QString SyncMutableDictionary::description() const
{
    QMutexLocker lock(&m_mutex);
    QStringList entries;
    // QMap walks its keys in text order, so task 10 is listed before task 9.
    for (auto it = m_dictionary.constBegin(); it != m_dictionary.constEnd(); ++it)
        entries.append(it.key() + QStringLiteral(" = task ") + QString::number(it.value()->taskIdentifier()));
    return u'{' + entries.join(QStringLiteral("; ")) + u'}';
}

void SyncMutableDictionary::setDictionary(const QMap<QString, MVTask> &dictionary)
{
    QMutexLocker lock(&m_mutex);
    m_dictionary = dictionary;
}

} // namespace mvnetwork
