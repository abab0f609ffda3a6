/*
 * Keeps settings as a map in memory, backed by one binary property-list file per store. Readers
 * copy a value out under the mutex and convert it afterwards; each change updates the map and
 * rewrites the whole file at once. When a write fails the new value stays in memory and m_dirty
 * stays set, so synchronize() can try again. The methods ending in Locked expect the caller to
 * hold the mutex, except in the constructor, where no other thread has the object yet.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/codec/PropertyList.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/VariantTypes.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <memory>

namespace platform {

namespace {

// An empty answer makes a store that lives in memory only: it loads nothing and its writes report
// failure.
QString storePath(const QString &name)
{
    const QString folder = AppFolders::preferences();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name + QStringLiteral(".plist");
}

QMutex g_storesMutex;
QHash<QString, UserDefaults *> g_suites; // live for the whole process

} // namespace

UserDefaults::UserDefaults(const QString &filePath)
    : m_filePath(filePath)
{
    loadLocked();
}

UserDefaults &UserDefaults::standard()
{
    // The file is chosen on the first call and stays fixed, so a main bundle set later does not
    // change it. The store is never deleted, which keeps it usable while the process shuts down.
    static UserDefaults *store = [] {
        QString id = Bundle::main().identifier();
        if (id.isEmpty())
            id = QStringLiteral("kova");
        return new UserDefaults(storePath(id));
    }();
    return *store;
}

UserDefaults &UserDefaults::suite(const QString &suiteName)
{
    QMutexLocker lock(&g_storesMutex);
    // A reference to the hash's slot, so the new store is recorded by the assignment. The lock
    // spans the construction, so two threads asking for one name get the same store.
    UserDefaults *&store = g_suites[suiteName];
    if (!store)
        store = new UserDefaults(storePath(suiteName));
    return *store;
}

void UserDefaults::loadLocked()
{
    m_values.clear();
    m_dirty = false;
    QFile file(m_filePath);
    // A file that cannot be opened, as on a first launch, leaves the store empty without a
    // warning; only content that does not parse to a dictionary is logged.
    if (m_filePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const auto parsed = PropertyList::parse(file.readAll());
    if (parsed && parsed->typeId() == QMetaType::QVariantMap)
        m_values = parsed->toMap();
    else
        qCWarning(lcPlatform) << "preferences file is unreadable, starting empty:" << m_filePath;
}

bool UserDefaults::writeLocked()
{
    // Set first, so each early return below leaves the change marked as unsaved.
    m_dirty = true;
    if (m_filePath.isEmpty())
        return false;
    const auto bytes = PropertyList::serialize(m_values, PropertyList::Format::Binary);
    if (!bytes)
        return false;
    // The folder may have gone since the path was worked out. The result is not needed, as
    // writeFile() then fails and logs the reason.
    AppFolders::ensureFolder(QFileInfo(m_filePath).absolutePath());
    if (!FileProtection::writeFile(m_filePath, *bytes))
        return false;
    m_dirty = false;
    return true;
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

bool UserDefaults::hasObjectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (isNumber(value))
        return value.toDouble() != 0.0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // Stricter than stringBoolValue(): "Y" is false here, and so is "1.5", because
        // toLongLong() reads whole numbers only and gives 0 for the rest.
        return text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || text.toLongLong() != 0;
    }
    return false;
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    // Fractions are cut off, so 2.7 gives 2, where QVariant's own toLongLong() would round to 3.
    // Integers skip the double, which cannot hold every value above 2^53.
    if (isNumber(value))
        return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
                   ? static_cast<qint64>(value.toDouble())
                   : value.toLongLong();
    // Read as a double so that "12.9" gives 12 and "1e3" gives 1000; a text that is no number
    // gives 0.
    if (value.typeId() == QMetaType::QString)
        return static_cast<qint64>(value.toString().trimmed().toDouble());
    return 0;
}


float UserDefaults::floatForKey(const QString &key) const
{
    return static_cast<float>(doubleForKey(key));
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (isNumber(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().toDouble();
    return 0.0;
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // Booleans are left out, as they would come back as the words "true" or "false".
    if (isNumber(value) && value.typeId() != QMetaType::Bool)
        return value.toString();
    return {};
}

QDateTime UserDefaults::dateForKey(const QString &key) const
{
    // No conversion is tried: a text that spells a date gives an invalid QDateTime. The getters
    // for data, arrays and dictionaries are as strict.
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
}

QByteArray UserDefaults::dataForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    QMutexLocker lock(&m_mutex);
    return m_values;
}

bool UserDefaults::setObject(const QVariant &value, const QString &key)
{
    // An invalid value means removal. removeObjectForKey() takes the mutex itself, so this comes
    // before the lock below.
    if (!value.isValid()) {
        removeObjectForKey(key);
        return true;
    }
    // Normalise through the property-list form so what is read back now is
    // what a later launch reads from the file.
    const auto bytes = PropertyList::serialize(QVariantList{value}, PropertyList::Format::Binary);
    const auto stored = bytes ? PropertyList::parse(*bytes) : std::nullopt;
    if (!stored) {
        qCWarning(lcPlatform) << "not a property-list value for key" << key << value.typeName();
        return false;
    }
    QMutexLocker lock(&m_mutex);
    // Takes the value back out of the one-element list it was wrapped in for the round trip.
    m_values.insert(key, stored->toList().constFirst());
    // The result is true even when this write fails, since the value is already in effect for this
    // process.
    writeLocked();
    return true;
}

void UserDefaults::setBool(bool value, const QString &key) { setObject(value, key); }
void UserDefaults::setInteger(qint64 value, const QString &key) { setObject(value, key); }
void UserDefaults::setFloat(float value, const QString &key) { setObject(static_cast<double>(value), key); }
void UserDefaults::setDouble(double value, const QString &key) { setObject(value, key); }

void UserDefaults::removeObjectForKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    // Removing a key that is not there leaves the file alone.
    if (m_values.remove(key) > 0)
        writeLocked();
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    return !m_dirty || writeLocked();
}

void UserDefaults::reloadFromDisk()
{
    // Changes that never reached the file are lost here, because loading clears the map and
    // m_dirty first.
    QMutexLocker lock(&m_mutex);
    loadLocked();
}

} // namespace platform
