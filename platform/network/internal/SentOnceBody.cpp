#include "platform/network/internal/SentOnceBody.h"

#include <cstring>

namespace platform::detail {

SentOnceBody::SentOnceBody(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    open(QIODevice::ReadOnly);
}

qint64 SentOnceBody::bytesAvailable() const
{
    return (m_bytes.size() - m_read) + QIODevice::bytesAvailable();
}

qint64 SentOnceBody::readData(char *data, qint64 maxSize)
{
    const qint64 count = std::min(maxSize, qint64(m_bytes.size()) - m_read);
    if (count <= 0)
        return -1;   // the end
    std::memcpy(data, m_bytes.constData() + m_read, size_t(count));
    m_read += count;
    return count;
}

qint64 SentOnceBody::writeData(const char *, qint64)
{
    return -1;
}

bool isIdempotentMethod(const QByteArray &method)
{
    static const QByteArrayList idempotent{"GET", "HEAD", "PUT", "DELETE", "OPTIONS", "TRACE"};
    return idempotent.contains(method.toUpper());
}

} // namespace platform::detail
