#pragma once

#include "Quillon/internal/CommonDataTesting.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

namespace quillon::test {

// An Info.plist body: <key>…</key><value> pairs inside the dict.
inline QByteArray infoPlist(const QByteArray &dictBody)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + dictBody
        + "</dict></plist>";
}

// Makes a temporary folder the main bundle for the scope and lets the next
// event read the application name and version from it.
class ScopedMainBundle
{
public:
    // No Info.plist at all when `info` is null.
    explicit ScopedMainBundle(const QByteArray &info)
    {
        // The standard store is fixed on first use by the bundle identifier;
        // make sure it is the app's before the bundle changes.
        platform::UserDefaults::standard();
        if (!info.isNull()) {
            QFile file(m_dir.filePath(QStringLiteral("Info.plist")));
            if (file.open(QIODevice::WriteOnly))
                file.write(info);
        }
        platform::Bundle::setMainBundlePath(m_dir.path());
        quillon::detail::resetCommonDataForTesting();
    }
    ~ScopedMainBundle()
    {
        platform::Bundle::setMainBundlePath(QString());
        quillon::detail::resetCommonDataForTesting();
    }
    ScopedMainBundle(const ScopedMainBundle &) = delete;
    ScopedMainBundle &operator=(const ScopedMainBundle &) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace quillon::test
