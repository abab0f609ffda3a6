/*
 * Keeps items, the device key and an index of item names as separate secrets, turning qtkeychain's
 * asynchronous jobs into blocking calls. The storage methods build on read, write and remove,
 * which each hand a job factory to run; run posts it to the shared worker thread and waits for an
 * answer or a timeout. The answer comes back as an Outcome, which those helpers turn into a
 * KeychainRead or an optional Error. Index updates are ordered so that an interrupted change
 * leaves a spare name rather than an unlisted item.
 */
#include "platform/keychain/SecretServiceKeychainBackend.h"

#include "platform/foundation/Logging.h"
#include "platform/keychain/KeychainErrors.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

namespace {

const QString kSecretServiceName = QStringLiteral("org.freedesktop.secrets");
const QString kDeviceKeyKey = QStringLiteral("device-key");
const QString kIndexKey = QStringLiteral("names");

// A keyring may show an unlock prompt; give the user time, but never wait
// forever on a service that does not answer.
constexpr std::chrono::seconds kJobTimeout{60};

Error storageError(const QString &what, const QString &reason)
{
    return keychainError(KeychainStorageFailed, what + QStringLiteral(": ") + reason);
}

// The one thread of the process that runs qtkeychain jobs. It outlives every
// backend: qtkeychain's job queue stays in the thread that first used it and
// would stall for good if that thread ended.
class JobThread
{
public:
    // The thread is created on first use, and the language guards that first call against
    // concurrent callers. Work posted to the returned object runs on the worker, because that is
    // the thread the object belongs to.
    static QObject *context()
    {
        static JobThread instance;
        return instance.m_context;
    }

private:
    JobThread()
    {
        m_thread.setObjectName(QStringLiteral("kova-keychain"));
        m_context = new QObject;
        // The object has no parent, which moveToThread requires. Calls queued to it from now on
        // are delivered by the worker's event loop once that runs.
        m_context->moveToThread(&m_thread);
        m_thread.start();
    }
    ~JobThread()
    {
        QObject *context = m_context;
        // The object is deleted on the thread that owns it, and the blocking call holds back
        // quit() until that is done. The event loop must still be running here: after quit()
        // nothing would process the call and this wait would not end.
        QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    QThread m_thread;
    QObject *m_context = nullptr;
};

} // namespace

// The result of one job. A default-constructed Outcome means no answer, which is what run returns
// when posting fails or time runs out, so the other fields count only when answered is true.
struct SecretServiceKeychainBackend::Outcome
{
    bool answered = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString errorString;
    QByteArray data;

    QString reason() const
    {
        return answered ? errorString : QStringLiteral("the Secret Service did not answer");
    }
};

SecretServiceKeychainBackend::SecretServiceKeychainBackend(QString service) : m_service(std::move(service)) {}

SecretServiceKeychainBackend::~SecretServiceKeychainBackend() = default;

SecretServicePresence SecretServiceKeychainBackend::presence()
{
    // A connection of our own, made now: the shared session-bus connection
    // may have been tried (and failed) before the bus came up.
    const QString probe = QStringLiteral("kova-keychain-probe");
    SecretServicePresence presence = SecretServicePresence::Absent;
    {
        // The inner block ends this handle's life before disconnectFromBus is called with the same
        // name; a handle still alive would keep the connection open.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, probe);
        if (bus.isConnected() && bus.interface()) {
            const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(kSecretServiceName);
            // An invalid reply counts as a no, so a failed query falls through to the activatable
            // check and, if that fails too, to Absent.
            if (owned.isValid() && owned.value()) {
                presence = SecretServicePresence::Registered;
            } else {
                const QDBusReply<QStringList> startable = bus.interface()->activatableServiceNames();
                if (startable.isValid() && startable.value().contains(kSecretServiceName))
                    presence = SecretServicePresence::Activatable;
            }
        }
    }
    QDBusConnection::disconnectFromBus(probe);
    return presence;
}

// Runs one job and blocks the caller until it finishes. makeJob is called on the worker thread, so
// the job is created and started there. Calling this from the worker itself would block the event
// loop that has to deliver the answer.
SecretServiceKeychainBackend::Outcome SecretServiceKeychainBackend::run(const std::function<QKeychain::Job *()> &makeJob)
{
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
        Outcome outcome;
    };
    // The caller and the job's callback share ownership, because the callback may fire after the
    // caller has timed out and returned. The factories capture their arguments by value for the
    // same reason.
    auto shared = std::make_shared<Shared>();

    const bool posted = QMetaObject::invokeMethod(
        JobThread::context(),
        [shared, makeJob] {
            QKeychain::Job *job = makeJob();
            // Connected before start(), so that a job finishing at once is not missed. The results
            // are copied out of the job here, and the caller never touches the job itself.
            QObject::connect(job, &QKeychain::Job::finished, job, [shared](QKeychain::Job *finished) {
                Outcome outcome;
                outcome.answered = true;
                outcome.error = finished->error();
                outcome.errorString = finished->errorString();
                if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                    outcome.data = read->binaryData();
                {
                    std::lock_guard lock(shared->mutex);
                    shared->outcome = std::move(outcome);
                    shared->done = true;
                }
                shared->changed.notify_all();
            });
            job->start();
        },
        Qt::QueuedConnection);
    if (!posted)
        return {};

    std::unique_lock lock(shared->mutex);
    // The predicate is tested before sleeping and after each wake, so an answer that came before
    // the wait began is seen and a spurious wake is ignored.
    if (!shared->changed.wait_for(lock, kJobTimeout, [&] { return shared->done; }))
        return {};
    return shared->outcome;
}

KeychainRead SecretServiceKeychainBackend::read(const QString &service, const QString &key)
{
    const Outcome outcome = run([service, key]() -> QKeychain::Job * {
        auto *job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        return job;
    });
    if (outcome.answered && outcome.error == QKeychain::NoError)
        return KeychainRead::found(outcome.data);
    // Only an explicit EntryNotFound becomes Missing. A timeout or another error becomes Failed,
    // which keeps deviceKey from making a new key while one may exist.
    if (outcome.answered && outcome.error == QKeychain::EntryNotFound)
        return KeychainRead::missing();
    return KeychainRead::failed(storageError(QStringLiteral("cannot read from the Secret Service"), outcome.reason()));
}

std::optional<Error> SecretServiceKeychainBackend::write(const QString &service, const QString &key, const QByteArray &bytes)
{
    const Outcome outcome = run([service, key, bytes]() -> QKeychain::Job * {
        auto *job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setBinaryData(bytes);
        return job;
    });
    if (outcome.answered && outcome.error == QKeychain::NoError)
        return std::nullopt;
    return storageError(QStringLiteral("cannot write to the Secret Service"), outcome.reason());
}

std::optional<Error> SecretServiceKeychainBackend::remove(const QString &service, const QString &key)
{
    const Outcome outcome = run([service, key]() -> QKeychain::Job * {
        auto *job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        return job;
    });
    // An entry that is already absent counts as removed, so a removal can be repeated.
    if (outcome.answered && (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound))
        return std::nullopt;
    return storageError(QStringLiteral("cannot remove from the Secret Service"), outcome.reason());
}

std::optional<QStringList> SecretServiceKeychainBackend::readIndex(Error *error, bool *malformed)
{
    const KeychainRead stored = read(m_service + QStringLiteral("/index"), kIndexKey);
    // No index yet means no names, so the first writeItem starts from an empty list.
    if (stored.status == KeychainRead::Status::Missing)
        return QStringList();
    if (stored.status == KeychainRead::Status::Failed) {
        *error = *stored.error;
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(stored.bytes);
    if (!document.isArray()) {
        // Lets writeItem tell an index that was read but cannot be used from a read that failed,
        // after which the stored index may still be good.
        if (malformed)
            *malformed = true;
        *error = storageError(QStringLiteral("cannot read the keychain index"), QStringLiteral("malformed"));
        return std::nullopt;
    }
    QStringList names;
    for (const QJsonValue &value : document.array())
        names.append(value.toString());
    return names;
}

std::optional<Error> SecretServiceKeychainBackend::writeIndex(const QStringList &names)
{
    const QByteArray json = QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact);
    return write(m_service + QStringLiteral("/index"), kIndexKey, json);
}

KeychainRead SecretServiceKeychainBackend::readItem(const QString &name)
{
    return read(m_service, name);
}

std::optional<Error> SecretServiceKeychainBackend::writeItem(const QString &name, const QByteArray &sealed)
{
    // The name goes into the index first: a name without an item costs
    // nothing, an item without a name would survive removeAllItems().
    Error indexError;
    bool malformed = false;
    std::optional<QStringList> names = readIndex(&indexError, &malformed);
    if (!names) {
        // A malformed index must not block saving for good; start it afresh.
        if (!malformed)
            return indexError;
        names = QStringList();
    }
    // Overwriting an item whose name is already listed leaves the index as it is.
    if (!names->contains(name)) {
        names->append(name);
        if (auto error = writeIndex(*names))
            return error;
    }
    return write(m_service, name, sealed);
}

std::optional<Error> SecretServiceKeychainBackend::removeItem(const QString &name)
{
    // The item goes before its name, so a stop in between leaves a listed name with no item. Once
    // the item is gone the call succeeds, whatever happens to the index.
    if (auto error = remove(m_service, name))
        return error;
    Error indexError;
    if (std::optional<QStringList> names = readIndex(&indexError); names && names->removeAll(name) > 0) {
        // A stale name is harmless (removing a missing item succeeds).
        if (writeIndex(*names))
            qCWarning(lcPlatform) << "keychain index not updated after a removal";
    }
    return std::nullopt;
}

std::optional<Error> SecretServiceKeychainBackend::removeAllItems()
{
    Error indexError;
    const std::optional<QStringList> names = readIndex(&indexError);
    if (!names)
        return indexError;
    // Names whose removal failed stay listed so that a later call can retry them. With a, b and c
    // listed and b failing, left is [b], the index is rewritten to hold just b, and b's error is
    // returned. The device key is not touched.
    QStringList left;
    std::optional<Error> firstError;
    for (const QString &name : *names) {
        if (auto error = remove(m_service, name)) {
            left.append(name);
            if (!firstError)
                firstError = error;
        }
    }
    // An index error is returned only when no item error came before it.
    if (auto error = left.isEmpty() ? remove(m_service + QStringLiteral("/index"), kIndexKey) : writeIndex(left);
        error && !firstError)
        firstError = error;
    return firstError;
}

KeychainRead SecretServiceKeychainBackend::readDeviceKey()
{
    return read(m_service + QStringLiteral("/device-key"), kDeviceKeyKey);
}

KeychainBackend::AddResult SecretServiceKeychainBackend::addDeviceKey(const QByteArray &pkcs8, Error *error)
{
    // The Secret Service has no "add unless present"; look once more right
    // before writing so a key stored meanwhile is kept.
    const KeychainRead present = readDeviceKey();
    // The caller gets no key bytes from this result; deviceKey reads the stored key again and uses
    // it in place of the one it made.
    if (present.status == KeychainRead::Status::Found)
        return AddResult::AlreadyPresent;
    if (present.status == KeychainRead::Status::Failed) {
        if (error)
            *error = *present.error;
        return AddResult::Failed;
    }
    if (auto failure = write(m_service + QStringLiteral("/device-key"), kDeviceKeyKey, pkcs8)) {
        if (error)
            *error = *failure;
        return AddResult::Failed;
    }
    return AddResult::Added;
}

} // namespace platform
