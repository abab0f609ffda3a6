#pragma once

#include <QByteArray>
#include <QIODevice>

namespace platform::detail {

// The body of a request whose method is not idempotent (POST). Qt's
// connection pool sends a request again by itself when its connection
// closes before an answer comes, reading the body anew; the server may
// well have acted on the first send (a delete, a save), and a second send
// would act again. This body cannot be read a second time, so such a
// request fails instead, as a lost connection: what the HTTP rules ask of
// a client that cannot tell whether the server saw the request. Only a
// request none of whose body was read cannot have reached the server whole:
// its task sends it again (HttpTaskPrivate). A kept-alive connection the
// server ends for standing idle just as the request goes out mostly fails
// after Qt has written the body into it, so such a POST fails as well; a
// request that only reads (HttpRequest::readOnly) gets no such body and
// goes again as a GET does.
class SentOnceBody : public QIODevice
{
public:
    explicit SentOnceBody(QByteArray bytes);

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    // Nothing of a body that has bytes was read: the server never had the
    // request whole. (An empty body tells nothing: the head alone is the
    // whole request.)
    bool neverRead() const { return !m_bytes.isEmpty() && m_read == 0; }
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
