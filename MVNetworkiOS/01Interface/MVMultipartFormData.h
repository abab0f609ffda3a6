#pragma once

#include <QByteArray>
#include <QString>

namespace mvnetwork {

// One part of a multipart/form-data upload.
class MVMultipartFormData
{
public:
    virtual ~MVMultipartFormData() = default;

    // 0: file part (data, field name, file name, MIME type); 1: plain form
    // field (data as the value, field name); any other value: skipped.
    virtual quint64 type() const = 0;
    virtual QByteArray fileData() const = 0;
    virtual QString name() const = 0;
    virtual QString fileName() const = 0;
    virtual QString mimeType() const = 0;
};

} // namespace mvnetwork
