#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

// Builds a multipart/form-data body. The body is made from the parts kept in
// the builder, so body() can be called again for a retry and gives the same
// bytes. Names, file names and MIME types are written into the part headers
// with quotes, CR and LF escaped as %22, %0D and %0A (what browsers do), so a
// part header can never be split.
class MultipartFormBuilder
{
public:
    // A random boundary that does not occur in any part's data.
    MultipartFormBuilder();

    // A file part: Content-Disposition with name and filename, Content-Type.
    void appendPart(const QByteArray &data, const QString &name, const QString &fileName,
                    const QString &mimeType);
    // A plain form field: Content-Disposition with name only.
    void appendFormField(const QByteArray &value, const QString &name);

    qsizetype partCount() const { return m_parts.size(); }
    QByteArray boundary() const { return m_boundary; }
    // "multipart/form-data; boundary=..."
    QString contentType() const;
    QByteArray body() const;

private:
    struct Part
    {
        QByteArray headers;
        QByteArray data;
    };

    void append(Part part);

    QByteArray m_boundary;
    QList<Part> m_parts;
};

} // namespace platform
