#pragma once

#include "MVNetworkiOS/01Interface/MVNetworkTypes.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

namespace mvnetwork {

// The task table: key (decimal task identifier) to task, safe from any
// thread. Every access is serialised by a private lock and finishes before
// the call returns, so accesses take effect in call order and a read after a
// write sees it. An empty key counts as no key.
class SyncMutableDictionary
{
public:
    SyncMutableDictionary() = default;

    QList<QString> allKeys() const;
    QList<MVTask> allValues() const;
    // None for no key.
    MVTask objectForKey(const QString &key) const;
    // No value removes the key; no key does nothing.
    void setValue(const MVTask &value, const QString &key);
    MVTask valueForKey(const QString &key) const;
    // No object or no key leaves the table unchanged.
    void setObject(const MVTask &object, const QString &key);
    void removeObjectForKey(const QString &key);
    void removeAllObjects();
    // A copy of the contents.
    QMap<QString, MVTask> getDictionary() const;
    // "{key = task identifier; ...}"
    QString description() const;

    // Plain accessors of the contents.
    QMap<QString, MVTask> dictionary() const { return getDictionary(); }
    void setDictionary(const QMap<QString, MVTask> &dictionary);

private:
    mutable QMutex m_mutex;
    QMap<QString, MVTask> m_dictionary;
};

} // namespace mvnetwork
