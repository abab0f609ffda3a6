#pragma once

#include <QByteArray>
#include <QIODevice>

namespace platform::detail {

// The body of a request whose method is not idempotent (POST). Qt's
// connection pool sends a request again by itself when its connection
// closes before an answer comes, reading the body anew; the server may
// well have acted on the first send (a delete, a save), and a second send
// would act again. This body cannot be read a second time, so such a
// request fails instead, as a lost connection, and its caller decides:
// what the HTTP rules ask of a client that cannot tell whether the server
// saw the request.
class SentOnceBody : public QIODevice
{
public:
    explicit SentOnceBody(QByteArray bytes);

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

// Whether a request with `method` may be sent twice without a second effect.
bool isIdempotentMethod(const QByteArray &method);

} // namespace platform::detail
