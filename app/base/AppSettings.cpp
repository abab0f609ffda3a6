/*
 * Answers setting lookups from one process-wide store behind a mutex: values set at run time come
 * first, then a map merged from two property lists. The files are read lazily, on the first lookup
 * that no override answers, and the map is kept until reload() drops both layers. The typed
 * getters go through value().
 */
#include "app/base/AppSettings.h"

#include "platform/codec/PropertyList.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Bundle.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMutex>

namespace {

Q_LOGGING_CATEGORY(lcAppSettings, "kova.app.settings")

struct Store
{
    QMutex mutex;
    bool loaded = false;
    QVariantMap fromFiles;
    QVariantMap overrides;
};

Store &store()
{
    static Store instance;
    return instance;
}

QVariantMap readPlistDictionary(const QString &path)
{
    // A missing file gives an empty map without a warning, as the override file is optional; an
    // unreadable or malformed one is logged.
    if (path.isEmpty() || !QFile::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcAppSettings) << "cannot read settings file" << path;
        return {};
    }
    const std::optional<QVariant> parsed = platform::PropertyList::parse(file.readAll());
    if (!parsed || parsed->typeId() != QMetaType::QVariantMap) {
        qCWarning(lcAppSettings) << "settings file is not a dictionary" << path;
        return {};
    }
    return parsed->toMap();
}

// Called with the lock held.
void loadLocked(Store &s)
{
    if (s.loaded)
        return;
    s.fromFiles = readPlistDictionary(platform::Bundle::main().pathForResource(
        QStringLiteral("AppSettings"), QStringLiteral("plist")));
    // Merged key by key after the package's file, so it replaces just the keys it names. The lock
    // is held and QMutex is not recursive, so nothing called here may go through value().
    const QVariantMap local = readPlistDictionary(AppSettings::overrideFilePath());
    for (auto it = local.constBegin(); it != local.constEnd(); ++it)
        s.fromFiles.insert(it.key(), it.value());
    // Set even when both files gave nothing, so a failed read is not retried before reload().
    s.loaded = true;
}

} // namespace

QVariant AppSettings::value(const QString &key)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    if (s.overrides.contains(key))
        return s.overrides.value(key);
    loadLocked(s);
    return s.fromFiles.value(key);
}

QString AppSettings::stringValue(const QString &key)
{
    return value(key).toString();
}

void AppSettings::setValue(const QVariant &value, const QString &key)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    if (value.isValid())
        s.overrides.insert(key, value);
    else
        s.overrides.remove(key);
}

void AppSettings::reload()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.overrides.clear();
    s.fromFiles.clear();
    s.loaded = false;
}

QString AppSettings::mobileApiHost()
{
    return stringValue(kMobileApiHost);
}

QString AppSettings::mobileApiBaseUrl()
{
    return QStringLiteral("https://") + mobileApiHost();
}

QString AppSettings::overrideFilePath()
{
    const QString library = platform::AppFolders::library();
    // An empty path, rather than one at the file system's root, makes the reader skip this layer.
    return library.isEmpty() ? QString() : library + QStringLiteral("/AppSettings.plist");
}
