#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace platform {

// A persistent key-value store of property-list values, the app's
// preferences. The standard store lives in Library/Preferences/<bundle
// identifier>.plist as a binary property list (mode 0600).
//
// Every change is written through to the file at once (atomically); a
// failed write is logged and reported by synchronize(), which retries it.
// Values are read from memory. All operations are safe from any thread.
//
// Getters convert as the phone's store does: boolForKey reads numbers
// (non-zero) and the texts "YES"/"true"/"1"; integerForKey and doubleForKey
// read numbers, booleans and numeric text; stringForKey reads text and
// numbers. A missing or unconvertible value reads as false, 0 or empty.
class UserDefaults
{
public:
    explicit UserDefaults(const QString &filePath);

    // The app's standard store.
    static UserDefaults &standard();
    // A named store beside the standard one (e.g. an app-group suite).
    static UserDefaults &suite(const QString &suiteName);

    QVariant objectForKey(const QString &key) const; // invalid when absent
    bool hasObjectForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    float floatForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;
    QDateTime dateForKey(const QString &key) const;
    QByteArray dataForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;
    QVariantMap dictionaryRepresentation() const;

    // Stores a property-list value; an invalid QVariant removes the key.
    // False (nothing changed) when the value has no property-list form.
    bool setObject(const QVariant &value, const QString &key);
    void setBool(bool value, const QString &key);
    void setInteger(qint64 value, const QString &key);
    void setFloat(float value, const QString &key);
    void setDouble(double value, const QString &key);
    void removeObjectForKey(const QString &key);

    // True when the file holds every change; retries a failed write.
    bool synchronize();

    // Drops the in-memory values and reads the file again (tests, and a store
    // changed by another process).
    void reloadFromDisk();

    QString filePath() const { return m_filePath; }

private:
    void loadLocked();
    bool writeLocked();

    const QString m_filePath;
    mutable QMutex m_mutex;
    QVariantMap m_values;
    bool m_dirty = false;
};

} // namespace platform
