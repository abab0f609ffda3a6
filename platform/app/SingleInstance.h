#pragma once

#include "platform/app/LaunchActivation.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <chrono>

class QLocalServer;

namespace platform {

// One program per data folder, as a desktop app is: the first launch on a
// folder holds it and listens for later launches; a later launch asks the
// first to come to the front and ends, so two programs never write one store.
//
// The hold is an flock on "instance.lock" in the folder, which the system
// lets go however the holder ends (a crash leaves no stale lock). The first
// listens on a local socket in the user's runtime folder, named after the
// data folder (so two homes of one user do not meet) and open to this user
// only; a socket file left by a crashed holder is replaced. A later launch
// writes "activate", with its LaunchActivation's values where it has them
// ("activate startup-id=<id> xdg-token=<token>"), and waits for "ok"; a
// request in any other form is dropped unanswered. While the holder does not listen
// (launching, or ending) it tries for the folder again until its time is up.
// The holder serves on the thread it lives on.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        First,       // this program holds the folder (and listens, when it can)
        HandedOver,  // the holder took the request: this program ends
        NotAnswered, // the folder is held, but its holder did not answer in time
    };

    explicit SingleInstance(QString dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Takes the folder, or hands over to the program that holds it, waiting
    // at most `answerWait` for it to answer (it may still be launching).
    // Only First keeps the folder held, for as long as this object lives.
    // A folder that cannot be locked (not writable) counts as First, with a
    // warning: the program runs unguarded rather than not at all.
    Outcome claim(std::chrono::milliseconds answerWait = std::chrono::seconds(30),
                  const LaunchActivation &activation = {});

    // Once the program's event loop has ended: later launches are no longer
    // answered, they wait for the folder instead, which this object still
    // holds (the program saves its store before it lets go).
    void stopListening();

    // The socket this folder's holder listens on (a full path).
    static QString serverNameFor(const QString &dataFolder);

signals:
    // Another launch on the same folder asked for this program's window,
    // with the desktop's proof of that launch (empty when it had none).
    void activationRequested(const platform::LaunchActivation &activation);

private:
    enum class Lock { Taken, Held, Unavailable };
    Lock takeLock();
    void listen();
    void serveConnection();
    enum class Answer { Ok, NoOneListening, TimedOut };
    Answer askHolder(const QDeadlineTimer &deadline, const LaunchActivation &activation);

    QString m_dataFolder;
    int m_lockFd = -1;
    QLocalServer *m_server = nullptr;
};

} // namespace platform
