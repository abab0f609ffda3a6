#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace kova::test {

// One request as the local service saw it.
struct RecordedRequest {
    QString method;                         // "GET", "POST", ...
    QString path;                           // "/api/x" (no query)
    QList<QPair<QString, QString>> query;   // decoded, in order
    QMap<QString, QString> headers;         // names lower-cased
    QByteArray body;                        // raw bytes (chunked and multipart bodies unparsed)
    QString host;                           // the Host header as sent
    QString scheme;                         // "https" or "http"

    // First value of the query item `name`; empty when absent.
    QString queryValue(const QString &name) const;
    // Header value by case-insensitive name; empty when absent.
    QString header(const QString &name) const;
};

// What the local service answers to one request.
struct ScriptedAnswer {
    int status = 200;
    QByteArray body;
    QString contentType = QStringLiteral("application/json");
    QMap<QString, QString> headers;
    bool hold = false;   // not answered until LocalService::releaseHeld()

    static ScriptedAnswer json(const QVariant &value, int status = 200);   // compact JSON via platform::Json
    static ScriptedAnswer text(const QByteArray &body, int status = 200,
                               const QString &contentType = QStringLiteral("text/plain"));
    static ScriptedAnswer empty(int status = 200);
    static ScriptedAnswer redirect(const QString &location, int status = 302);
};

// A stand-in of the maker's web service on loopback for network tests. It
// serves HTTPS with a certificate from a throw-away CA made for this instance
// (or plain HTTP), records every request and answers from scripted queues.
// All methods are thread-safe; the server runs on its own threads and never
// needs the Qt event loop.
class LocalService {
public:
    enum class Scheme { Https, Http };

    // Starts at once on 127.0.0.1, a free port, in a background thread.
    explicit LocalService(Scheme scheme = Scheme::Https);
    // Releases held answers, stops the server and joins its thread.
    ~LocalService();
    // The same, ahead of the destructor: a fixture whose answers call into
    // its own members stops its services before those members are gone, so
    // that no request still in flight reaches them. Later calls do nothing.
    void stop();

    LocalService(const LocalService &) = delete;
    LocalService &operator=(const LocalService &) = delete;

    quint16 port() const;
    QString baseUrl() const;                              // "https://127.0.0.1:<port>"
    // The same server under another host name, e.g. "https://localhost:<port>".
    QString baseUrlForHost(const QString &host) const;
    // The throw-away CA that signed the server certificate (empty for Http).
    QByteArray caCertificatePem() const;

    // Answers: per "METHOD path" a queue; each request takes the next answer,
    // the last one repeats. The path is matched as recorded: percent-decoded,
    // without the query. Bodies go out as scripted, never compressed.
    void enqueue(const QString &method, const QString &path, const ScriptedAnswer &answer);
    // Fallback for requests with no queued answer (default: 404 with
    // {"success":false}). Called on a server thread.
    void setHandler(std::function<ScriptedAnswer(const RecordedRequest &)> handler);
    // Answers every held request now.
    void releaseHeld();

    // Faults a test places at chosen requests, decided as each arrives
    // (before it shows in requests(), before any answer is looked up):
    // - DropBeforeHandling: the connection is closed without an answer and
    //   no endpoint sees the request;
    // - DropAfterHandling: the endpoint runs (and stores what it stores),
    //   then the connection is closed without its answer;
    // - ServerError: 500 without running the endpoint;
    // - Unauthorized: 401 without running the endpoint.
    // A client may send a request again by itself after a drop; that is a
    // new request to the chooser. Called on a server thread.
    enum class Fault { None, DropBeforeHandling, DropAfterHandling, ServerError, Unauthorized };
    void setFaults(std::function<Fault(const RecordedRequest &)> chooser);

    QList<RecordedRequest> requests() const;   // in arrival order (a copy)
    int requestCount() const;
    void clearRequests();
    // Blocks (with a bounded wait, processing no Qt events) until `count`
    // requests have arrived; false on timeout. A QNetworkAccessManager starts
    // its requests from its thread's event loop: to wait for those on that
    // thread, spin the loop instead (QTest::qWaitFor on requestCount()).
    bool waitForRequests(int count, int timeoutMs = 5000) const;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace kova::test
