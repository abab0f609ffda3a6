#include "app/services/device/WriteFile.h"

#include "platform/foundation/AppFolders.h"

#include <QDebug>
#include <QDir>
#include <QFile>

void WriteFile::writefile(const QString &text)
{
    Q_UNUSED(text)
}

QString WriteFile::path()
{
    return QDir(platform::AppFolders::documents()).filePath(QStringLiteral("testfile.text"));
}

void WriteFile::putfile()
{
    const QString file = path();
    platform::FileProtection::protect(file);
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(input.readAll());
    qDebug().noquote() << QStringLiteral("NSString：%1 End").arg(text);
}

bool WriteFile::resetfile()
{
    const QString file = path();
    // Protection first: on a file that is not there yet this fails, and the
    // write below creates it protected anyway.
    platform::FileProtection::protect(file);
    const bool written = platform::FileProtection::writeFile(file, QByteArray());
    qDebug().noquote() << (written ? QStringLiteral("success") : QStringLiteral("failed"));
    return written;
}
