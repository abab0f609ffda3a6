/*
 * Finds the app package on disk and answers resource paths and Info.plist values from it. One main
 * bundle is made on first use and shared through main(). Each bundle fills two caches on demand,
 * the parsed Info.plist and an index of file names, both guarded by its own mutex; neither is
 * refreshed later.
 */
#include "platform/foundation/Bundle.h"

#include "platform/codec/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace platform {

namespace {

QString locateAppPackage()
{
    // bin/../resources in the build tree, a few levels up for test programs
    // that live deeper; bin/../share/kova/resources after `cmake --install`.
    static const QString kPlaces[] = {QStringLiteral("resources"), QStringLiteral("share/kova/resources")};
    // Tries the program's folder and up to three parents. For build/bin/kova the first round looks
    // in build/bin, the second finds build/resources. Info.plist must be there, so a folder that
    // merely has the right name is passed over.
    QDir dir(QCoreApplication::applicationDirPath());
    for (int level = 0; level < 4; ++level) {
        for (const QString &place : kPlaces) {
            const QString candidate = dir.filePath(place);
            if (QFileInfo::exists(candidate + QStringLiteral("/Info.plist")))
                return QFileInfo(candidate).absoluteFilePath();
        }
        if (!dir.cdUp())
            break;
    }
    return {};
}

QMutex g_mainMutex;
std::unique_ptr<Bundle> g_main;

} // namespace

Bundle::Bundle(const QString &path)
    : m_path(path)
{
}

Bundle &Bundle::main()
{
    QMutexLocker lock(&g_mainMutex);
    if (!g_main)
        g_main = std::make_unique<Bundle>(locateAppPackage());
    return *g_main;
}

// Destroys the former main bundle, so a reference taken from main() earlier must not be used after
// this call.
void Bundle::setMainBundlePath(const QString &path)
{
    QMutexLocker lock(&g_mainMutex);
    g_main = std::make_unique<Bundle>(path.isEmpty() ? locateAppPackage() : path);
}

QString Bundle::pathForResource(const QString &name, const QString &type,
                                const QString &subdirectory) const
{
    // With an empty bundle path the joined path below would start at the file system's root.
    if (m_path.isEmpty() || name.isEmpty())
        return {};
    const QString fileName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    QString relative = subdirectory.isEmpty() ? fileName : subdirectory + QLatin1Char('/') + fileName;
    // The slash at the end of the compared prefix matters: without it, "../resources-old/x" would
    // pass as lying inside "resources".
    const QString direct = m_path + QLatin1Char('/') + relative;
    // Never leave the bundle through ".." in a name.
    if (QDir::cleanPath(direct).startsWith(m_path + QLatin1Char('/')) && QFileInfo(direct).isFile())
        return direct;
    if (fileName.contains(QLatin1Char('/')))
        return {};
    // The search ignores the subdirectory: a file missing there is still found by its bare name
    // elsewhere in the bundle.
    return findByFileName(fileName);
}

QString Bundle::findByFileName(const QString &fileName) const
{
    QMutexLocker lock(&m_mutex);
    if (!m_indexed) {
        // The index is built once, on the first lookup that needs it. Of two files a/x.png and
        // b/x.png the first in sorted order, a/x.png, is kept.
        m_indexed = true;
        QStringList files;
        QDirIterator it(m_path, QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext())
            files << it.next();
        files.sort(); // the same answer on every machine when names repeat
        for (const QString &file : std::as_const(files)) {
            const QString base = QFileInfo(file).fileName();
            if (!m_byFileName.contains(base))
                m_byFileName.insert(base, file);
        }
    }
    return m_byFileName.value(fileName);
}

QVariantMap Bundle::infoDictionary() const
{
    QMutexLocker lock(&m_mutex);
    if (!m_infoLoaded) {
        // Set before reading, so a missing or unreadable Info.plist is remembered as empty and not
        // tried again.
        m_infoLoaded = true;
        QFile file(m_path + QStringLiteral("/Info.plist"));
        if (!m_path.isEmpty() && file.open(QIODevice::ReadOnly)) {
            const auto parsed = PropertyList::parse(file.readAll());
            if (parsed && parsed->typeId() == QMetaType::QVariantMap)
                m_info = parsed->toMap();
        }
    }
    return m_info;
}

QVariant Bundle::objectForInfoDictionaryKey(const QString &key) const
{
    return infoDictionary().value(key);
}

QString Bundle::infoString(const QString &key) const
{
    const QVariant value = objectForInfoDictionaryKey(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QString Bundle::name() const { return infoString(QStringLiteral("CFBundleName")); }
QString Bundle::shortVersion() const { return infoString(QStringLiteral("CFBundleShortVersionString")); }
QString Bundle::version() const { return infoString(QStringLiteral("CFBundleVersion")); }
QString Bundle::identifier() const { return infoString(QStringLiteral("CFBundleIdentifier")); }

} // namespace platform
