// A randomized test of the workout sync. For each seed a generator picks,
// step by step, what the user and the network do next: finish a run, edit,
// delete (a run from the Log tab or the pager, or a whole day), take a run
// as moved from the legacy archive (no server id: deleted by its place),
// clear history, reset the app, start a pass,
// answer the import prompt, earn and sync badges, go offline and back, sign
// out and in (as the same user or as a second one, mid-pass or between
// passes), quit and relaunch, and deliver one waiting request with an
// outcome (answered, answer lost, 500, 401 then a token refresh, connection
// dropped, refused, timed out; route downloads too). Every request to the
// web API waits at a gate until a step delivers it, so a seed always gives
// the same interleaving. After every step the device is checked; at the end
// the network comes back, passes run until quiet for each user who signed
// in, and the device and each user's server are compared: no run of one
// user is on the other's server, and each uploaded log's server copy, found
// by its id (by its place without one), is a copy of it with its route at
// its own place, and each workout's places on the server run 1..n.
//
// The suite runs seeds 1 to 300 in six blocks of 50 (a few seconds each on
// an idle machine). More seeds, or one seed again:
//   KOVA_SYNC_SEEDS=2000 build/bin/app_history_sync_tests --gtest_filter='*SyncRandom*'
//   KOVA_SYNC_SEED=1234 build/bin/app_history_sync_tests --gtest_filter='*SyncRandom*'
// (KOVA_SYNC_FIRST_SEED moves the first seed of a run of many;
// KOVA_SYNC_TRACE=1 prints each step as it runs.)
// A failing seed prints its steps, ready to be written down as a plain test.
// Long runs need KOVA_TEST_CASE_TIMEOUT (seconds per case) above its 120.
// The seeds run in a child process, so a seed that crashes or hangs fails
// with its number and the run goes on at the next seed (see SyncRandomSeeds).
//
// The service knows a log by (workout name, iteration), the iteration being
// the log's place among its workout's logs, and moves the later logs of a
// workout up a place when one is deleted, as the device does. A pass
// compares each place with the list before it uploads, so an upload never
// replaces another run. Runs of a workout kept on the server only (removed
// from the device by Reset App or a signed-out clear) hold back the later
// uploads of that workout until they are imported; KOVA_SYNC_ALL_FAULTS=1
// lets the generator make runs then. Where later runs of a day land while
// an earlier one never does and is then deleted, the server counts one
// place more: the runs go up again to their own places and the old copy
// left at the extra place is deleted. At convergence every request is
// answered, one at a time in the seed's order, so a seed replays exactly.

#include "tests/app/history/sync/SyncTestSupport.h"

#include "app/services/history/BadgeRecord.h"
#include "app/services/history/GpsRoutePoint.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/badges/BadgeManager.h"
#include "app/services/sync/KovaJournalAPIManager.h"
#include "app/services/sync/WorkoutNetworkUploader.h"
#include "platform/network/HttpSessionManager.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QThread>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <random>

namespace kova::test {
namespace {

// The suite runs kBlocks * kSeedsPerBlock seeds.
constexpr int kBlocks = 6;
constexpr int kSeedsPerBlock = 50;
constexpr int kStepsPerSeed = 40;
// HTTP/1.1 connections the client opens to one host.
constexpr int kConnectionsPerHost = 6;

// What the service does with one request it was holding.
enum class Delivery { Answer, LoseAnswer, ServerError, Unauthorized, Drop, Refuse };

const char *deliveryName(Delivery delivery)
{
    static const char *const names[] = {"answer", "lose answer", "500", "401", "drop", "refuse"};
    return names[int(delivery)];
}

thread_local bool t_refuse = false;
thread_local int t_request = -1;

// Holds every workout and badge request of the API service until the test
// delivers it. Runs on the service's threads (arrive, handled) and the
// test's thread (the rest). A request that arrives wakes the test's thread,
// which may be waiting in its event loop for the client to come to rest.
class RequestGate
{
public:
    // Made on the test's thread.
    RequestGate()
        : m_testThread(QAbstractEventDispatcher::instance())
    {
    }

    struct Waiting
    {
        int id;
        QString key;          // what the request is, independent of timing
        bool abandoned = false; // its client has given up (timed out)
    };

    LocalService::Fault arrive(const RecordedRequest &request)
    {
        // The workout calls ("/fitness/...Workout...") and the badge calls;
        // the user's own requests go straight through.
        const bool workout = request.path.startsWith("/fitness/")
                             && (request.path.contains("Workout") || request.path == WorkoutNetworkHelper::kRoutePath);
        if (!workout && !request.path.startsWith("/rest/fitness/"))
            return LocalService::Fault::None;
        std::unique_lock lock(m_mutex);
        if (m_open)
            return LocalService::Fault::None;
        const int id = m_nextId++;
        m_waiting.append(Waiting{id, keyOf(request)});
        m_changed.notify_all();
        m_testThread->wakeUp();
        m_changed.wait(lock, [&] { return m_open || m_decided.contains(id); });
        const Delivery delivery = m_decided.value(id, Delivery::Answer);
        m_decided.remove(id);
        // Faults the service answers without its endpoint are done here.
        const auto doneWithout = [&](LocalService::Fault fault) {
            m_done.insert(id);
            m_changed.notify_all();
            return fault;
        };
        switch (delivery) {
        case Delivery::Drop: return doneWithout(LocalService::Fault::DropBeforeHandling);
        case Delivery::ServerError: return doneWithout(LocalService::Fault::ServerError);
        case Delivery::Unauthorized: return doneWithout(LocalService::Fault::Unauthorized);
        case Delivery::LoseAnswer: t_request = id; return LocalService::Fault::DropAfterHandling;
        case Delivery::Refuse: t_refuse = true; t_request = id; return LocalService::Fault::None;
        case Delivery::Answer: t_request = id; return LocalService::Fault::None;
        }
        return LocalService::Fault::None;
    }
    // The endpoint of the request on this thread has run.
    void handled()
    {
        std::lock_guard lock(m_mutex);
        if (t_request >= 0)
            m_done.insert(t_request);
        t_request = -1;
        m_changed.notify_all();
    }

    // The waiting requests, ordered by what they are (not by arrival).
    QList<Waiting> waiting() const
    {
        std::lock_guard lock(m_mutex);
        QList<Waiting> list = m_waiting;
        std::stable_sort(list.begin(), list.end(), [](const Waiting &a, const Waiting &b) { return a.key < b.key; });
        return list;
    }
    int clientsWaiting() const
    {
        std::lock_guard lock(m_mutex);
        return int(std::count_if(m_waiting.cbegin(), m_waiting.cend(), [](const Waiting &w) { return !w.abandoned; }));
    }
    int arrivals() const
    {
        std::lock_guard lock(m_mutex);
        return m_nextId;
    }
    void abandonAll()
    {
        std::lock_guard lock(m_mutex);
        for (Waiting &w : m_waiting)
            w.abandoned = true;
    }
    // Lets one request go on; true once the service has finished with it.
    bool deliver(int id, Delivery delivery)
    {
        std::unique_lock lock(m_mutex);
        m_waiting.removeIf([id](const Waiting &w) { return w.id == id; });
        m_decided.insert(id, delivery);
        m_changed.notify_all();
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_done.contains(id); });
    }
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_waiting.clear();
        m_changed.notify_all();
    }
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_open = false;
    }

private:
    static QString keyOf(const RecordedRequest &request)
    {
        QString key = request.path;
        const auto parts = parseMultipart(request.header("content-type"), request.body);
        if (parts && !parts->isEmpty()) {
            QMap<QString, QString> fields;
            for (const MultipartPart &part : *parts)
                fields.insert(part.name, part.fileName.isEmpty() ? QString::fromUtf8(part.data)
                                                                 : QString::number(part.data.size()) + " bytes");
            for (const char *name : {"workoutName", "iteration", "completionDate", "message", "visibility",
                                     "distance", "gpsData"}) {
                if (fields.contains(name))
                    key += QString(" %1=%2").arg(name, fields.value(name));
            }
        } else {
            key += " " + QString::fromUtf8(request.body);
        }
        return key;
    }

    QAbstractEventDispatcher *const m_testThread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QList<Waiting> m_waiting;
    QHash<int, Delivery> m_decided;
    QSet<int> m_done;
    int m_nextId = 0;
    bool m_open = false;
};

// What may become of one run (a plan index and an end second).
enum class Fate {
    Kept,     // the user keeps it: on the device once, and on the server after convergence
    Gone,     // deleted or cleared everywhere: never seen again
    Either,   // removed from the device only: the server may bring it back
};

class SyncRandomTest : public WorkoutSyncTest
{
protected:
    RequestGate gate;
    std::mt19937_64 rng;
    QStringList steps;
    QStringList problems;
    QElapsedTimer m_trace;   // wall time of the trace only
    QMap<QString, Fate> fates;
    int runsMade = 0;
    bool online = true;
    bool signedIn = true;
    std::shared_ptr<SyncWorkoutHelper> launchSync = std::make_shared<SyncWorkoutHelper>();
    std::shared_ptr<SyncWorkoutHelper> signInSync = std::make_shared<SyncWorkoutHelper>();

    // The service's user of this seed: each seed starts with an empty account.
    std::atomic<int> account = 0;
    QString serverUser() const { return kUser + "-" + QString::number(account.load()); }
    // The two people who sign in on the device, by the user name of their
    // tokens; the second has a server account of its own.
    static inline const QString kFirstRunner = QStringLiteral("runner@example.com");
    static inline const QString kSecondRunner = QStringLiteral("second@example.com");
    QString signedInAs = kFirstRunner;
    bool secondRunnerCame = false;
    QString serverUserOf(const QString &runner) const
    {
        return runner == kSecondRunner ? serverUser() + "-second" : serverUser();
    }
    // Who was signed in when each run was made ("" for nobody).
    QMap<QString, QString> ownerOf;
    // The account each run removed from the device only was kept for then
    // ("" for nobody's): its copy, if any, is on that account's server.
    QMap<QString, QString> accountWhenRemoved;

    void SetUp() override
    {
        WorkoutSyncTest::SetUp();
        const auto userFor = [this](const QString &authorization) -> std::optional<QString> {
            return signOn.userNameForAuthorization(authorization) ? std::optional<QString>(serverUser()) : std::nullopt;
        };
        workouts.setUserForAuthorization([this](const QString &authorization) -> std::optional<QString> {
            const auto runner = signOn.userNameForAuthorization(authorization);
            return runner ? std::optional<QString>(serverUserOf(*runner)) : std::nullopt;
        });
        badges.setUserForAuthorization(userFor);
        apiService.setHandler([this](const RecordedRequest &request) {
            ScriptedAnswer answer = ScriptedAnswer::json(QVariantMap{{"success", false}}, 404);
            if (std::exchange(t_refuse, false)) {
                // A route download takes any body as route bytes: its refusal is an error status.
                answer = request.path == WorkoutNetworkHelper::kRoutePath
                             ? ScriptedAnswer::text("Refused", 500)
                             : ScriptedAnswer::json(QVariantMap{{"success", false}, {"errorString", "Refused"}});
            }
            else if (auto workout = workouts.answer(request))
                answer = *workout;
            else if (auto badge = badges.answer(request))
                answer = *badge;
            else if (auto user = users.answer(request))
                answer = *user;
            gate.handled();
            return answer;
        });
        apiService.setFaults([this](const RecordedRequest &request) { return gate.arrive(request); });
    }
    void TearDown() override
    {
        gate.open();
        settle();
        WorkoutSyncTest::TearDown();
    }

    std::uint64_t pick(std::uint64_t count) { return rng() % count; }
    void note(const QString &step)
    {
        steps << step;
        if (qEnvironmentVariableIsSet("KOVA_SYNC_TRACE"))
            qInfo("%lld ms, step %lld: %s", qint64(m_trace.elapsed()), qint64(steps.size()), qPrintable(step));
    }

    // Runs the event loop until every request the client has out waits at
    // the gate and nothing else is left to do. While the client is busy the
    // thread sleeps in the event loop: what it waits for is an answer (an
    // event of the network thread), a request reaching the gate (which
    // wakes it) or a timer; the patience timer only bounds each sleep.
    void settle()
    {
        QTimer patience;
        patience.setSingleShot(true);
        patience.setInterval(50);
        const QDeadlineTimer giveUp(20000);
        int quiet = 0;
        while (quiet < 3 && !giveUp.hasExpired()) {
            const int arrivals = gate.arrivals();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (auto *alert : platform::ui::AlertView::visibleAlerts()) {
                if (alert->title() != SyncWorkoutHelper::kPromptTitle)
                    alert->dismissWithClickedButtonIndex(0, false);
            }
            // The client sends at most kConnectionsPerHost requests to one
            // host at once; with that many held, the rest wait on its side.
            const int held = gate.clientsWaiting();
            const int running = int(platform::HttpSessionManager::runningTaskCount());
            if ((running == held || held >= kConnectionsPerHost) && arrivals == gate.arrivals()) {
                ++quiet;
            } else {
                quiet = 0;
                patience.start();
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
        }
        if (quiet < 3)
            problems << "the client never came to rest";
    }

    static QString identityOf(const WorkoutLogRecord &log)
    {
        return QString::number(log.workoutIndex()) + "@" + QString::number(qint64(std::floor(log.workoutEndTime())));
    }
    static QString identityOfServerLog(const QVariantMap &listed)
    {
        const auto end = WorkoutWireFormat::completionDateFromText(listed.value("completionDate").toString());
        return QString::number(WorkoutWireFormat::workoutIndexForName(plan(), listed.value("workoutName").toString()))
               + "@" + QString::number(end ? end->toSecsSinceEpoch() : -1);
    }
    QList<std::shared_ptr<WorkoutLogRecord>> localLogs() { return m_logs->getAllWorkoutLogs(); }
    std::shared_ptr<WorkoutLogRecord> randomLocalLog()
    {
        const auto logs = localLogs();
        return logs.isEmpty() ? nullptr : logs.at(qsizetype(pick(logs.size())));
    }
    static qint64 positionOf(const std::shared_ptr<WorkoutLogRecord> &log)
    {
        return DBDataHelperManager::sharedManager().workoutDayArrayWithIndex(quint32(log->workoutIndex())).indexOf(log);
    }
    void uploadAsTheScreensDo(const std::shared_ptr<WorkoutLogRecord> &log)
    {
        if (signedIn && online)
            WorkoutNetworkUploader().syncWorkoutLog(log, nullptr, nullptr);
    }
    void setOnline(bool value)
    {
        online = value;
        platform::Reachability::setOverride(value ? platform::Reachability::ReachableViaWiFi
                                                  : platform::Reachability::NotReachable);
    }
    void signInAgain()
    {
        MovaraTolvern::cacheToken(MTToken::fromJsonObject(signOn.issueToken(signedInAs)));
        signedIn = true;
        // As the sign-in manager does: the user's record loads while the
        // sync starts. It may wait long for a connection (the client's are
        // all held at the gate); the steps go on meanwhile.
        manager.getLoggedInUser([](const std::optional<platform::Error> &) {});
        signInSync->synchWorkoutsToServer();
    }
    void signOut()
    {
        Outcomes done;
        manager.logoutWithCompletion(done.completion());
        signedIn = false;
    }
    // The device's logs that were removed from it only.
    // Called before they go, while their accounts are known.
    void removedFromDevice(const QList<std::shared_ptr<WorkoutLogRecord>> &logs)
    {
        for (const auto &log : logs) {
            fates[identityOf(*log)] = Fate::Either;
            accountWhenRemoved[identityOf(*log)] = WorkoutLogAccounts::accountOf(*log);
        }
    }

    // ----- steps -----

    // Workouts with runs removed from the device only (see the top).
    QSet<qint32> awayFromTheDevice() const
    {
        QSet<qint32> indexes;
        for (auto it = fates.cbegin(); it != fates.cend(); ++it) {
            if (it.value() == Fate::Either)
                indexes << it.key().section('@', 0, 0).toInt();
        }
        return indexes;
    }
    void finishRun()
    {
        if (localLogs().size() >= 8)
            return;
        const qint32 index = QList<qint32>{0, 1, 2, 27}.at(qsizetype(pick(4)));
        if (!allFaults() && awayFromTheDevice().contains(index))
            return;
        // Routes of differing lengths, so a run given another run's route shows.
        auto log = makeLog(index, 100.0 * ++runsMade, 2, pick(2) ? 2 + int(pick(4)) : 0);
        fates[identityOf(*log)] = Fate::Kept;
        ownerOf[identityOf(*log)] = signedIn ? signedInAs : QString();
        note(QString("finish a run of index %1 (%2)").arg(index).arg(identityOf(*log)));
        uploadAsTheScreensDo(log);
    }
    void editLog()
    {
        const auto log = randomLocalLog();
        if (!log)
            return;
        const auto what = pick(3);
        if (what == 0)
            log->setMessage(QString("note %1").arg(steps.size()));
        else if (what == 1)
            log->setVisibility(QStringList{"FRIENDS", "PUBLIC", "PRIVATE"}.at(qsizetype(pick(3))));
        else
            log->setDistance(1.0f + float(pick(50)) / 10.0f);
        log->setUploaded(false);
        m_logs->saveObject(log);
        note(QString("edit the %1 of %2").arg(QStringList{"message", "visibility", "distance"}.at(qsizetype(what)), identityOf(*log)));
        uploadAsTheScreensDo(log);
    }
    void deleteLog()
    {
        auto log = randomLocalLog();
        if (!log || log->workoutStatus() != 2)
            return;
        const auto how = pick(3);
        if (how == 2) {
            deleteDay(log->workoutIndex());
            return;
        }
        const bool pager = how == 1;
        note(QString("delete %1 from the %2").arg(identityOf(*log), pager ? "pager" : "Log tab"));
        if (!signedIn) {
            removedFromDevice({log});
            m_logs->removeWorkoutLog(log);
            return;
        }
        if (!online)
            return;   // "Cannot delete"
        auto journal = std::make_shared<KovaJournalAPIManager>();
        const QString identity = identityOf(*log);
        // Another user's run goes from the device only: its server is not
        // the signed-in user's.
        const QString owner = WorkoutLogAccounts::accountOf(*log);
        const Fate fate = owner.isEmpty() || owner == signedInAs ? Fate::Gone : Fate::Either;
        journal->deleteWorkoutWithListLogModel(
            KovaJournalAPIManager::Row{log->workoutIndex(), 0, positionOf(log), log},
            [this, journal, log, identity, fate](const std::optional<platform::Error> &error, const QString &) {
                if (error || log->isDeleted() || !log->managedObjectContext())
                    return;
                m_logs->removeWorkoutLog(log);
                fates[identity] = fate;
            });
    }
    // The Log tab's plan-day row: every run of the workout.
    void deleteDay(qint32 index)
    {
        const auto day = DBDataHelperManager::sharedManager().workoutDayArrayWithIndex(quint32(index));
        if (day.isEmpty())
            return;
        note(QString("delete the day of index %1 from the Log tab").arg(index));
        if (!signedIn) {
            removedFromDevice(day);
            m_logs->deleteWorklogAtIndex(quint32(index));
            return;
        }
        if (!online)
            return;   // "Cannot delete"
        auto journal = std::make_shared<KovaJournalAPIManager>();
        const QString tapAccount = signedInAs;
        journal->deleteWorkoutWithListLogModel(
            KovaJournalAPIManager::Row{index, day.size(), 0, day.first()},
            [this, journal, index, tapAccount](const std::optional<platform::Error> &error, const QString &) {
                if (error)
                    return;
                // The Log tab deletes the day's runs as they are when the
                // answer comes. The delete went to the server of the user
                // signed in at the tap: another user's runs of the day go
                // from the device only, and that user's server keeps them.
                for (const auto &gone : DBDataHelperManager::sharedManager().workoutDayArrayWithIndex(quint32(index))) {
                    const QString owner = WorkoutLogAccounts::accountOf(*gone);
                    fates[identityOf(*gone)] = owner.isEmpty() || owner == tapAccount ? Fate::Gone : Fate::Either;
                }
                m_logs->deleteWorklogAtIndex(quint32(index));
            });
    }
    // A run moved from the legacy archive: synced, its copy at its place on
    // the server, but its id unknown to the device.
    void forgetServerId()
    {
        const auto log = randomLocalLog();
        if (!log || !log->uploaded() || log->workoutGuid().isEmpty() || log->workoutStatus() != 2
            || WorkoutUploadsInFlight::shared().contains(log.get()))
            return;
        const QString place = QString::number(positionOf(log) + 1);
        const QVariantList listed = workouts.logsOf(serverUser());
        const bool atItsPlace = std::any_of(listed.cbegin(), listed.cend(), [&](const QVariant &item) {
            const QVariantMap run = item.toMap();
            return run.value("guid").toString() == log->workoutGuid() && run.value("iteration").toString() == place
                   && WorkoutWireFormat::isListedCopyOf(plan(), run, *log);
        });
        if (!atItsPlace)
            return;
        note(QString("%1 came from the legacy archive (no server id)").arg(identityOf(*log)));
        log->setWorkoutGuid(QString());
        m_logs->saveWorkoutLog(log);
    }
    void clearHistory()
    {
        note("clear history");
        const bool local = !signedIn;
        // It clears the runs there are now; one finished before it answers
        // stays. The other user's runs stay on that user's server, those
        // on the device and those removed from it before (by Reset App or
        // a delete while signed out) alike.
        const QStringList atTheTap = fates.keys();
        QSet<QString> others;
        const auto isOthers = [this](const QString &owner) { return !owner.isEmpty() && owner != signedInAs; };
        QSet<QString> onTheDevice;
        for (const auto &log : localLogs()) {
            onTheDevice << identityOf(*log);
            if (isOthers(WorkoutLogAccounts::accountOf(*log)))
                others << identityOf(*log);
        }
        for (const QString &identity : atTheTap) {
            if (!onTheDevice.contains(identity) && fates.value(identity) == Fate::Either
                && isOthers(accountWhenRemoved.value(identity)))
                others << identity;
        }
        DBDataHelperManager::sharedManager().resetWorkoutLog([this, local, atTheTap, others](const std::optional<platform::Error> &error) {
            if (error)
                return;
            for (const QString &identity : atTheTap) {
                if (fates.value(identity) != Fate::Gone)
                    fates[identity] = local || others.contains(identity) ? Fate::Either : Fate::Gone;
            }
        });
    }
    // What the settings screen's "Reset App" does with the history, the
    // badges and the sign-in, once the sync is quiet.
    void resetApp()
    {
        note("reset the app");
        DBDataHelperManager::sharedManager().resetAppWhenSyncQuiet([this] {
            note("  the reset runs");
            removedFromDevice(localLogs());
            if (const auto user = manager.loggedInUser())
                m_badges->clearAllBadgesForUser(user->userId().toString());
            DBDataHelperManager::sharedManager().resetUserData();
            m_logs->removeAllWorkoutlogs();
            if (signedIn && online)
                signOut();
        });
    }
    // The other person signs in on the device (after signing out whoever
    // is signed in), whatever is under way.
    void switchUser()
    {
        if (signedIn)
            signOut();
        signedInAs = signedInAs == kFirstRunner ? kSecondRunner : kFirstRunner;
        secondRunnerCame = true;
        note("sign in as " + signedInAs);
        signInAgain();
    }
    void answerPrompt()
    {
        const auto prompts = alertsTitled(SyncWorkoutHelper::kPromptTitle);
        if (prompts.isEmpty())
            return;
        const int button = int(pick(2));
        note(button ? "answer the prompt OK" : "answer the prompt No thanks");
        prompts.first()->dismissWithClickedButtonIndex(button, false);
    }
    void deliver()
    {
        const auto waiting = gate.waiting();
        if (waiting.isEmpty())
            return;
        const auto &request = waiting.at(qsizetype(pick(waiting.size())));
        static const Delivery menu[] = {Delivery::Answer, Delivery::Answer, Delivery::Answer, Delivery::Answer,
                                        Delivery::Answer, Delivery::LoseAnswer, Delivery::LoseAnswer,
                                        Delivery::ServerError, Delivery::Unauthorized, Delivery::Drop, Delivery::Refuse};
        const Delivery delivery = menu[pick(std::size(menu))];
        note(QString("deliver \"%1\": %2").arg(request.key.left(160), deliveryName(delivery)));
        if (!gate.deliver(request.id, delivery))
            problems << "the service never finished a request";
    }
    static bool allFaults() { return qEnvironmentVariableIsSet("KOVA_SYNC_ALL_FAULTS"); }
    void timeOut()
    {
        const auto waiting = gate.waiting();
        if (waiting.isEmpty())
            return;
        note("every waiting request times out");
        gate.abandonAll();
        clock.clock.advance(61);
        settle();
        for (const auto &request : waiting) {
            const Delivery delivery = pick(2) ? Delivery::Answer : Delivery::Drop;
            note(QString("  the service then sees \"%1\": %2").arg(request.key.left(160), deliveryName(delivery)));
            gate.deliver(request.id, delivery);
        }
    }
    void relaunch()
    {
        if (!gate.waiting().isEmpty() || !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty()
            || SyncWorkoutHelper::syncInProgress())
            return;
        note("quit and relaunch");
        WorkoutLogDBManager::setSharedManager(nullptr);
        BadgeDBManager::setSharedManager(nullptr);
        m_logs.reset();
        m_badges.reset();
        m_provider.reset();
        m_provider = std::make_shared<CoreDataDBProvider>(m_dir->path());
        ASSERT_FALSE(m_provider->setupDB());
        m_logs = WorkoutLogDBManager::initWithProvider(m_provider);
        WorkoutLogDBManager::setSharedManager(m_logs);
        m_badges = BadgeDBManager::initWithProvider(m_provider);
        BadgeDBManager::setSharedManager(m_badges);
        launchSync = std::make_shared<SyncWorkoutHelper>();
        signInSync = std::make_shared<SyncWorkoutHelper>();
        launchSync->synchWorkoutsToServer();
    }
    void earnBadge()
    {
        const auto user = BadgeManager::currentUserId();
        if (!user)
            return;
        static const QStringList ids{"badge-distance-1-mile", "badge-distance-5-miles", "badge-distance-10-miles"};
        const QString id = ids.at(qsizetype(pick(ids.size())));
        if (!m_badges->badgesForId(id, *user).isEmpty())
            return;
        note("earn " + id);
        auto record = m_badges->createBadge(id, "badge-distance", *user);
        record->setGroup("Distance");
        record->setEarnDate(1'700'000'000.0 + steps.size());
        m_badges->saveBadge(record);
    }

    void step()
    {
        // The client's connections are all held: only a delivery moves on.
        const auto choice = gate.clientsWaiting() >= kConnectionsPerHost - 1 ? 50 + pick(28) : pick(100);
        if (choice < 10) finishRun();
        else if (choice < 20) editLog();
        else if (choice < 26) deleteLog();
        else if (choice < 28) clearHistory();
        else if (choice < 30) resetApp();
        else if (choice < 40) { note("start a pass"); (pick(2) ? launchSync : signInSync)->synchWorkoutsToServer(); }
        else if (choice < 48) answerPrompt();
        else if (choice < 78) deliver();
        else if (choice < 80) timeOut();
        else if (choice < 84) { note(online ? "go offline" : "come back online"); setOnline(!online); }
        else if (choice < 86) { if (signedIn) { note("sign out"); signOut(); } else { note("sign in"); signInAgain(); } }
        else if (choice < 87) switchUser();
        else if (choice < 90) relaunch();
        else if (choice < 92) earnBadge();
        else if (choice < 94) forgetServerId();
        else if (signedIn && online) {
            note("sync badges");
            BadgeManager::sharedInstance().syncBadgesWithServerComplete(nullptr, nullptr);
        }
        settle();
    }

    // ----- checks -----

    void checkDevice(const QString &when)
    {
        QMap<QString, int> seen;
        QMap<QString, QString> guids;
        for (const auto &log : localLogs()) {
            const QString identity = identityOf(*log);
            ++seen[identity];
            const QString guid = log->workoutGuid();
            if (!guid.isEmpty()) {
                if (guids.contains(guid))
                    problems << when + ": " + guids.value(guid) + " and " + identity + " share the server id " + guid;
                guids.insert(guid, identity);
            }
            if (!fates.contains(identity))
                problems << when + ": " + identity + " appeared from nowhere";
            else if (fates.value(identity) == Fate::Gone)
                problems << when + ": " + identity + " came back after it was deleted";
            else
                fates[identity] = Fate::Kept;
        }
        for (auto it = fates.cbegin(); it != fates.cend(); ++it) {
            if (seen.value(it.key()) > 1)
                problems << when + ": " + it.key() + " is on the device " + QString::number(seen.value(it.key())) + " times";
            if (it.value() == Fate::Kept && seen.value(it.key()) == 0)
                problems << when + ": " + it.key() + " went missing from the device";
        }
    }

    // Answers every request the client sends, one at a time in an order the
    // seed picks, until nothing waits: released together they would reach
    // the service in an order of the threads' choosing.
    void settleAnswering()
    {
        settle();
        for (int round = 0; round < 10000; ++round) {
            const auto waiting = gate.waiting();
            if (waiting.isEmpty())
                return;
            const auto &request = waiting.at(qsizetype(pick(waiting.size())));
            note(QString("  answer \"%1\"").arg(request.key.left(160)));
            if (!gate.deliver(request.id, Delivery::Answer))
                problems << "the service never finished a request";
            settle();
        }
        problems << "the client never stopped sending";
    }

    void converge()
    {
        note("-- the network comes back; passes run until quiet");
        setOnline(true);
        convergeAs(signedInAs);
        if (secondRunnerCame) {
            // Then the other person signs in, and their passes run.
            if (signedIn)
                signOut();
            signedInAs = signedInAs == kFirstRunner ? kSecondRunner : kFirstRunner;
            note("-- sign in as " + signedInAs + "; passes run until quiet");
            convergeAs(signedInAs);
        }
    }

    void convergeAs(const QString &runner)
    {
        // Twice: a reset waiting for the pass that an open prompt holds
        // runs once it is answered, and signs out.
        for (int round = 0; round < 2; ++round) {
            if (!signedIn)
                signInAgain();
            settleAnswering();
            for (auto *prompt : alertsTitled(SyncWorkoutHelper::kPromptTitle))
                prompt->dismissWithClickedButtonIndex(1, false);
            settleAnswering();
        }
        for (int pass = 0; pass < 6; ++pass) {
            const qsizetype uploadsBefore = workouts.uploadsOf(serverUserOf(runner)).size();
            launchSync->synchWorkoutsToServer();
            settleAnswering();
            const bool prompted = !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty();
            for (auto *prompt : alertsTitled(SyncWorkoutHelper::kPromptTitle))
                prompt->dismissWithClickedButtonIndex(1, false);
            settleAnswering();
            if (!prompted && workouts.uploadsOf(serverUserOf(runner)).size() == uploadsBefore)
                break;
        }
        BadgeManager::sharedInstance().syncBadgesWithServerComplete(nullptr, nullptr);
        settleAnswering();
    }

    static QVariantMap comparable(const QVariantMap &fields)
    {
        return {{"message", fields.value("message").toString()}, {"visibility", fields.value("visibility")},
                {"distance", fields.value("distance")}, {"elapsedTime", fields.value("elapsedTime")}};
    }

    void checkConverged()
    {
        checkDevice("after convergence");
        const QStringList runners = secondRunnerCame ? QStringList{kFirstRunner, kSecondRunner} : QStringList{kFirstRunner};
        QMap<QString, QMap<QString, QVariantMap>> servers;   // runner -> guid -> listed
        for (const QString &runner : runners) {
            for (const QVariant &item : workouts.logsOf(serverUserOf(runner))) {
                const QVariantMap listed = item.toMap();
                servers[runner].insert(listed.value("guid").toString(), listed);
                const QString identity = identityOfServerLog(listed);
                if (fates.value(identity, Fate::Gone) == Fate::Gone)
                    problems << "the server of " + runner + " holds " + identity + ", which was deleted or never made";
                const QString owner = ownerOf.value(identity);
                if (!owner.isEmpty() && owner != runner)
                    problems << "the server of " + runner + " holds " + identity + ", a run of " + owner;
            }
        }
        QMap<QString, QList<qint64>> places;   // user and workout name -> places held
        for (auto server = servers.cbegin(); server != servers.cend(); ++server) {
            for (const QVariantMap &listed : server.value())
                places[server.key() + " " + listed.value("workoutName").toString()] << listed.value("iteration").toLongLong();
        }
        for (auto it = places.begin(); it != places.end(); ++it) {
            std::sort(it->begin(), it->end());
            for (qsizetype i = 0; i < it->size(); ++i) {
                if (it->at(i) != i + 1) {
                    problems << "the places of " + it.key() + " on the server do not run 1..n";
                    break;
                }
            }
        }
        for (const auto &log : localLogs()) {
            const QString identity = identityOf(*log);
            const QString runner = WorkoutLogAccounts::accountOf(*log);
            const QString owner = ownerOf.value(identity);
            if (!owner.isEmpty() && runner != owner) {
                problems << identity + ", a run of " + owner + ", is kept for \"" + runner + "\"";
                continue;
            }
            if (!log->uploaded()) {
                problems << identity + " is still waiting for its upload";
                continue;
            }
            auto &server = servers[runner];
            // Its place on its user's server counts that user's runs only.
            const QString place = QString::number(
                WorkoutLogAccounts::completedRunsOf(quint32(log->workoutIndex()), runner).indexOf(log) + 1);
            QString guid = log->workoutGuid();
            if (guid.isEmpty()) {
                // No id (from the legacy archive): the server knows it by its place.
                for (const QVariantMap &listed : server) {
                    if (listed.value("workoutName") == nameOf(log->workoutIndex()) && listed.value("iteration") == place)
                        guid = listed.value("guid").toString();
                }
            }
            if (!server.contains(guid)) {
                problems << identity + " is marked uploaded, but the server of \"" + runner + "\" lacks its id \""
                                + log->workoutGuid() + "\"";
                continue;
            }
            const QVariantMap copy = server.value(guid);
            if (!WorkoutWireFormat::isListedCopyOf(plan(), copy, *log) || copy.value("iteration") != place)
                problems << identity + "'s server copy " + guid + " is " + identityOfServerLog(copy) + " at place "
                                + copy.value("iteration").toString() + ", not the run at place " + place;
            const QByteArray route = workouts.routeOf(serverUserOf(runner), guid);
            const qsizetype serverPoints = route.isEmpty() ? 0 : (route.size() - 48) / 32;
            const auto json = log->EntityByGpsRoute();
            const qsizetype points = json ? decodeRouteDocument(*json).value_or(QList<GpsRoutePoint>()).size() : 0;
            if (serverPoints != points)
                problems << identity + " has a route of " + QString::number(points) + " points, its server copy one of "
                                + QString::number(serverPoints);
            const auto fields = WorkoutWireFormat::uploadFields(*log, 1, nameOf(log->workoutIndex()));
            const QVariantMap mine = comparable(fields);
            const QVariantMap theirs = comparable(server.take(guid));
            if (mine != theirs) {
                problems << identity + " differs from its server copy: "
                                + QString::fromUtf8(platform::Json::serialize(mine).value_or("")) + " there "
                                + QString::fromUtf8(platform::Json::serialize(theirs).value_or(""));
            }
        }
        for (auto server = servers.cbegin(); server != servers.cend(); ++server) {
            for (const QVariantMap &orphan : server.value())
                problems << "the server of " + server.key() + " holds " + identityOfServerLog(orphan) + " ("
                                + orphan.value("guid").toString() + "), which is not on the device";
        }
        QSet<QString> serverBadges;
        for (const QVariant &badge : badges.badgesOf(serverUser()))
            serverBadges << badge.toMap().value("id").toString();
        for (const auto &record : m_badges->allBadgesOfUser(kUser)) {
            if (!record->isSynced())
                problems << "badge " + record->badgeId() + " is still waiting for its upload";
            else if (!serverBadges.contains(record->badgeId()))
                problems << "badge " + record->badgeId() + " is marked synced, but the server lacks it";
        }
    }

    // A new device and a new account on the service for the next seed.
    void startAfresh()
    {
        note("-- start afresh");
        gate.open();
        settle();
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        settle();
        gate.close();
        note("-- new store");
        closeStore();
        openStore();
        ++account;
        steps.clear();
        problems.clear();
        fates.clear();
        ownerOf.clear();
        accountWhenRemoved.clear();
        runsMade = 0;
        setOnline(true);
        launchSync = std::make_shared<SyncWorkoutHelper>();
        signInSync = std::make_shared<SyncWorkoutHelper>();
    }

    // Runs one seed; an empty answer means every check held.
    QStringList runSeed(std::uint64_t seed)
    {
        m_trace.start();
        std::seed_seq scrambled{seed};
        rng.seed(scrambled);
        signedInAs = kFirstRunner;
        secondRunnerCame = false;
        signIn();
        signedIn = true;
        loadUser();
        for (int i = 0; i < kStepsPerSeed && problems.isEmpty(); ++i) {
            step();
            checkDevice(QString("after step %1").arg(steps.size()));
        }
        if (problems.isEmpty()) {
            converge();
            checkConverged();
        }
        return problems;
    }
};

std::uint64_t envNumber(const char *name, std::uint64_t fallback)
{
    bool ok = false;
    const qulonglong number = qgetenv(name).toULongLong(&ok);
    return ok ? number : fallback;
}

// The suite's seeds in blocks, which run side by side; with the variables
// above set, the first block runs what they say and the others skip.
//
// Each block runs its seeds in a child process of this program (the same
// case, with KOVA_SYNC_CHILD set), which reports each seed as it starts and
// ends. A seed that crashes the child, or makes no progress for
// KOVA_SYNC_SEED_TIMEOUT seconds (90 unless set), fails with its number;
// the child is then started again at the next seed.
class SyncRandomSeeds : public SyncRandomTest, public ::testing::WithParamInterface<int>
{
};

constexpr const char *kSeedStart = "KOVA_SYNC_SEED_START ";
constexpr const char *kSeedEnd = "KOVA_SYNC_SEED_END ";
constexpr const char *kSeedReport = "KOVA_SYNC_SEED_REPORT ";

void tellParent(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Runs seeds [first, end) in children of this program; answers the
// failures, each naming its seed.
QStringList runSeedsInChildren(std::uint64_t first, std::uint64_t end)
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QString("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name());
    const int seedTimeout = int(envNumber("KOVA_SYNC_SEED_TIMEOUT", 90));
    QStringList failures;
    std::uint64_t ran = 0;
    std::uint64_t next = first;
    while (next < end && failures.size() < 5) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KOVA_SYNC_CHILD", "1");
        environment.insert("KOVA_SYNC_FIRST_SEED", QString::number(next));
        environment.insert("KOVA_SYNC_SEEDS", QString::number(end - next));
        environment.remove("KOVA_SYNC_SEED");
        // The parent bounds every seed; the child's case may run long.
        environment.insert("KOVA_TEST_CASE_TIMEOUT", "1000000");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {filter});
        if (!child.waitForStarted(30000))
            return failures << "the child program for seed " + QString::number(next) + " did not start";
        std::optional<std::uint64_t> running;
        QStringList report;
        QStringList tail;   // the child's last lines, for a crash
        QByteArray pending;
        QElapsedTimer progress;
        progress.start();
        bool hung = false;
        const auto takeLines = [&] {
            pending += child.readAll();
            qsizetype cut;
            while ((cut = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(cut);
                pending.remove(0, cut + 1);
                if (line.startsWith(kSeedStart)) {
                    running = line.mid(qsizetype(std::strlen(kSeedStart))).toULongLong();
                    report.clear();
                    tail.clear();
                    progress.restart();
                } else if (line.startsWith(kSeedReport)) {
                    report << QString::fromUtf8(line.mid(qsizetype(std::strlen(kSeedReport))));
                } else if (line.startsWith(kSeedEnd)) {
                    const std::uint64_t seed = line.mid(qsizetype(std::strlen(kSeedEnd))).toULongLong();
                    ++ran;
                    if (!report.isEmpty())
                        failures << report.join('\n');
                    report.clear();
                    running.reset();
                    next = seed + 1;
                    progress.restart();
                } else {
                    tail << QString::fromUtf8(line);
                    if (tail.size() > 30)
                        tail.removeFirst();
                }
            }
        };
        while (child.state() != QProcess::NotRunning) {
            child.waitForReadyRead(1000);
            takeLines();
            if (failures.size() >= 5) {
                child.kill();
                child.waitForFinished(10000);
                return failures;
            }
            if (progress.elapsed() > qint64(seedTimeout) * 1000) {
                hung = true;
                child.kill();
                child.waitForFinished(10000);
                break;
            }
        }
        takeLines();
        if (!running) {
            if (next < end && child.exitStatus() != QProcess::NormalExit)
                return failures << "the child program died between seeds at seed " + QString::number(next);
            if (next < end)
                return failures << "the child program stopped before seed " + QString::number(next);
            break;
        }
        const QString how = hung ? QString("hung (no progress in %1 s)").arg(seedTimeout)
                                 : child.exitStatus() == QProcess::CrashExit ? QString("crashed")
                                                                           : QString("ended the program (exit code %1)").arg(child.exitCode());
        failures << QString("seed %1 %2; the child's last lines:\n  %3").arg(*running).arg(how, tail.join("\n  "));
        ++ran;
        next = *running + 1;
    }
    tellParent(QString("sync seeds %1 to %2: %3 ran, %4 failed")
                   .arg(first).arg(end - 1).arg(ran).arg(failures.size()).toUtf8());
    return failures;
}

TEST_P(SyncRandomSeeds, EveryRunSurvivesTheSync)
{
    const bool child = qEnvironmentVariableIsSet("KOVA_SYNC_CHILD");
    const bool chosen = qEnvironmentVariableIsSet("KOVA_SYNC_SEEDS") || qEnvironmentVariableIsSet("KOVA_SYNC_SEED");
    if (chosen && !child && GetParam() > 0)
        GTEST_SKIP() << "the first block runs the seeds chosen";
    std::uint64_t first = 1 + std::uint64_t(GetParam()) * kSeedsPerBlock;
    std::uint64_t count = kSeedsPerBlock;
    if (chosen) {
        first = envNumber("KOVA_SYNC_FIRST_SEED", 1);
        count = envNumber("KOVA_SYNC_SEEDS", kSeedsPerBlock * kBlocks);
    }
    if (const std::uint64_t only = envNumber("KOVA_SYNC_SEED", 0)) {
        first = only;
        count = 1;
    }
    if (!child) {
        for (const QString &failure : runSeedsInChildren(first, first + count))
            ADD_FAILURE() << qPrintable(failure);
        return;
    }
    const std::uint64_t crashAt = envNumber("KOVA_SYNC_CRASH_SEED", 0);
    const std::uint64_t hangAt = envNumber("KOVA_SYNC_HANG_SEED", 0);
    for (std::uint64_t seed = first; seed < first + count; ++seed) {
        tellParent(kSeedStart + QByteArray::number(qulonglong(seed)));
        // The harness's own test: a seed that crashes or hangs on purpose.
        if (seed == crashAt)
            std::abort();
        while (seed == hangAt)
            QThread::sleep(1);
        const QStringList found = runSeed(seed);
        if (!found.isEmpty()) {
            const QString text = QString("seed %1:\n  %2\nsteps:\n  %3").arg(seed).arg(found.join("\n  "), steps.join("\n  "));
            for (const QString &line : text.split('\n'))
                tellParent(kSeedReport + line.toUtf8());
        }
        tellParent(kSeedEnd + QByteArray::number(qulonglong(seed)));
        startAfresh();
    }
}

// The harness itself: a seed that crashes and one that hangs fail with
// their numbers, and the seeds after them still run.
TEST(SyncRandomHarness, ACrashOrAHangFailsItsSeedAndTheRunGoesOn)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KOVA_SYNC_FIRST_SEED", "1");
    environment.insert("KOVA_SYNC_SEEDS", "4");
    environment.insert("KOVA_SYNC_CRASH_SEED", "2");
    environment.insert("KOVA_SYNC_HANG_SEED", "3");
    environment.insert("KOVA_SYNC_SEED_TIMEOUT", "3");
    environment.remove("KOVA_SYNC_SEED");
    environment.remove("KOVA_SYNC_CHILD");
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=Blocks/SyncRandomSeeds.EveryRunSurvivesTheSync/Seeds1To50"});
    ASSERT_TRUE(run.waitForFinished(100000));
    const QString output = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << qPrintable(output);
    EXPECT_NE(run.exitCode(), 0);
    EXPECT_TRUE(output.contains("seed 2 crashed")) << qPrintable(output);
    EXPECT_TRUE(output.contains("seed 3 hung")) << qPrintable(output);
    EXPECT_TRUE(output.contains("sync seeds 1 to 4: 4 ran, 2 failed")) << qPrintable(output);
}

INSTANTIATE_TEST_SUITE_P(Blocks, SyncRandomSeeds, ::testing::Range(0, kBlocks),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return "Seeds" + std::to_string(1 + info.param * kSeedsPerBlock) + "To"
                                    + std::to_string((info.param + 1) * kSeedsPerBlock);
                         });

} // namespace
} // namespace kova::test
