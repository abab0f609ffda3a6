/*
 * Assembles the bytes of a form upload and the content type that goes with them. Parts are kept as
 * separate header and data bytes, and body() joins them only when asked. Both body() and
 * contentType() read the current boundary, which append() may replace, so take them after the last
 * part has been added.
 */
#include "platform/network/MultipartFormBuilder.h"

#include <QRandomGenerator>

namespace platform {

namespace {

QByteArray randomBoundary()
{
    // Unpredictable, so file content chosen by someone else cannot end a part.
    const quint64 a = QRandomGenerator::system()->generate64();
    const quint64 b = QRandomGenerator::system()->generate64();
    // Padding keeps the length fixed at 9 + 32 = 41 characters, within the 70 that multipart
    // allows; 0xAB becomes 00000000000000AB.
    return "Boundary+" + QByteArray::number(a, 16).rightJustified(16, '0').toUpper()
        + QByteArray::number(b, 16).rightJustified(16, '0').toUpper();
}

QByteArray quoted(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + bytes + '"';
}

QByteArray headerSafe(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // CR and LF are dropped here, not escaped: a MIME type is written without quotes.
    bytes.replace('\r', "").replace('\n', "");
    return bytes;
}

} // namespace

MultipartFormBuilder::MultipartFormBuilder()
    : m_boundary(randomBoundary())
{
}

void MultipartFormBuilder::appendPart(const QByteArray &data, const QString &name,
                                      const QString &fileName, const QString &mimeType)
{
    const QString type = mimeType.isEmpty() ? QStringLiteral("application/octet-stream") : mimeType;
    append({"Content-Disposition: form-data; name=" + quoted(name) + "; filename=" + quoted(fileName)
                + "\r\nContent-Type: " + headerSafe(type) + "\r\n",
            data});
}

void MultipartFormBuilder::appendFormField(const QByteArray &value, const QString &name)
{
    append({"Content-Disposition: form-data; name=" + quoted(name) + "\r\n", value});
}

void MultipartFormBuilder::append(Part part)
{
    // Stored before the check, so the new part's data is searched too.
    m_parts.append(std::move(part));
    // Practically never, but a boundary inside any part's data would cut it.
    const auto clashes = [this] {
        for (const Part &p : m_parts) {
            if (p.data.contains(m_boundary))
                return true;
        }
        return false;
    };
    // Each new boundary is tested against all parts again, since it could occur in an earlier one.
    while (clashes())
        m_boundary = randomBoundary();
}

QString MultipartFormBuilder::contentType() const
{
    return QStringLiteral("multipart/form-data; boundary=") + QString::fromLatin1(m_boundary);
}

QByteArray MultipartFormBuilder::body() const
{
    QByteArray body;
    for (const Part &part : m_parts)
        body += "--" + m_boundary + "\r\n" + part.headers + "\r\n" + part.data + "\r\n";
    // With no parts, the body is this closing line alone.
    body += "--" + m_boundary + "--\r\n";
    return body;
}

} // namespace platform
