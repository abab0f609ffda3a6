#include "tests/service/LocalService.h"

#include "platform/codec/Json.h"
#include "tests/service/CertificateFactory.h"
#include "tests/service/GrowingThreadPool.h"

#include <httplib.h>

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QHash>
#include <QUrl>
#include <QtDebug>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>
#include <thread>

namespace kova::test {
namespace {

// Enough workers that held answers and idle kept-alive connections (a client
// opens up to six per host name, and tests use two names) never starve a new
// request. They are started as connections come, not all at once.
constexpr size_t kWorkerThreads = 32;
// A held answer goes out after this long even when no one releases it, so a
// forgotten release costs a slow test, never a hung one.
constexpr auto kHoldLimit = std::chrono::seconds(30);
constexpr time_t kKeepAliveSeconds = 5;
constexpr size_t kKeepAliveRequests = 1000;

// httplib splits multipart/form-data bodies into parts and keeps no raw bytes.
// Requests carrying one get this prefix on their Content-Type before routing,
// so the body arrives whole; the recording takes it off again.
const std::string kRawBodyMark = "kova-raw-body;";

// Headers httplib adds to each request for its own use; no client sent them.
bool isServerAddedHeader(const std::string &name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// Query items are decoded as a web server decodes a form: '+' is a space.
QString decodeQueryPart(QByteArray part)
{
    part.replace('+', ' ');
    return QUrl::fromPercentEncoding(part);
}

RecordedRequest record(const httplib::Request &request, const QString &scheme)
{
    RecordedRequest recorded;
    recorded.method = QString::fromStdString(request.method);
    recorded.scheme = scheme;

    const QByteArray target = QByteArray::fromStdString(request.target);
    const qsizetype questionMark = target.indexOf('?');
    recorded.path = QUrl::fromPercentEncoding(target.left(questionMark < 0 ? target.size() : questionMark));
    if (questionMark >= 0) {
        for (const QByteArray &item : target.mid(questionMark + 1).split('&')) {
            if (item.isEmpty())
                continue;
            const qsizetype equals = item.indexOf('=');
            recorded.query.append({decodeQueryPart(equals < 0 ? item : item.left(equals)),
                                   decodeQueryPart(equals < 0 ? QByteArray() : item.mid(equals + 1))});
        }
    }

    for (const auto &[name, value] : request.headers) {
        if (isServerAddedHeader(name))
            continue;
        const QString key = QString::fromStdString(name).toLower();
        QString text = QString::fromStdString(value);
        if (key == QLatin1String("content-type") && value.rfind(kRawBodyMark, 0) == 0)
            text = QString::fromStdString(value.substr(kRawBodyMark.size()));
        const auto existing = recorded.headers.constFind(key);
        recorded.headers.insert(key, existing == recorded.headers.cend() ? text : *existing + QStringLiteral(", ") + text);
    }
    recorded.host = recorded.headers.value(QStringLiteral("host"));
    recorded.body = QByteArray::fromStdString(request.body);
    return recorded;
}

void fillResponse(const ScriptedAnswer &answer, httplib::Response &response)
{
    response.status = answer.status;
    bool hasContentType = false;
    for (auto it = answer.headers.cbegin(); it != answer.headers.cend(); ++it) {
        hasContentType = hasContentType || it.key().compare(QLatin1String("content-type"), Qt::CaseInsensitive) == 0;
        response.set_header(it.key().toStdString(), it.value().toStdString());
    }
    if (!hasContentType && !answer.contentType.isEmpty())
        response.set_header("Content-Type", answer.contentType.toStdString());
    response.body = answer.body.toStdString();
}

ScriptedAnswer notFound()
{
    return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 404);
}

// Half-closes, for reading, every accepted connection of the server on
// `port`. httplib lets a worker wait out the whole keep-alive time on an idle
// connection even after stop(); reading end-of-stream ends that wait at once,
// while answers still being written go out whole. The socket stays open for
// httplib to close.
void endIdleConnections(quint16 port)
{
    DIR *folder = opendir("/proc/self/fd");
    if (!folder)
        return;
    const int folderFd = dirfd(folder);
    while (const dirent *entry = readdir(folder)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == folderFd)
            continue;
        sockaddr_in local {};
        socklen_t length = sizeof local;
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr *>(&local), &length) != 0
            || local.sin_family != AF_INET || ntohs(local.sin_port) != port
            || local.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
            continue;
        shutdown(static_cast<int>(fd), SHUT_RD);
    }
    closedir(folder);
}

// Closes, both ways, the accepted connection of the server on `port` whose
// peer is `peerPort`: the client sees the connection end with no answer.
void dropConnection(quint16 port, quint16 peerPort)
{
    DIR *folder = opendir("/proc/self/fd");
    if (!folder)
        return;
    const int folderFd = dirfd(folder);
    while (const dirent *entry = readdir(folder)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == folderFd)
            continue;
        sockaddr_in local {};
        sockaddr_in peer {};
        socklen_t length = sizeof local;
        socklen_t peerLength = sizeof peer;
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr *>(&local), &length) != 0
            || local.sin_family != AF_INET || ntohs(local.sin_port) != port
            || getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0
            || ntohs(peer.sin_port) != peerPort)
            continue;
        shutdown(static_cast<int>(fd), SHUT_RDWR);
    }
    closedir(folder);
}

// The server's task queue: one task per accepted connection.
class ServerWorkers : public httplib::TaskQueue
{
public:
    void enqueue(std::function<void()> task) override { m_pool.enqueue(std::move(task)); }
    void shutdown() override { m_pool.shutdown(); }

private:
    GrowingThreadPool m_pool{kWorkerThreads};
};

struct BioFree { void operator()(BIO *p) const { BIO_free(p); } };

std::unique_ptr<httplib::Server> makeTlsServer(const LoopbackCertificates &certificates)
{
    std::unique_ptr<BIO, BioFree> certificateBio(
        BIO_new_mem_buf(certificates.serverCertificatePem.constData(),
                        static_cast<int>(certificates.serverCertificatePem.size())));
    std::unique_ptr<BIO, BioFree> keyBio(
        BIO_new_mem_buf(certificates.serverPrivateKeyPem.constData(),
                        static_cast<int>(certificates.serverPrivateKeyPem.size())));
    if (!certificateBio || !keyBio)
        return {};
    X509 *certificate = PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr);
    EVP_PKEY *key = PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr);
    std::unique_ptr<httplib::Server> server;
    if (certificate && key)
        server = std::make_unique<httplib::SSLServer>(certificate, key);   // takes its own references
    X509_free(certificate);
    EVP_PKEY_free(key);
    return server;
}

} // namespace

QString RecordedRequest::queryValue(const QString &name) const
{
    for (const auto &item : query) {
        if (item.first == name)
            return item.second;
    }
    return {};
}

QString RecordedRequest::header(const QString &name) const
{
    return headers.value(name.toLower());
}

ScriptedAnswer ScriptedAnswer::json(const QVariant &value, int status)
{
    const std::optional<QByteArray> body = platform::Json::serialize(value, platform::Json::Writing::Compact);
    if (!body) {
        // A broken script must not look like a valid answer to the code under test.
        qWarning("ScriptedAnswer::json: the value cannot be written as JSON; answering 500");
        return text("unserializable scripted answer", 500);
    }
    ScriptedAnswer answer;
    answer.status = status;
    answer.body = *body;
    return answer;
}

ScriptedAnswer ScriptedAnswer::text(const QByteArray &body, int status, const QString &contentType)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.body = body;
    answer.contentType = contentType;
    return answer;
}

ScriptedAnswer ScriptedAnswer::empty(int status)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.contentType.clear();
    return answer;
}

ScriptedAnswer ScriptedAnswer::redirect(const QString &location, int status)
{
    ScriptedAnswer answer = empty(status);
    answer.headers.insert(QStringLiteral("Location"), location);
    return answer;
}

struct LocalService::State {
    Scheme scheme = Scheme::Https;
    QByteArray caPem;
    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    quint16 port = 0;

    mutable std::mutex mutex;
    mutable std::condition_variable arrived;   // a request was recorded
    std::condition_variable released;          // releaseHeld() or shutdown
    QList<RecordedRequest> requests;
    QHash<QString, QList<ScriptedAnswer>> queues;
    std::function<ScriptedAnswer(const RecordedRequest &)> handler;
    std::function<Fault(const RecordedRequest &)> faults;
    quint64 releaseGeneration = 0;
    bool stopping = false;

    QString schemeName() const { return scheme == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http"); }
    void serve(const httplib::Request &request, httplib::Response &response);
    void holdUntilReleased();
};

void LocalService::State::serve(const httplib::Request &request, httplib::Response &response)
{
    RecordedRequest recorded = record(request, schemeName());
    // httplib would compress the answer for a client that accepts it; scripted
    // answers go out byte for byte (a test wanting an encoded body scripts it
    // with its Content-Encoding header). The request is httplib's own
    // non-const object, handed on as const.
    const_cast<httplib::Request &>(request).headers.erase("Accept-Encoding");
    std::optional<ScriptedAnswer> answer;
    std::function<ScriptedAnswer(const RecordedRequest &)> fallback;
    std::function<Fault(const RecordedRequest &)> chooser;
    {
        std::lock_guard lock(mutex);
        chooser = faults;
    }
    const Fault fault = chooser ? chooser(recorded) : Fault::None;
    const auto drop = [&] {
        dropConnection(port, static_cast<quint16>(request.remote_port));
        response.status = 500;
    };
    {
        std::lock_guard lock(mutex);
        requests.append(recorded);
        auto queue = queues.find(recorded.method + QLatin1Char(' ') + recorded.path);
        if (queue != queues.end() && !queue->isEmpty())
            answer = queue->size() > 1 ? queue->takeFirst() : queue->first();
        else
            fallback = handler;
    }
    arrived.notify_all();

    switch (fault) {
    case Fault::DropBeforeHandling:
        drop();
        return;
    case Fault::ServerError:
        fillResponse(ScriptedAnswer::text("Internal Server Error", 500), response);
        return;
    case Fault::Unauthorized:
        fillResponse(ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 401), response);
        return;
    default:
        break;
    }

    // The fallback runs unlocked: it may well ask this service about requests.
    if (!answer)
        answer = fallback ? fallback(recorded) : notFound();
    if (fault == Fault::DropAfterHandling) {
        drop();
        return;
    }
    if (answer->hold)
        holdUntilReleased();
    fillResponse(*answer, response);
}

void LocalService::State::holdUntilReleased()
{
    std::unique_lock lock(mutex);
    const quint64 generation = releaseGeneration;
    released.wait_for(lock, kHoldLimit, [&] { return stopping || releaseGeneration != generation; });
}

namespace {

// Binds `server` to a loopback port no earlier stand-in of this process had.
// A client may still hold a connection or a TLS session for a port a
// finished stand-in used; a new stand-in there, with a certificate of
// another CA, would then fail that client's verification now and then. The
// ports the kernel offers again are held open until a fresh one comes.
int bindToUnusedPort(httplib::Server &server)
{
    static std::mutex mutex;
    static std::set<int> used;
    std::lock_guard lock(mutex);
    std::vector<int> held;
    int port = -1;
    for (int attempt = 0; attempt < 64 && port < 0; ++attempt) {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        if (probe < 0)
            break;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            ::close(probe);
            break;
        }
        const int offered = ntohs(address.sin_port);
        if (used.count(offered)) {
            held.push_back(probe);
            continue;
        }
        ::close(probe);
        if (server.bind_to_port("127.0.0.1", offered))
            port = offered;
    }
    for (const int socket : held)
        ::close(socket);
    if (port < 0)
        port = server.bind_to_any_port("127.0.0.1");
    if (port > 0)
        used.insert(port);
    return port;
}

} // namespace

LocalService::LocalService(Scheme scheme)
    : d(std::make_unique<State>())
{
    d->scheme = scheme;
    if (scheme == Scheme::Https) {
        const std::optional<LoopbackCertificates> certificates = CertificateFactory::makeLoopbackCertificates();
        if (certificates) {
            d->caPem = certificates->caCertificatePem;
            d->server = makeTlsServer(*certificates);
        }
    } else {
        d->server = std::make_unique<httplib::Server>();
    }
    if (!d->server || !d->server->is_valid()) {
        qCritical("LocalService: could not set up the %s server", qPrintable(d->schemeName()));
        d->server.reset();
        return;
    }

    httplib::Server &server = *d->server;
    server.new_task_queue = [] { return new ServerWorkers; };
    // Small answers go out at once instead of waiting on delayed ACKs.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(kKeepAliveRequests);
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    server.set_pre_routing_handler([](const httplib::Request &request, httplib::Response &) {
        // The request object is httplib's own non-const one, handed on as const.
        auto &headers = const_cast<httplib::Request &>(request).headers;
        auto [it, end] = headers.equal_range("Content-Type");
        for (; it != end; ++it) {
            if (it->second.rfind("multipart/form-data", 0) == 0)
                it->second.insert(0, kRawBodyMark);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    const std::string anyPath = "[\\s\\S]*";
    auto serve = [state = d.get()](const httplib::Request &request, httplib::Response &response) {
        state->serve(request, response);
    };
    server.Get(anyPath, serve);   // HEAD too
    server.Post(anyPath, serve);
    server.Put(anyPath, serve);
    server.Patch(anyPath, serve);
    server.Delete(anyPath, serve);
    server.Options(anyPath, serve);

    const int port = bindToUnusedPort(server);
    if (port <= 0) {
        qCritical("LocalService: could not bind to a loopback port");
        d->server.reset();
        return;
    }
    d->port = static_cast<quint16>(port);
    d->listener = std::thread([&server] { server.listen_after_bind(); });

    // stop() does nothing until the server runs, so the destructor could
    // otherwise miss it and wait forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalService::~LocalService()
{
    stop();
}

void LocalService::stop()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->released.notify_all();
    if (!d->server || !d->listener.joinable())
        return;
    d->server->stop();
    endIdleConnections(d->port);
    d->listener.join();
}

quint16 LocalService::port() const
{
    return d->port;
}

QString LocalService::baseUrl() const
{
    return baseUrlForHost(QStringLiteral("127.0.0.1"));
}

QString LocalService::baseUrlForHost(const QString &host) const
{
    return QStringLiteral("%1://%2:%3").arg(d->schemeName(), host).arg(d->port);
}

QByteArray LocalService::caCertificatePem() const
{
    return d->caPem;
}

void LocalService::enqueue(const QString &method, const QString &path, const ScriptedAnswer &answer)
{
    std::lock_guard lock(d->mutex);
    d->queues[method.toUpper() + QLatin1Char(' ') + path].append(answer);
}

void LocalService::setHandler(std::function<ScriptedAnswer(const RecordedRequest &)> handler)
{
    std::lock_guard lock(d->mutex);
    d->handler = std::move(handler);
}

void LocalService::setFaults(std::function<Fault(const RecordedRequest &)> chooser)
{
    std::lock_guard lock(d->mutex);
    d->faults = std::move(chooser);
}

void LocalService::releaseHeld()
{
    {
        std::lock_guard lock(d->mutex);
        ++d->releaseGeneration;
    }
    d->released.notify_all();
}

QList<RecordedRequest> LocalService::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

int LocalService::requestCount() const
{
    std::lock_guard lock(d->mutex);
    return static_cast<int>(d->requests.size());
}

void LocalService::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->requests.clear();
}

bool LocalService::waitForRequests(int count, int timeoutMs) const
{
    std::unique_lock lock(d->mutex);
    return d->arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return d->requests.size() >= count; });
}

} // namespace kova::test
