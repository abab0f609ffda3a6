#include "platform/app/SingleInstance.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Logging.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate");
const QByteArray kStartupIdField = QByteArrayLiteral("startup-id=");
const QByteArray kXdgTokenField = QByteArrayLiteral("xdg-token=");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
// No request of this protocol is longer; a peer sending more is dropped.
constexpr qint64 kLongestRequest = 64 + 2 * LaunchActivation::kLongestValue;

QByteArray activateRequest(const LaunchActivation &activation)
{
    QByteArray request = kActivate;
    if (LaunchActivation::isWellFormed(activation.startupId))
        request += ' ' + kStartupIdField + activation.startupId;
    if (LaunchActivation::isWellFormed(activation.xdgActivationToken))
        request += ' ' + kXdgTokenField + activation.xdgActivationToken;
    return request + '\n';
}

// The activation a request carries; nullopt for anything but an activate
// request of this protocol.
std::optional<LaunchActivation> readActivateRequest(const QByteArray &request)
{
    if (!request.endsWith('\n'))
        return std::nullopt;
    const QList<QByteArray> words = request.chopped(1).split(' ');
    if (words.first() != kActivate)
        return std::nullopt;
    LaunchActivation activation;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QByteArray &word = words.at(i);
        QByteArray *field = nullptr;
        QByteArray value;
        if (word.startsWith(kStartupIdField)) {
            field = &activation.startupId;
            value = word.mid(kStartupIdField.size());
        } else if (word.startsWith(kXdgTokenField)) {
            field = &activation.xdgActivationToken;
            value = word.mid(kXdgTokenField.size());
        }
        if (!field || !field->isEmpty() || !LaunchActivation::isWellFormed(value))
            return std::nullopt;
        *field = value;
    }
    return activation;
}
// Between two tries for a folder whose holder does not listen (yet, or any
// more).
constexpr auto kRetryAfter = std::chrono::milliseconds(50);

QString lockPathFor(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/instance.lock");
}

} // namespace

SingleInstance::SingleInstance(QString dataFolder, QObject *parent)
    : QObject(parent)
    , m_dataFolder(std::move(dataFolder))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close(); // removes the socket file before the lock goes
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString SingleInstance::serverNameFor(const QString &dataFolder)
{
    // The runtime folder is the user's own (0700); a socket path must stay
    // short, so the data folder goes in as a digest.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    const QByteArray digest = QCryptographicHash::hash((canonical.isEmpty() ? dataFolder : canonical).toUtf8(),
                                                       QCryptographicHash::Sha256).toHex().left(16);
    return folder + QStringLiteral("/kova-") + QString::fromLatin1(digest) + QStringLiteral(".socket");
}

SingleInstance::Outcome SingleInstance::claim(std::chrono::milliseconds answerWait, const LaunchActivation &activation)
{
    if (m_lockFd >= 0)
        return Outcome::First;
    if (!AppFolders::ensureFolder(m_dataFolder)) {
        qCWarning(lcPlatform).noquote() << "SingleInstance: cannot make" << m_dataFolder << "- running unguarded";
        return Outcome::First;
    }
    const QDeadlineTimer deadline(answerWait);
    for (;;) {
        switch (takeLock()) {
        case Lock::Taken:
            listen();
            return Outcome::First;
        case Lock::Unavailable:
            return Outcome::First;
        case Lock::Held:
            break;
        }
        switch (askHolder(deadline, activation)) {
        case Answer::Ok:
            return Outcome::HandedOver;
        case Answer::TimedOut:
            return Outcome::NotAnswered;
        case Answer::NoOneListening:
            // Still launching, or on its way out (it stops listening when
            // its event loop ends and lets go of the folder when it exits):
            // try for the folder again.
            if (deadline.hasExpired())
                return Outcome::NotAnswered;
            QThread::msleep(kRetryAfter.count());
            break;
        }
    }
}

void SingleInstance::stopListening()
{
    if (m_server)
        m_server->close();
}

SingleInstance::Lock SingleInstance::takeLock()
{
    const QByteArray path = QFile::encodeName(lockPathFor(m_dataFolder));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        qCWarning(lcPlatform).noquote() << "SingleInstance: cannot open" << lockPathFor(m_dataFolder)
                                        << "-" << qt_error_string(errno) << "- running unguarded";
        return Lock::Unavailable;
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Lock::Held;
        qCWarning(lcPlatform).noquote() << "SingleInstance: cannot lock" << lockPathFor(m_dataFolder)
                                        << "-" << qt_error_string(error) << "- running unguarded";
        return Lock::Unavailable;
    }
    m_lockFd = fd;
    return Lock::Taken;
}

void SingleInstance::listen()
{
    const QString name = serverNameFor(m_dataFolder);
    // Whoever held the folder before is gone (the lock is ours), so a
    // socket file under this name is a crashed holder's leftover.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        // The program still runs alone (the lock holds); later launches
        // find no one to hand over to and end without a window.
        qCWarning(lcPlatform).noquote() << "SingleInstance: cannot listen on" << name << "-"
                                        << m_server->errorString();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (m_server->hasPendingConnections())
            serveConnection();
    });
}

void SingleInstance::serveConnection()
{
    QLocalSocket *peer = m_server->nextPendingConnection();
    if (!peer)
        return;
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (!peer->canReadLine()) {
            if (peer->bytesAvailable() > kLongestRequest)
                peer->abort();
            return;
        }
        const QByteArray request = peer->readLine(kLongestRequest + 1);
        if (const std::optional<LaunchActivation> activation = readActivateRequest(request)) {
            peer->write(kAnswer);
            peer->flush();
            emit activationRequested(*activation);
        }
        peer->disconnectFromServer();
    });
}

SingleInstance::Answer SingleInstance::askHolder(const QDeadlineTimer &deadline, const LaunchActivation &activation)
{
    QLocalSocket socket;
    socket.connectToServer(serverNameFor(m_dataFolder));
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return deadline.hasExpired() ? Answer::TimedOut : Answer::NoOneListening;
    socket.write(activateRequest(activation));
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return deadline.hasExpired() ? Answer::TimedOut : Answer::NoOneListening;
    while (!socket.canReadLine()) {
        if (socket.state() != QLocalSocket::ConnectedState)
            return Answer::NoOneListening; // closed unanswered
        if (deadline.hasExpired())
            return Answer::TimedOut;
        socket.waitForReadyRead(int(deadline.remainingTime()));
    }
    return socket.readLine(kLongestRequest + 1) == kAnswer ? Answer::Ok : Answer::NoOneListening;
}

} // namespace platform
