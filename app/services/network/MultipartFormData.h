#pragma once

#include "MVNetworkiOS/01Interface/MVMultipartFormData.h"

#include <QUrl>

#include <memory>

// One file part of an upload (NetworkHelperBase::sendUploadRequestByPath).
class MultipartFormData : public mvnetwork::MVMultipartFormData
{
public:
    // The file's contents (no data when it cannot be read), its last path
    // component as file name and the MIME type of its extension.
    static std::shared_ptr<MultipartFormData> initWithFileURL(const QUrl &fileUrl, const QString &name);
    static std::shared_ptr<MultipartFormData> initWithData(const QByteArray &data, const QString &name,
                                                           const QString &fileName, const QString &mimeType);

    // The platform's preferred MIME type for a file-name extension, or
    // "application/octet-stream" when it knows none.
    static QString mimeTypeForExtension(const QString &extension);

    MultipartFormData(QByteArray data, QString name, QString fileName, QString mimeType);

    // Always 0: a file part.
    quint64 type() const override { return 0; }
    QByteArray fileData() const override { return m_fileData; }
    QString name() const override { return m_name; }
    QString fileName() const override { return m_fileName; }
    QString mimeType() const override { return m_mimeType; }

private:
    QByteArray m_fileData;
    QString m_name;
    QString m_fileName;
    QString m_mimeType;
};
