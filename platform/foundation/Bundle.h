#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariantMap>

namespace platform {

// A folder of resources with an Info.plist describing it. The main bundle is
// the app package: the folder `resources` beside (or above) the program's
// folder, so build/bin/kova finds build/resources.
class Bundle
{
public:
    explicit Bundle(const QString &path);

    static Bundle &main();
    // Points the main bundle at another folder (tests); empty restores the default.
    static void setMainBundlePath(const QString &path);

    QString bundlePath() const { return m_path; }

    // The resource "name.type" (or "name" when type is empty), looked for at
    // its relative path first and then by file name anywhere in the bundle, as
    // the phone's flat resource lookup does. Empty when there is none.
    QString pathForResource(const QString &name, const QString &type,
                            const QString &subdirectory = {}) const;

    // Info.plist of the bundle; empty when it is missing or unreadable.
    QVariantMap infoDictionary() const;
    QVariant objectForInfoDictionaryKey(const QString &key) const;

    // CFBundleName, CFBundleShortVersionString, CFBundleVersion and
    // CFBundleIdentifier as text; empty when missing or not text.
    QString name() const;
    QString shortVersion() const;
    QString version() const;
    QString identifier() const;

private:
    QString infoString(const QString &key) const;
    QString findByFileName(const QString &fileName) const;

    QString m_path;
    mutable QMutex m_mutex;
    mutable bool m_infoLoaded = false;
    mutable QVariantMap m_info;
    mutable bool m_indexed = false;
    mutable QHash<QString, QString> m_byFileName;
};

} // namespace platform
