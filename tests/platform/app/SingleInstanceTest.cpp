/*
 * Checks how launches that share a data folder settle which one keeps it. The first claim locks
 * the folder and listens on a local socket; a later claim passes its launch activation over that
 * socket, takes the folder if the holder goes, or gives up after its wait. Later claims run on a
 * thread while the test thread turns the event loop, because the holder living there can answer
 * only from that loop. Other tests read startup times from launch ids, take activations from the
 * environment and send malformed requests straight to the socket.
 */
#include "platform/app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using platform::SingleInstance;
using Outcome = SingleInstance::Outcome;
using namespace std::chrono_literals;

// A later launch's claim runs on a thread of its own, as in a process of its
// own: the holder answers from this thread's event loop meanwhile.
class LaterClaim
{
public:
    // The SingleInstance is a temporary made inside the thread, so it belongs to that thread and
    // is gone as soon as claim() returns. A later claim that comes out as First therefore does not
    // keep the folder.
    explicit LaterClaim(const QString &folder, std::chrono::milliseconds wait = 20s,
                        platform::LaunchActivation activation = {})
        : m_thread(QThread::create(
              [this, folder, wait, activation] { m_outcome = SingleInstance(folder).claim(wait, activation); }))
    {
        // Started in the body, not in the initializer list: m_outcome is declared after m_thread
        // and gets its starting value later, which could otherwise overwrite the thread's result.
        m_thread->start();
    }
    // The thread writes to m_outcome through this, so the object may not go away before the thread
    // has ended.
    ~LaterClaim() { m_thread->wait(); }

    bool isDone() const { return m_thread->isFinished(); }
    // Waits by running the event loop, which lets a holder in this thread answer. The 30 seconds
    // exceed the default claim wait of 20, so a claim that gives up by itself is seen as
    // NotAnswered, and nullopt means the thread never finished. m_outcome is read only after the
    // thread has ended, so it needs no lock.
    std::optional<Outcome> outcome()
    {
        if (!QTest::qWaitFor([this] { return isDone(); }, 30000))
            return std::nullopt;
        return m_outcome;
    }

private:
    std::unique_ptr<QThread> m_thread;
    Outcome m_outcome = Outcome::NotAnswered;
};

std::optional<Outcome> claimElsewhere(const QString &folder, std::chrono::milliseconds wait = 20s)
{
    return LaterClaim(folder, wait).outcome();
}

class SingleInstanceTest : public ::testing::Test
{
protected:
    QTemporaryDir m_home;
    // Built from m_home, so it must stay declared after it. Nothing creates this folder up front;
    // tests that put files into it themselves call mkpath first.
    const QString m_folder = m_home.filePath(QStringLiteral("data/kova"));
};

TEST_F(SingleInstanceTest, TheFirstHoldsTheFolderAndALaterClaimHandsOverToIt)
{
    SingleInstance first(m_folder);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);
    ASSERT_EQ(first.claim(), Outcome::First);

    EXPECT_EQ(claimElsewhere(m_folder), Outcome::HandedOver);
    // The signal may already have come while claimElsewhere ran the event loop. wait() only
    // notices later emissions, so the count is looked at first.
    EXPECT_TRUE(activations.size() == 1 || activations.wait(5000));
    EXPECT_EQ(claimElsewhere(m_folder), Outcome::HandedOver);
    EXPECT_TRUE(activations.size() == 2 || activations.wait(5000));
}

// The later launch's proof that the user asked for it reaches the holder,
// which raises its window with it.
TEST_F(SingleInstanceTest, ALaterClaimHandsItsLaunchActivationToTheHolder)
{
    SingleInstance first(m_folder);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);
    ASSERT_EQ(first.claim(), Outcome::First);

    const platform::LaunchActivation launch{"kova-4021-host-0_TIME4242", "c2a7-token.1"};
    EXPECT_EQ(LaterClaim(m_folder, 20s, launch).outcome(), Outcome::HandedOver);
    ASSERT_TRUE(activations.size() == 1 || activations.wait(5000));
    EXPECT_EQ(activations.first().first().value<platform::LaunchActivation>(), launch);

    // Only the token: the other stays empty.
    const platform::LaunchActivation tokenOnly{{}, "wayland-token"};
    EXPECT_EQ(LaterClaim(m_folder, 20s, tokenOnly).outcome(), Outcome::HandedOver);
    ASSERT_TRUE(activations.size() == 2 || activations.wait(5000));
    EXPECT_EQ(activations.last().first().value<platform::LaunchActivation>(), tokenOnly);
}

struct StartupTimeCase
{
    const char *name;
    QByteArray startupId;
    std::optional<quint32> time;
};

class LaunchStartupTime : public ::testing::TestWithParam<StartupTimeCase>
{
};

TEST_P(LaunchStartupTime, IsReadFromTheStartupIdsTimeField)
{
    const platform::LaunchActivation launch{GetParam().startupId, {}};
    EXPECT_EQ(launch.startupTime(), GetParam().time);
}

// Only the digits after the last _TIME count, so a_TIME1-b_TIME77 gives 77. 4294967296 is 2^32,
// one more than a quint32 holds, and has to give no time instead of wrapping to 0.
INSTANTIATE_TEST_SUITE_P(
    StartupIds, LaunchStartupTime,
    ::testing::Values(StartupTimeCase{"AtTheEnd", "kova-4021-host-0_TIME4242", 4242u},
                      StartupTimeCase{"TheLastOfTwo", "a_TIME1-b_TIME77", 77u},
                      StartupTimeCase{"None", "kova-4021-host-0", std::nullopt},
                      StartupTimeCase{"EmptyField", "kova_TIME", std::nullopt},
                      StartupTimeCase{"NotANumber", "kova_TIME12ab", std::nullopt},
                      StartupTimeCase{"Signed", "kova_TIME-5", std::nullopt},
                      StartupTimeCase{"PastThirtyTwoBits", "kova_TIME4294967296", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LaunchActivationTest, TheEnvironmentsValuesAreTakenOnlyWellFormed)
{
    qputenv("DESKTOP_STARTUP_ID", "kova-1_TIME9");
    qputenv("XDG_ACTIVATION_TOKEN", "has a space");
    const platform::LaunchActivation read = platform::LaunchActivation::fromEnvironment();
    // The environment belongs to the whole process. Both variables go before the checks, and the
    // last check depends on that: it reads the environment again and expects nothing.
    qunsetenv("DESKTOP_STARTUP_ID");
    qunsetenv("XDG_ACTIVATION_TOKEN");
    EXPECT_EQ(read.startupId, QByteArray("kova-1_TIME9"));
    EXPECT_TRUE(read.xdgActivationToken.isEmpty()) << "a value that cannot cross the socket is not taken";
    EXPECT_TRUE(platform::LaunchActivation::fromEnvironment().isEmpty());
}

TEST_F(SingleInstanceTest, OnceTheHolderIsGoneTheNextClaimIsFirst)
{
    {
        SingleInstance first(m_folder);
        ASSERT_EQ(first.claim(), Outcome::First);
    }
    SingleInstance next(m_folder);
    EXPECT_EQ(next.claim(), Outcome::First);
    EXPECT_EQ(claimElsewhere(m_folder), Outcome::HandedOver);
}

TEST_F(SingleInstanceTest, AClaimWhileTheHolderEndsWaitsForTheFolderAndTakesIt)
{
    auto ending = std::make_unique<SingleInstance>(m_folder);
    ASSERT_EQ(ending->claim(), Outcome::First);
    ending->stopListening(); // its event loop is over; it saves, then goes

    LaterClaim later(m_folder);
    // Gives the later claim time to find the folder taken. The holder no longer answers but still
    // has the lock, so the claim must still be waiting afterwards.
    QTest::qWait(300);
    EXPECT_FALSE(later.isDone()) << "nothing opens the store while it is held";
    ending.reset();
    EXPECT_EQ(later.outcome(), Outcome::First);
}

TEST_F(SingleInstanceTest, ASocketFileLeftByACrashedHolderIsReplaced)
{
    // What a killed holder leaves: the socket file, bound and never removed.
    ASSERT_TRUE(QDir().mkpath(m_folder));
    const QByteArray path = QFile::encodeName(SingleInstance::serverNameFor(m_folder));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int leftover = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind creates the socket file and closing the descriptor leaves it there. A plain bind to the
    // same path would then fail with the address in use, so the new holder has to clear the file
    // first.
    ASSERT_EQ(::bind(leftover, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(leftover);
    ASSERT_TRUE(QFile::exists(QFile::decodeName(path)));

    SingleInstance first(m_folder);
    ASSERT_EQ(first.claim(), Outcome::First);
    EXPECT_EQ(claimElsewhere(m_folder), Outcome::HandedOver) << "the new holder listens where the old one did";
}

TEST_F(SingleInstanceTest, AHolderThatNeverAnswersLeavesTheLaterClaimUnanswered)
{
    // Held, but by something that does not listen.
    ASSERT_TRUE(QDir().mkpath(m_folder));
    const int held = ::open(QFile::encodeName(m_folder + QStringLiteral("/instance.lock")).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    // An flock belongs to the open file description, not to the process, so this descriptor
    // conflicts with a claim that opens the same file elsewhere in this process.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(claimElsewhere(m_folder, 300ms), Outcome::NotAnswered);
    ::close(held);
}

TEST_F(SingleInstanceTest, ARequestOtherThanActivateIsDroppedUnanswered)
{
    SingleInstance first(m_folder);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);
    ASSERT_EQ(first.claim(), Outcome::First);

    // Each request breaks the format in its own way: an unknown verb, 600 bytes without a line
    // end, an unknown field, an empty value, a repeated field, a doubled space, a control
    // character and a value of 201 bytes.
    for (const QByteArray &request :
         {QByteArrayLiteral("open /etc/passwd\n"), QByteArray(600, 'a'), QByteArrayLiteral("activate colour=red\n"),
          QByteArrayLiteral("activate startup-id=\n"), QByteArrayLiteral("activate startup-id=a startup-id=b\n"),
          QByteArrayLiteral("activate  xdg-token=a\n"), QByteArrayLiteral("activate xdg-token=a\x01b\n"),
          "activate startup-id=" + QByteArray(201, 'x') + "\n"}) {
        QLocalSocket peer;
        peer.connectToServer(SingleInstance::serverNameFor(m_folder));
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer.state() == QLocalSocket::ConnectedState; }, 5000));
        peer.write(request);
        // The peer never closes the connection itself, so reaching the unconnected state shows
        // that the holder dropped it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 5000))
            << request.left(20).constData();
        EXPECT_TRUE(peer.readAll().isEmpty());
    }
    EXPECT_EQ(activations.size(), 0);
}

TEST_F(SingleInstanceTest, TwoDataFoldersAreHeldApart)
{
    const QString other = m_home.filePath(QStringLiteral("other/kova"));
    EXPECT_NE(SingleInstance::serverNameFor(m_folder), SingleInstance::serverNameFor(other));
    SingleInstance first(m_folder);
    SingleInstance second(other);
    EXPECT_EQ(first.claim(), Outcome::First);
    // Both instances are alive at once, so the second claim would not come out as First if the two
    // folders shared a lock.
    EXPECT_EQ(second.claim(), Outcome::First);
}

} // namespace
