/*
 * Holds the bytes and descriptive fields of one upload part, made either from a local file read
 * whole into memory or from data the caller already has.
 */
#include "app/services/network/MultipartFormData.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

MultipartFormData::MultipartFormData(QByteArray data, QString name, QString fileName, QString mimeType)
    : m_fileData(std::move(data)), m_name(std::move(name)), m_fileName(std::move(fileName)),
      m_mimeType(std::move(mimeType))
{
}

std::shared_ptr<MultipartFormData> MultipartFormData::initWithFileURL(const QUrl &fileUrl, const QString &name)
{
    // A URL that is not a local file gives an empty path, so the data stays empty while the file
    // name and type below still come from the URL.
    const QString path = fileUrl.toLocalFile();
    QByteArray data;
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
        data = file.readAll();
    const QFileInfo info(fileUrl.path());
    return std::make_shared<MultipartFormData>(data, name, info.fileName(),
                                               mimeTypeForExtension(info.suffix()));
}

std::shared_ptr<MultipartFormData> MultipartFormData::initWithData(const QByteArray &data, const QString &name,
                                                                   const QString &fileName,
                                                                   const QString &mimeType)
{
    return std::make_shared<MultipartFormData>(data, name, fileName, mimeType);
}

QString MultipartFormData::mimeTypeForExtension(const QString &extension)
{
    static const QString fallback = QStringLiteral("application/octet-stream");
    if (extension.isEmpty())
        return fallback;
    // The lookup wants a file name, so the extension is put behind a made-up one: "png" is looked
    // up as "file.png", and the first match wins.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("file.") + extension);
    return types.isEmpty() ? fallback : types.first().name();
}
