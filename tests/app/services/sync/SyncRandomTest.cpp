// A randomized test of the workout sync. For each seed a generator picks,
// step by step, what the user and the network do next: finish a run (now
// and then with the clock set back, so that it ends before runs of its
// workout already there; its end now and then with a fraction of a second,
// some within a millisecond of the next), start a workout and later save or discard it
// while passes, deletes and clears go on, edit (the store, or the pager's
// edit screen: a visibility chosen and a message typed, saved or cancelled
// a step or more later), delete (a run from the Log tab or the pager, or a
// whole day), take a run as moved from the legacy archive (no server id:
// deleted by its place), clear history, reset the app, start a pass,
// answer the import prompt, earn and sync badges, go offline and back, sign
// out and in (as the same user or as a second one, mid-pass or between
// passes), quit and relaunch, kill the app mid-pass (each request out
// handled by the service or not, its answer never coming; the store as last
// saved), let another device of the signed-in account change the server
// (its upload of a new run, one ending after every run or before some,
// whose place moves the later runs down, listed now and then with its date
// in another zone than UTC or with none, its route now and then one the
// server lists but never serves; its delete of a run, moving them up; also
// while the import prompt is open), and deliver one waiting request with an
// outcome (answered, answer lost, 500, 401 then a token refresh, connection
// dropped, refused, timed out; route downloads too). Every request to the
// web API waits at a gate until a step delivers it, so a seed always gives
// the same interleaving. After every step the device is checked; at the end
// the network comes back, passes run until quiet for each user who signed
// in, and the device and each user's server are compared: no run is on a
// server twice, no run of one user is on the other's server; each uploaded log's server copy, found
// by its id (by its place without one), is a copy of it with its route;
// the runs only a server held (another device's, or removed from the
// device without a delete by the user) are still there or on the device,
// unless a delete of the user (out, or failed: it may have landed) could
// have taken them; every log waiting for its upload was named to the user by the last
// pass's "Sync problem" alert as held back; and none waits on a workout
// whose server lists a run with a route it never serves. After every step
// and at the end, every route a run carries, on the device or in a listed
// copy on a server, is its own (each run's route starts at a latitude of
// its own). No run of one user leaves the
// device by the other's "Clear history" or day delete (one while nobody
// is signed in takes every run); no distance badge of one user, in the store or on
// their server, is more than their own runs and nobody's ever added up to
// (each user has a badge account of their own); and no pass of one user
// shows "Sync problem" while the other is signed in. Each run's visibility, on the
// device and in its server copy, is the one its user saved: a choice made
// on the statistics screen (which only Log Workout or the app's end
// closes) or on the edit screen (left with Cancel) and not saved is never
// sent. After every step, no run of one user has reached the other's
// server, and a run left its user's server only by a delete of that user
// (or of their other device); the wider world switches users while a
// delete, a clear, a list or the import prompt is out, and deletes the
// other user's runs from the Log tab.
//
// The suite runs seeds 1 to 300 in six blocks of 50 (a few seconds each on
// an idle machine), and seeds 1 to 60 of the aimed mix in two blocks (KOVA_SYNC_AIMED=1),
// where each seed takes one family of steps aimed at a narrow interleaving
// (see aimedStep). More seeds, or one seed again:
//   KOVA_SYNC_SEEDS=2000 build/bin/app_services_sync_tests --gtest_filter='*SyncRandom*'
//   KOVA_SYNC_SEED=1234 build/bin/app_services_sync_tests --gtest_filter='*SyncRandom*'
// (KOVA_SYNC_FIRST_SEED moves the first seed of a run of many;
// KOVA_SYNC_MAX_FAILURES=N goes on past the usual five failures;
// KOVA_SYNC_TRACE=1 prints each step as it runs; with KOVA_SYNC_AIMED=1,
// KOVA_SYNC_FAMILY=N runs only the seeds of family N.) The families: 0
// accounts switched around requests (and clears, day deletes and badges
// around the switch), 1 server ids, places and copies,
// 2 routes (with checks of its own: every run keeps the route it was
// first seen with, and a pass it drives to its end while a run waits for
// its route tells the user that runs are held back; another device moves a
// run while its route comes down), 3 deletes by place
// and by id (and in a quarter of its seeds, of runs the server holds
// twice), 4 the import prompt, lists and resets (with a check of its
// own: a prompt a pass opens after a delete landed offers none of the runs
// it took; another device uploads or deletes while the prompt is open),
// 5 edits and resets around uploads.
// The steps take in the wider world: another device of the account, kills
// of the app mid-pass, workouts in progress, the edit and statistics
// screens, runs ending before others and a second user. A step added to
// the generator changes what each seed does, so seed numbers hold only for
// the generator they were found with. Long surveys run in chunks of 500
// side by side, with KOVA_SYNC_FIRST_SEED. In the aimed mix the gate
// holds requests alike (two lists out together) in the order the client
// sent them, whatever order the service's threads take, so that no seed
// takes another path for their sake, alone or within its chunk. The other
// two mixes keep what their seeds were recorded with: requests alike in
// the order their threads arrive, so a few of their seeds whose steps pick
// among them take another path now and then. In any mix a seed may still
// take another path where more requests are out than the client has
// connections, or a dropped request is sent again: which of them reach the
// service before the client comes to rest is the connections' timing (a
// seed or two in a hundred). Run a failing seed alone and within its chunk
// before writing it down.
// A failing seed prints its steps, ready to be written down as a plain test.
// KOVA_SYNC_WIDE=1 adds the wide mix's steps (see wideStep) to the seeds
// run; the suite does not run it yet: of its seeds 1 to 500, these fail on
// the pass of callbacks (replay with KOVA_SYNC_WIDE=1 KOVA_SYNC_SEED=<n>):
//   "No thanks" holds later runs: 21 35 190 225 227 235 249 317 418 442 481
//   an end made up for an undated run goes up: 188 387 449 487
//   both: 2 94 282
//   a synced run of nobody's, moved from the legacy archive, stays so: 170
// Long runs need KOVA_TEST_CASE_TIMEOUT (seconds per case) above its 120.
// The seeds run in a child process, so a seed that crashes or hangs fails
// with its number and the run goes on at the next seed (see SyncRandomSeeds).
//
// The service knows a log by (workout name, iteration), the iteration being
// the log's place among its workout's logs, and moves the later logs of a
// workout up a place when one is deleted, as the device does. A pass
// compares each place with the list before it uploads, so an upload never
// replaces another run. Runs of a workout kept on the server only (removed
// from the device by Reset App or a delete while signed out) hold back the later
// uploads of that workout until they are imported; KOVA_SYNC_ALL_FAULTS=1
// lets the generator make runs then. Where later runs of a day land while
// an earlier one never does and is then deleted, the server counts one
// place more: the runs go up again to their own places and the old copy
// left at the extra place is deleted. At convergence every request is
// answered, one at a time in the seed's order.

#include "tests/app/services/sync/SyncTestSupport.h"

#include "app/services/history/BadgeRecord.h"
#include "app/services/history/GpsRoutePoint.h"
#include "app/services/history/RouteUploadFile.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/badges/BadgeManager.h"
#include "app/services/sync/KovaJournalAPIManager.h"
#include "app/services/sync/WorkoutLogCopies.h"
#include "app/services/sync/WorkoutNetworkUploader.h"
#include "app/features/history/pager/UpdateWorkoutLogViewController.h"
#include "app/features/history/statistics/WorkoutStatisticsViewController.h"
#include "app/screenkit/shell/kovaPlaceHolderTextView.h"
#include "platform/network/HttpSessionManager.h"
#include "platform/network/NetworkAccess.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QScopeGuard>
#include <QSet>
#include <QTimeZone>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <tuple>

namespace kova::test {
namespace {

// The suite runs kBlocks * kSeedsPerBlock seeds, and kAimedBlocks *
// kAimedSeedsPerBlock of the aimed mix.
constexpr int kBlocks = 6;
constexpr int kSeedsPerBlock = 50;
constexpr int kAimedBlocks = 2;
constexpr int kAimedSeedsPerBlock = 30;
constexpr int kStepsPerSeed = 40;
// HTTP/1.1 connections the client opens to one host.
constexpr int kConnectionsPerHost = 6;

// What the service does with one request it was holding.
enum class Delivery { Answer, LoseAnswer, ServerError, Unauthorized, Drop, Refuse, AnswerWithoutId };

const char *deliveryName(Delivery delivery)
{
    static const char *const names[] = {"answer", "lose answer", "500", "401", "drop", "refuse", "answer without an id"};
    return names[int(delivery)];
}

thread_local bool t_refuse = false;
// A save stored, and answered "success" without the run's id.
thread_local bool t_withoutId = false;
thread_local int t_request = -1;

// Holds every workout and badge request of the API service until the test
// delivers it. Runs on the service's threads (arrive, handled) and the
// test's thread (the rest). A request that arrives wakes the test's thread,
// which may be waiting in its event loop for the client to come to rest.
// The client numbers its requests in the order it sends them (in the
// header field kSendOrderHeader, while the test lives). In the aimed mix
// requests alike are held in that order, not in the order the service's
// threads happen to reach the gate; the other mixes keep the order of
// arrival their seeds were recorded with.
class RequestGate
{
public:
    static constexpr const char *kSendOrderHeader = "X-Kova-Send-Order";

    // Made on the test's thread.
    RequestGate()
        : m_testThread(QAbstractEventDispatcher::instance())
    {
    }

    struct Waiting
    {
        int id;
        QString key;          // what the request is, independent of timing
        quint64 sent = 0;     // its place in the client's order of sending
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
        m_waiting.append(Waiting{id, keyOf(request), request.header(kSendOrderHeader).toULongLong()});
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
        case Delivery::AnswerWithoutId: t_withoutId = true; t_request = id; return LocalService::Fault::None;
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

    // Requests alike in the order the client sent them (else as they
    // arrived).
    void orderAlikeBySending(bool bySending)
    {
        std::lock_guard lock(m_mutex);
        m_alikeBySending = bySending;
    }
    // The waiting requests, ordered by what they are, and requests alike
    // as orderAlikeBySending says.
    QList<Waiting> waiting() const
    {
        std::lock_guard lock(m_mutex);
        QList<Waiting> list = m_waiting;
        std::stable_sort(list.begin(), list.end(), [this](const Waiting &a, const Waiting &b) {
            return m_alikeBySending ? std::tie(a.key, a.sent) < std::tie(b.key, b.sent) : a.key < b.key;
        });
        return list;
    }
    // Every request held, given up by its client or not: each keeps its
    // connection busy until the service answers it or drops it (the client
    // does not close a connection it has given up on).
    int held() const
    {
        std::lock_guard lock(m_mutex);
        return int(m_waiting.size());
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
        m_badgeDeliveries += std::count_if(m_waiting.cbegin(), m_waiting.cend(), [id](const Waiting &w) {
            return w.id == id && w.key.startsWith(kBadgePaths);
        });
        m_waiting.removeIf([id](const Waiting &w) { return w.id == id; });
        m_decided.insert(id, delivery);
        m_changed.notify_all();
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_done.contains(id); });
    }
    // How many badge requests have been delivered: the badges in the store
    // and on the servers change only after one (or a pop-up).
    int badgeDeliveries() const
    {
        std::lock_guard lock(m_mutex);
        return m_badgeDeliveries;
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
    int m_badgeDeliveries = 0;
    static constexpr const char *kBadgePaths = "/rest/fitness/";
    bool m_open = false;
    bool m_alikeBySending = false;
};

// What may become of one run (a plan index and an end second).
enum class Fate {
    Kept,     // the user keeps it: on the device once, and on the server after convergence
    Gone,     // deleted or cleared everywhere: never seen again
    Either,   // removed from the device only: the server may bring it back
};

// How the wide mix shapes a run of another device.
struct OtherRunShape
{
    // Ending in the second of another run of its workout, longer.
    bool twin = false;
    // Listed without a date, or in a zone the device cannot read, unless
    // it ends within seconds of another run.
    enum class Date { AsPicked, None, Unreadable } date = Date::AsPicked;
};

class SyncRandomTest : public WorkoutSyncTest
{
public:
    // The aimed mix's families of steps (see aimedStep).
    static constexpr int kFamilies = 6;

protected:
    RequestGate gate;
    std::mt19937_64 rng;
    QStringList steps;
    QStringList problems;
    QElapsedTimer m_trace;   // wall time of the trace only
    QMap<QString, Fate> fates;
    int runsMade = 0;
    // Bumped by each kill: what the screens of the killed app were waiting
    // for does nothing when it comes.
    int lives = 0;
    // A workout started and not saved yet (in the store, unfinished).
    std::shared_ptr<WorkoutLogRecord> running;
    // The statistics screen of a workout just finished, until Log Workout.
    std::shared_ptr<WorkoutStatisticsViewController> statistics;
    // The pager's edit screen, open over a run.
    std::shared_ptr<UpdateWorkoutLogViewController> editor;
    // After the edit screen's Save, the pager sends the run at its place.
    class PagerAfterEdit : public UpdateLogProtocol
    {
    public:
        explicit PagerAfterEdit(SyncRandomTest &test) : m_test(test) {}
        void userWorkoutLogHasBeenUpdated(const std::shared_ptr<WorkoutLogRecord> &log) override
        {
            if (!m_test.signedIn || !m_test.online)
                return;
            auto helper = std::make_shared<WorkoutNetworkHelper>();
            helper->syncWorkoutLogAtItsPlace(log, [helper](const QVariant &) {}, [helper](const platform::Error &) {});
        }

    private:
        SyncRandomTest &m_test;
    };
    std::shared_ptr<PagerAfterEdit> pagerAfterEdit = std::make_shared<PagerAfterEdit>(*this);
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
    // The user id of each runner's record: the badge store keeps each
    // user's badges apart.
    static QString userIdOf(const QString &runner) { return runner == kSecondRunner ? QStringLiteral("13") : kUser; }
    // The user record the service answers, as the runner of the request's
    // token has it. Runs on the service's threads.
    ScriptedAnswer userRecordOf(const RecordedRequest &request, const ScriptedAnswer &answer) const
    {
        QVariantMap body = platform::Json::parse(answer.body).value_or(QVariant()).toMap();
        QVariantMap results = body.value("results").toMap();
        if (!results.contains("mobileUser"))
            return answer;
        QVariantMap user = results.value("mobileUser").toMap();
        user.insert("userId", userIdOf(signOn.userNameForAuthorization(request.header("authorization")).value_or(QString()))
                                  .toLongLong());
        results.insert("mobileUser", user);
        body.insert("results", results);
        return ScriptedAnswer::json(body, answer.status);
    }
    // Who was signed in when each run was made ("" for nobody).
    QMap<QString, QString> ownerOf;
    // The account each run removed from the device only was kept for then
    // ("" for nobody's): its copy, if any, is on that account's server.
    QMap<QString, QString> accountWhenRemoved;
    // Runs that only the server of their account (accountWhenRemoved) held
    // when they left the device, or that another device made: they stay
    // there unless the user deletes them.
    QSet<QString> serverOnly;
    // Whether a "Sync problem" alert told the user that runs are held back,
    // since the last pass of the convergence began.
    bool toldHeld = false;
    // Whether the last pass of each runner's convergence told so.
    QMap<QString, bool> toldHeldTo;

    void SetUp() override
    {
        WorkoutSyncTest::SetUp();
        // Each runner's workouts and badges on an account of their own.
        const auto userFor = [this](const QString &authorization) -> std::optional<QString> {
            const auto runner = signOn.userNameForAuthorization(authorization);
            return runner ? std::optional<QString>(serverUserOf(*runner)) : std::nullopt;
        };
        workouts.setUserForAuthorization(userFor);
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
            if (std::exchange(t_withoutId, false) && request.path == WorkoutNetworkHelper::kUploadPath
                && answer.body.contains("\"workoutGuid\""))
                answer = ScriptedAnswer::json(QVariantMap{{"success", true}});
            else if (auto badge = badges.answer(request))
                answer = *badge;
            else if (auto user = users.answer(request))
                answer = userRecordOf(request, *user);
            gate.handled();
            return answer;
        });
        apiService.setFaults([this](const RecordedRequest &request) { return gate.arrive(request); });
        platform::NetworkAccess::setSendOrderHeaderForTesting(RequestGate::kSendOrderHeader);
        // No "Sync problem" alert of one account's pass is shown to another.
        judgeSyncProblems([this](const QString &message) {
            watchPass();
            const QString now = WorkoutLogAccounts::signedInAccount();
            if (passOf && *passOf != now) {
                problems << QString("a pass of \"%1\" showed \"Sync problem\" while \"%2\" is signed in: %3")
                                .arg(*passOf, now, message.left(60));
            }
        });
    }
    void TearDown() override
    {
        gate.open();
        settle();
        platform::NetworkAccess::setSendOrderHeaderForTesting({});
        WorkoutSyncTest::TearDown();
    }

    std::uint64_t pick(std::uint64_t count) { return rng() % count; }
    // The fixture's log, its route (if any) starting at a latitude of the
    // run's own (routeLatitudeOf), so that a run given another's shows.
    std::shared_ptr<WorkoutLogRecord> makeLog(qint32 index, double endOffset, qint32 status = 2, int routePoints = 0)
    {
        return withItsOwnRoute(WorkoutSyncTest::makeLog(index, endOffset, status, routePoints));
    }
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
        // The runs a badge sync answered in this settle counts were on the
        // device before it or are after it.
        const bool badgesAnswered = gate.badgeDeliveries() != milesWatchedAt;
        if (badgesAnswered)
            watchMiles();
        const auto watchAtTheEnd = qScopeGuard([this, badgesAnswered] {
            if (badgesAnswered)
                watchMiles();
        });
        QTimer patience;
        patience.setSingleShot(true);
        patience.setInterval(50);
        const QDeadlineTimer giveUp(20000);
        int quiet = 0;
        while (quiet < 3 && !giveUp.hasExpired()) {
            const int arrivals = gate.arrivals();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            watchPass();
            for (auto *alert : platform::ui::AlertView::visibleAlerts()) {
                if (alert->title() == SyncWorkoutHelper::kProblemTitle
                    && alert->message().contains(SyncWorkoutHelper::kHeldMessage))
                    toldHeld = true;
                if (alert->title() != SyncWorkoutHelper::kPromptTitle)
                    alert->dismissWithClickedButtonIndex(0, false);
            }
            // The client sends at most kConnectionsPerHost requests to one
            // host at once; with that many held (those it gave up on too,
            // whose connections stay busy), the rest wait on its side.
            const int held = gate.clientsWaiting();
            const int running = int(platform::HttpSessionManager::runningTaskCount());
            if ((running == held || gate.held() >= kConnectionsPerHost) && arrivals == gate.arrivals()) {
                ++quiet;
            } else {
                quiet = 0;
                patience.start();
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
        }
        // A run imported without a date may go up again under another id
        // before the next check: its name on the device is learnt now.
        if (m_logs)
            learnNames();
        if (quiet < 3) {
            QStringList held;
            for (const auto &w : gate.waiting())
                held << (w.abandoned ? "(given up) " : "") + w.key.left(80);
            problems << QString("the client never came to rest: %1 requests out, %2 held at the service: %3")
                            .arg(platform::HttpSessionManager::runningTaskCount())
                            .arg(gate.clientsWaiting())
                            .arg(held.join("; "));
        }
    }

    // A run is known by its plan index and its end second, as the device
    // sends it (WorkoutWireFormat::endSecond). A run the other device listed
    // without a date is known by the end it was made with; the device, which
    // cannot read it, gives it an end of its own when it imports it (or
    // sends it again): that end is another name of the run (learnNames).
    // The wide mix makes a second run of a workout ending in the second of
    // another (sameSecondRun): it is kTwinLength seconds longer than any
    // other run the seed makes, and its name carries kTwinMark.
    static constexpr qint32 kTwinLength = 30000;
    static inline const QString kTwinMark = QStringLiteral("+long");
    static QString identityAt(qint32 index, double endOffset)
    {
        return QString::number(index) + "@" + QString::number(WorkoutWireFormat::endSecond(kEndOrigin + endOffset));
    }
    // The plan index and the end second a run's name holds.
    static qint32 indexOfIdentity(const QString &identity) { return identity.section('@', 0, 0).toInt(); }
    static qint64 endOfIdentity(const QString &identity)
    {
        return identity.section('@', 1).section('+', 0, 0).toLongLong();
    }
    static bool isTwin(const QString &identity) { return identity.endsWith(kTwinMark); }
    QString identityOf(const WorkoutLogRecord &log) const
    {
        // The device records which run listed without a date it imported a
        // log from: its end may be another run's second.
        for (const QString &id : WorkoutLogCopies::idsWithoutDate(log)) {
            if (undated.contains(id))
                return undated.value(id);
        }
        const QString raw = QString::number(log.workoutIndex()) + "@"
                            + QString::number(WorkoutWireFormat::endSecond(log.workoutEndTime()))
                            + (log.workoutTime() >= kTwinLength ? kTwinMark : QString());
        return otherNames.value(raw, raw);
    }
    QString identityOfServerLog(const QVariantMap &listed) const
    {
        const QString index =
            QString::number(WorkoutWireFormat::workoutIndexForName(plan(), listed.value("workoutName").toString()));
        if (const auto end = listedSecond(listed.value("completionDate").toString())) {
            const bool twin = listed.value("elapsedTime").toString().toLongLong() >= qint64(kTwinLength) * 1000;
            const QString raw = index + "@" + QString::number(*end) + (twin ? kTwinMark : QString());
            return otherNames.value(raw, raw);
        }
        return undated.value(listed.value("guid").toString(), index + "@-1");
    }
    // The end second of a listed date, read by the test itself: UTC, or
    // one of the zones the other device writes (otherZones).
    static std::optional<qint64> listedSecond(const QString &text)
    {
        static const QRegularExpression form(
            QStringLiteral("^\\w{3} (\\w{3}) (\\d\\d) (\\d\\d):(\\d\\d):(\\d\\d) (\\S+) (\\d{4})$"));
        const auto match = form.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        static const QStringList months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        std::optional<int> offset;
        if (match.captured(6) == "UTC")
            offset = 0;
        for (const auto &[zone, seconds] : otherZones()) {
            if (match.captured(6) == zone)
                offset = seconds;
        }
        if (!offset || !months.contains(match.captured(1)))
            return std::nullopt;
        const QDateTime date(QDate(match.captured(7).toInt(), int(months.indexOf(match.captured(1))) + 1,
                                   match.captured(2).toInt()),
                             QTime(match.captured(3).toInt(), match.captured(4).toInt(), match.captured(5).toInt()),
                             QTimeZone(*offset));
        return date.isValid() ? std::optional<qint64>(date.toSecsSinceEpoch()) : std::nullopt;
    }
    // Zones the other device's server copies are listed in besides UTC.
    static const QList<std::pair<QString, int>> &otherZones()
    {
        static const QList<std::pair<QString, int>> zones{
            {"CET", 3600},   {"CEST", 7200},  {"BST", 3600},         {"JST", 32400},
            {"NZDT", 46800}, {"AEDT", 39600}, {"GMT+05:30", 19800},  {"EST", -18000},
        };
        return zones;
    }
    // The date of a run ending at `second` as a server in `zone` lists it.
    static QString listedDateIn(qint64 second, const std::pair<QString, int> &zone)
    {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(second, QTimeZone(zone.second));
        return QLocale::c().toString(local, "ddd MMM dd HH:mm:ss") + " " + zone.first + " "
               + QString::number(local.date().year());
    }
    // The runs the other device listed without a date, by their ids.
    QMap<QString, QString> undated;
    // The names the device's ends give runs it imported without a date.
    QMap<QString, QString> otherNames;
    // A log on the device imported from a run listed without a date (under
    // its id, or as the device recorded it), whose end names no run: the
    // device's end for that run names it too, on the server as well once
    // the log goes up with it. A run deleted everywhere names nothing any
    // more: the device, which may never have held it, can make up its
    // second for a run listed without a date (another device deleted it
    // while the import prompt was open, and it was the midpoint of the
    // runs on either side).
    void learnNames()
    {
        for (const auto &log : localLogs()) {
            const QString raw = QString::number(log->workoutIndex()) + "@"
                                + QString::number(WorkoutWireFormat::endSecond(log->workoutEndTime()))
                                + (log->workoutTime() >= kTwinLength ? kTwinMark : QString());
            if ((fates.contains(raw) && fates.value(raw) != Fate::Gone) || otherNames.contains(raw))
                continue;
            const QStringList ids = QStringList{log->workoutGuid()} + WorkoutLogCopies::idsWithoutDate(*log);
            for (const QString &id : ids) {
                const auto run = undated.constFind(id);
                if (run == undated.cend() || raw == *run)
                    continue;
                otherNames.insert(raw, *run);
                note(QString("  %1, listed without a date, is %2 on the device").arg(*run, raw));
                break;
            }
        }
    }
    // An end of `index` some run is known by already (or another name of).
    bool endTaken(qint32 index, double endOffset) const
    {
        const QString identity = identityAt(index, endOffset);
        return fates.contains(identity) || otherNames.contains(identity);
    }
    // A fraction of a second for the end of a new run: none mostly, now and
    // then one within a millisecond of the next second (the device sends
    // the second it rounds to).
    double endFraction()
    {
        static const double fractions[] = {0, 0, 0, 0, 0.25, 0.5, 0.0004, 0.9994, 0.9995, 0.9996, 0.9999};
        return fractions[pick(std::size(fractions))];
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
        watchPass();
        MovaraTolvern::cacheToken(MTToken::fromJsonObject(signOn.issueToken(signedInAs)));
        signedIn = true;
        // As the sign-in manager does: the user's record loads while the
        // sync starts. It may wait long for a connection (the client's are
        // all held at the gate); the steps go on meanwhile.
        manager.getLoggedInUser([](const std::optional<platform::Error> &) {});
        signInSync->synchWorkoutsToServer();
    }
    // The account of the pass running, if one is, as the account signed
    // in when it was first seen running. A pass starts only in a step, and
    // the account changes only by signOut() and signInAgain(), which look
    // first.
    std::optional<QString> passOf;
    void watchPass()
    {
        if (!SyncWorkoutHelper::syncInProgress())
            passOf.reset();
        else if (!passOf)
            passOf = WorkoutLogAccounts::signedInAccount();
    }
    void signOut()
    {
        watchPass();
        Outcomes done;
        manager.logoutWithCompletion(done.completion());
        signedIn = false;
    }
    // The device's logs that were removed from it only.
    // Called before they go, while their accounts are known.
    void removedFromDevice(const QList<std::shared_ptr<WorkoutLogRecord>> &logs)
    {
        for (const auto &log : logs)
            removedFromDevice(identityOf(*log), WorkoutLogAccounts::accountOf(*log));
    }
    // A run of `account` removed from the device only: its server keeps it.
    void removedFromDevice(const QString &identity, const QString &account)
    {
        fates[identity] = Fate::Either;
        accountWhenRemoved[identity] = account;
        savedVisibility.remove(identity);
        if (!account.isEmpty() && !serverCopyOf(account, identity).isEmpty() && !mayBeDeleted(account, identity))
            serverOnly << identity;
    }
    // The listed copy of a run on the server of a runner (empty for none).
    QVariantMap serverCopyOf(const QString &runner, const QString &identity) const
    {
        for (const QVariant &item : workouts.logsOf(serverUserOf(runner))) {
            if (identityOfServerLog(item.toMap()) == identity)
                return item.toMap();
        }
        return {};
    }
    // The user deletes from the server of `runner` the runs `deleted` picks
    // (a whole day, every run): those only the server held may go.
    // Until it has answered, a delete by name or of every run may take any
    // run of its account and day (-1: every day) that reaches the server.
    // Answers the delete's number, for deleteAnswered().
    int userDeletesFromServer(const QString &runner, qint32 index)
    {
        const auto covers = [runner, index](const QString &account, const QString &identity) {
            return account == runner && (index < 0 || indexOfIdentity(identity) == index);
        };
        for (auto it = serverOnly.begin(); it != serverOnly.end();) {
            if (covers(accountWhenRemoved.value(*it), *it))
                it = serverOnly.erase(it);
            else
                ++it;
        }
        pendingDeletes.insert(++deletesTapped, covers);
        deletesOut << deletesTapped;
        return deletesTapped;
    }
    // A delete that failed may have landed, or land yet (its client gave
    // up waiting): it stays pending.
    void deleteAnswered(int number, const std::optional<platform::Error> &error)
    {
        deletesOut.remove(number);
        if (!error && pendingDeletes.contains(number))
            answeredSinceLook << pendingDeletes.take(number);
    }
    // Whether a run that only the server of `account` holds now may still
    // be taken by a delete of the user.
    bool mayBeDeleted(const QString &account, const QString &identity) const
    {
        for (const auto &covers : pendingDeletes) {
            if (covers(account, identity))
                return true;
        }
        return false;
    }
    int deletesTapped = 0;
    QMap<int, std::function<bool(const QString &account, const QString &identity)>> pendingDeletes;
    // Deletes and clears tapped whose completion has not come yet.
    QSet<int> deletesOut;
    // Deletes answered since the servers were last looked at: what they
    // took may have left since.
    QList<std::function<bool(const QString &account, const QString &identity)>> answeredSinceLook;
    // The runs each runner's server held when last looked at.
    QMap<QString, QSet<QString>> onServer;
    // The visibility each run on the device was last saved with (as the
    // upload sends it); a choice made on a screen and not saved is no
    // visibility of the run. Runs removed from the device are not followed.
    QMap<QString, QString> savedVisibility;
    static QString visibilityOfType(unsigned type) { return QStringList{"FRIENDS", "PUBLIC", "PRIVATE"}.at(qsizetype(type)); }
    static QString sentVisibilityOf(const WorkoutLogRecord &log)
    {
        return WorkoutWireFormat::uploadFields(log, 1, nameOf(log.workoutIndex())).value("visibility").toString();
    }
    bool onTheDevice(const QString &identity)
    {
        const auto logs = localLogs();
        return std::any_of(logs.cbegin(), logs.cend(), [&](const auto &log) { return identityOf(*log) == identity; });
    }

    // ----- steps -----

    // Workouts with runs removed from the device only (see the top).
    QSet<qint32> awayFromTheDevice() const
    {
        QSet<qint32> indexes;
        for (auto it = fates.cbegin(); it != fates.cend(); ++it) {
            if (it.value() == Fate::Either)
                indexes << indexOfIdentity(it.key());
        }
        return indexes;
    }
    void finishRun()
    {
        if (localLogs().size() >= 8 + longHistoryRuns)
            return;
        const qint32 index = QList<qint32>{0, 1, 2, 27}.at(qsizetype(pick(4)));
        if (!allFaults() && awayFromTheDevice().contains(index))
            return;
        // The clock set back now and then: the run ends before the runs
        // of its workout already on the device.
        const double end = endOffsetOf(index, pick(5) == 0);
        if (std::isnan(end))
            return;
        // Routes of differing lengths, so a run given another run's route shows.
        auto log = makeLog(index, end, 2, pick(2) ? 2 + int(pick(4)) : 0);
        fates[identityOf(*log)] = Fate::Kept;
        savedVisibility[identityOf(*log)] = sentVisibilityOf(*log);
        ownerOf[identityOf(*log)] = signedIn ? signedInAs : QString();
        note(QString("finish a run of index %1 (%2)").arg(index).arg(identityOf(*log)));
        uploadAsTheScreensDo(log);
    }
    // makeLog's end offset 0, as a time.
    static constexpr double kEndOrigin = 1'700'000'000.0 - 2000;
    static double endOffsetOfRun(const WorkoutLogRecord &log) { return log.workoutEndTime() - kEndOrigin; }
    // The end (as makeLog takes it) of a new run of `index`: after every
    // run made so far, or before some run of that workout on the device or
    // on the server; NaN when that end is taken.
    double endOffsetOf(qint32 index, bool earlier)
    {
        const double later = 100.0 * ++runsMade + endFraction();
        if (!earlier)
            return later;
        QList<double> ends;
        for (const auto &log : localLogs()) {
            if (log->workoutIndex() == index)
                ends << endOffsetOfRun(*log);
        }
        for (const QVariant &item : workouts.logsOf(serverUserOf(signedInAs))) {
            const QString identity = identityOfServerLog(item.toMap());
            if (indexOfIdentity(identity) == index)
                ends << double(endOfIdentity(identity)) - kEndOrigin;
        }
        const double before = ends.isEmpty() ? 0.0 : ends.at(qsizetype(pick(ends.size())));
        const double end = std::floor(before) - 1 - double(pick(40)) + endFraction();
        if (endTaken(index, end))
            return std::nan("");
        return end;
    }
    // The upload form of a route of `points` points (from `latitude` on).
    static QByteArray routeContainer(int points, double latitude = 52.5)
    {
        const auto route = decodeRouteDocument(routeJson(points, latitude));
        if (!route || !RouteUploadFile::compose(42.0, *route))
            return {};
        QFile file(RouteUploadFile::filePathWithWorkoutStartTime(42.0));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        file.close();
        file.remove();
        return bytes;
    }
    // Two devices that send to one place at once overwrite each other
    // whatever either does: the other device acts while this one has no
    // workout request out and no pass or upload under way (but a pass
    // waiting for the import prompt's answer).
    bool otherDeviceMayAct() const
    {
        const auto waiting = gate.waiting();
        const bool promptOpen = !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty();
        return (!SyncWorkoutHelper::syncInProgress() || promptOpen) && WorkoutUploadsInFlight::shared().isEmpty()
               && std::none_of(waiting.cbegin(), waiting.cend(),
                               [](const RequestGate::Waiting &w) { return w.key.startsWith("/fitness/"); });
    }
    // Another device signed in to the account the device was last signed
    // in to: between two steps its upload of a new run (ending after every
    // run, or before some: its place moves the later runs down a place) or
    // its delete of a run (moving the later runs up) lands on the server.
    void otherDevice()
    {
        if (!otherDeviceMayAct())
            return;
        const QString runner = signedInAs;
        const QString user = serverUserOf(runner);
        const QVariantList listed = workouts.logsOf(user);
        if (pick(3) == 0) {
            if (listed.isEmpty())
                return;
            otherDeviceDeletes(listed.at(qsizetype(pick(listed.size()))).toMap());
            return;
        }
        if (listed.size() >= 10 + longHistoryRuns)
            return;
        const qint32 index = QList<qint32>{0, 1, 2, 27}.at(qsizetype(pick(4)));
        const bool earlier = pick(2) == 0;
        otherDeviceUploads(index, earlier);
    }
    // The other device of the signed-in user deletes the listed run `gone`,
    // moving the later runs of its workout up. A run still on this device
    // goes up again; one the server alone held is gone: for good (with
    // forGood, when no list read before could bring it back), or unless a
    // list read before brings it back.
    void otherDeviceDeletes(const QVariantMap &gone, bool forGood = false)
    {
        const QString runner = signedInAs;
        const QString identity = identityOfServerLog(gone);
        note(QString("another device of %1 deletes %2 (%3 at place %4)")
                 .arg(runner, identity, gone.value("guid").toString(), gone.value("iteration").toString()));
        workouts.removeLog(serverUserOf(runner), gone.value("guid").toString());
        onServer[runner].remove(identity);
        serverOnly.remove(identity);
        bool onTheDevice = false;
        for (const auto &log : localLogs())
            onTheDevice = onTheDevice || identityOf(*log) == identity;
        if (!onTheDevice && forGood)
            fates[identity] = Fate::Gone;
        else if (!onTheDevice && fates.value(identity) == Fate::Kept)
            fates[identity] = Fate::Either;
    }
    // The other device's upload of a new run of `index`, ending after
    // every run or (earlier) before some.
    void otherDeviceUploads(qint32 index, bool earlier)
    {
        const double end = endOffsetOf(index, earlier);
        if (std::isnan(end))
            return;
        otherDeviceUploadsRunEnding(index, end);
    }
    // Whether the other device may act now (as otherDevice() sees it): no
    // pass, upload or workout request of this device under way.
    bool quietForTheOtherDevice() const
    {
        const auto waiting = gate.waiting();
        return !SyncWorkoutHelper::syncInProgress() && WorkoutUploadsInFlight::shared().isEmpty()
               && std::none_of(waiting.cbegin(), waiting.cend(),
                               [](const RequestGate::Waiting &w) { return w.key.startsWith("/fitness/"); });
    }
    // The other device of the signed-in user uploads a run of `index`
    // ending at `end`: at its place by its end, the later runs moving down;
    // with a route now and then (always, with routeAlways). Answers the
    // run's identity, or nothing when onlyWhenQuiet and this device is
    // busy (or a run of that identity is known already). The wide mix
    // shapes some runs (OtherRunShape).
    QString otherDeviceUploadsRunEnding(qint32 index, double end, bool onlyWhenQuiet = false, bool routeAlways = false,
                                        bool takingIds = false, OtherRunShape shape = {})
    {
        WorkoutLogRecord run;
        run.setWorkoutIndex(index);
        run.setWorkoutStartTime(1'700'000'000.0 - 4000 + end);
        run.setWorkoutStatus(2);
        run.setWorkoutEndTime(1'700'000'000.0 - 2000 + end);
        run.setWorkoutTime(1800 + qint32(std::abs(end)) % 1000 + (shape.twin ? kTwinLength : 0));
        const QString identity = identityOf(run);
        if (onlyWhenQuiet && (!quietForTheOtherDevice() || fates.contains(identity)))
            return {};
        const QString runner = signedInAs;
        const QString user = serverUserOf(runner);
        run.setDistance(1.0f + float(pick(50)) / 10.0f);
        run.setPace(900.0f);
        run.setCalories(250.0f);
        run.setMessage(QString("from the other device %1").arg(steps.size()));
        run.setVisibility(QStringList{"FRIENDS", "PUBLIC", "PRIVATE"}.at(qsizetype(pick(3))));
        // Its place among the server's runs of the workout, by their ends.
        qint64 place = 1;
        for (const QVariant &item : workouts.logsOf(user)) {
            const QString other = identityOfServerLog(item.toMap());
            if (indexOfIdentity(other) == index && endOfIdentity(other) < WorkoutWireFormat::endSecond(run.workoutEndTime()))
                ++place;
        }
        const QVariantMap fields = WorkoutWireFormat::uploadFields(run, place, nameOf(index));
        QVariantMap form;
        for (const char *field : {"workoutName", "elapsedTime", "distance", "walkDistance", "jogDistance", "averagePace",
                                  "averageWalkPace", "averageJogPace", "feeling", "message", "calories", "visibility"}) {
            if (fields.contains(field))
                form.insert(field, fields.value(field).toString());
        }
        form.insert("iteration", QString::number(place));
        // Its server lists the date in UTC mostly; now and then in its own
        // zone, or not at all.
        QString date = WorkoutEndpoints::listDateFromUploadDate(fields.value("completionDate").toString());
        auto dateForm = pick(8);
        if (shape.date != OtherRunShape::Date::AsPicked)
            dateForm = 2;
        // Without a date the device gives the run an end between its
        // neighbours': one a few seconds from it would take a neighbour's
        // second, which names that other run here. It is dated then.
        const qint64 second = WorkoutWireFormat::endSecond(run.workoutEndTime());
        const auto near = [&](const QString &other) {
            return indexOfIdentity(other) == index && std::abs(endOfIdentity(other) - second) <= 3;
        };
        for (const auto &log : localLogs())
            dateForm = dateForm == 2 && near(identityOf(*log)) ? 3 : dateForm;
        for (const QVariant &item : workouts.logsOf(user))
            dateForm = dateForm == 2 && near(identityOfServerLog(item.toMap())) ? 3 : dateForm;
        if (dateForm < 2)
            date = listedDateIn(WorkoutWireFormat::endSecond(run.workoutEndTime()),
                                otherZones().at(qsizetype(pick(otherZones().size()))));
        // The wide mix lists some in a zone the device cannot read.
        const bool unreadable =
            dateForm == 2
            && (shape.date == OtherRunShape::Date::AsPicked ? wideMix() && pick(2) == 0
                                                             : shape.date == OtherRunShape::Date::Unreadable);
        if (unreadable)
            date = listedDateIn(WorkoutWireFormat::endSecond(run.workoutEndTime()), {"QQT", 3 * 3600});
        if (dateForm != 2 || unreadable)
            form.insert("completionDate", date);
        const int points = routeAlways || pick(2) ? 2 + int(pick(4)) : 0;
        const QByteArray route = points ? routeContainer(points, routeLatitudeOf(identity)) : QByteArray();
        QString guid;
        if (takingIds) {
            // The runs from its place on each take the id of the run a
            // place down: the test knows the runs listed without a date
            // by their ids, which move with them.
            const auto idsByPlace = [&] {
                QMap<qint64, QString> ids;
                for (const QVariant &item : workouts.logsOf(user)) {
                    if (item.toMap().value("workoutName") == nameOf(index))
                        ids.insert(item.toMap().value("iteration").toLongLong(), item.toMap().value("guid").toString());
                }
                return ids;
            };
            const QMap<qint64, QString> before = idsByPlace();
            guid = workouts.resendLogsFrom(user, form, route);
            const QMap<qint64, QString> after = idsByPlace();
            QMap<QString, QString> moved;
            for (auto it = before.cbegin(); it != before.cend(); ++it) {
                if (it.key() >= place && undated.contains(it.value()))
                    moved.insert(after.value(it.key() + 1), undated.take(it.value()));
            }
            undated.insert(moved);
        } else {
            guid = workouts.insertLog(user, form, route);
        }
        if (dateForm == 2)
            undated.insert(guid, identity);
        if (dateForm == 2)
            listedWithoutADate.insert(identity, unreadable ? date : QString());
        note(QString("another device of %1 %2 %3 (%4 at place %5, %6 route points, dated %7)")
                 .arg(runner, takingIds ? "sends its runs again from" : "uploads", identity, guid)
                 .arg(place)
                 .arg(points)
                 .arg(dateForm == 2 && !unreadable ? QString("nothing") : date));
        if (points && pick(5) == 0)
            serveNoRouteOf(user, guid);
        fates[identity] = Fate::Either;
        ownerOf[identity] = runner;
        accountWhenRemoved[identity] = runner;
        savedVisibility[identity] = run.visibility();
        if (!mayBeDeleted(runner, identity))
            serverOnly << identity;
        return identity;
    }
    // A run of `index` finished now for the one signed in and sent as the
    // screens do: ending after every run of it or, with mayEndEarlier, now
    // and then before some; with a route now and then (withRoute). None
    // while the device holds eight runs or the server holds runs of the
    // workout the device lacks, unless whateverTheDeviceHolds.
    std::shared_ptr<WorkoutLogRecord> finishRunOf(qint32 index, bool mayEndEarlier, bool withRoute = true,
                                                  bool whateverTheDeviceHolds = false)
    {
        if (!whateverTheDeviceHolds
            && (localLogs().size() >= 8 || (!allFaults() && awayFromTheDevice().contains(index))))
            return nullptr;
        const double end = endOffsetOf(index, mayEndEarlier && pick(5) == 0);
        if (std::isnan(end))
            return nullptr;
        auto log = makeLog(index, end, 2, withRoute && pick(2) ? 2 + int(pick(4)) : 0);
        const QString identity = identityOf(*log);
        fates[identity] = Fate::Kept;
        savedVisibility[identity] = sentVisibilityOf(*log);
        ownerOf[identity] = signedIn ? signedInAs : QString();
        note(QString("finish a run of index %1 (%2)").arg(index).arg(identity));
        uploadAsTheScreensDo(log);
        settle();
        return log;
    }
    // A workout is started (its unfinished log in the store while passes,
    // deletes and clears go on); later it is discarded, or finished: saved,
    // its statistics screen shown (a visibility chosen there), and a step
    // or more later that screen's Log Workout.
    void workoutInProgress()
    {
        if (statistics) {
            // Another choice, or the app killed on the screen (it has no
            // other way out than Log Workout): the choice goes unsaved.
            const auto what = pick(4);
            if (what == 0) {
                statisticsChoice = unsigned(pick(3));
                note(QString("choose %1 on the statistics screen").arg(statisticsChoice));
                statistics->updateUIForShareType(statisticsChoice);
                return;
            }
            if (what == 1) {
                note("the app is killed on the statistics screen of " + identityOf(*statistics->workoutLog()));
                kill();
                return;
            }
            const auto screen = std::exchange(statistics, nullptr);
            note("Log Workout on the statistics screen of " + identityOf(*screen->workoutLog()));
            screen->logWorkout();
            if (inStore(screen->workoutLog()))
                savedVisibility[identityOf(*screen->workoutLog())] = visibilityOfType(statisticsChoice);
            return;
        }
        if (!running) {
            if (localLogs().size() >= 8)
                return;
            const qint32 index = QList<qint32>{0, 1, 2, 27}.at(qsizetype(pick(4)));
            if (!allFaults() && awayFromTheDevice().contains(index))
                return;
            running = makeLog(index, endOffsetOf(index, false), 1);
            const QString identity = identityOf(*running);
            fates[identity] = Fate::Kept;
            savedVisibility[identity] = sentVisibilityOf(*running);
            ownerOf[identity] = signedIn ? signedInAs : QString();
            note(QString("start a workout of index %1 (%2)").arg(index).arg(identity));
            return;
        }
        const auto log = std::exchange(running, nullptr);
        if (pick(3) == 0) {
            note("discard the workout " + identityOf(*log));
            fates[identityOf(*log)] = Fate::Gone;
            m_logs->deleteObject(log);
            return;
        }
        const auto type = unsigned(pick(3));
        note(QString("finish the workout %1; its statistics screen, choose %2").arg(identityOf(*log)).arg(type));
        log->setWorkoutStatus(2);
        m_logs->saveWorkoutLog(log);
        statistics = std::make_shared<WorkoutStatisticsViewController>();
        statistics->setWorkoutLog(log);
        statistics->view();
        statistics->updateUIForShareType(type);
        statisticsChoice = type;
    }
    unsigned statisticsChoice = 0;
    unsigned editorChoice = 0;
    bool inStore(const std::shared_ptr<WorkoutLogRecord> &log)
    {
        const auto logs = localLogs();
        return std::any_of(logs.cbegin(), logs.cend(), [&](const auto &stored) { return stored.get() == log.get(); });
    }
    // The pager's edit screen: opened over a run (a visibility chosen, a
    // message typed), then saved or cancelled a step or more later.
    void editScreen()
    {
        if (!editor) {
            auto log = randomLocalLog();
            if (!log || log->workoutStatus() != 2)
                return;
            editor = std::make_shared<UpdateWorkoutLogViewController>();
            editor->setWorkoutLog(log);
            editor->setWorkoutName(nameOf(log->workoutIndex()));
            editor->setLogDate(QStringLiteral("14 NOV 2023"));
            editor->setUpdateDelegate(pagerAfterEdit);
            editor->view();
            const auto type = unsigned(pick(3));
            editor->updateUIForShareType(type);
            editorChoice = type;
            QString what = QString("open the edit screen of %1, choose %2").arg(identityOf(*log)).arg(type);
            if (pick(2)) {
                editor->messageTextView()->setPlainText(QString("edited %1").arg(steps.size()));
                what += ", type a message";
            }
            note(what);
            return;
        }
        if (pick(4) == 0) {
            editorChoice = unsigned(pick(3));
            note(QString("choose %1 on the edit screen").arg(editorChoice));
            editor->updateUIForShareType(editorChoice);
            return;
        }
        const auto screen = std::exchange(editor, nullptr);
        if (pick(3) == 0) {
            note("cancel the edit screen");
            screen->cancelUpdateLog();
            return;
        }
        note("save the edit screen of " + identityOf(*screen->workoutLog()));
        screen->logWorkout();
        if (inStore(screen->workoutLog()))
            savedVisibility[identityOf(*screen->workoutLog())] = visibilityOfType(editorChoice);
    }
    // Edits one field of `log` as the seed picks (a message, a visibility,
    // or a distance) and saves it for its upload; answers the field's name.
    QString editAField(const std::shared_ptr<WorkoutLogRecord> &log, const QString &message)
    {
        const auto what = pick(3);
        if (what == 0)
            log->setMessage(message);
        else if (what == 1) {
            log->setVisibility(QStringList{"FRIENDS", "PUBLIC", "PRIVATE"}.at(qsizetype(pick(3))));
            savedVisibility[identityOf(*log)] = sentVisibilityOf(*log);
        } else
            log->setDistance(1.0f + float(pick(50)) / 10.0f);
        log->setUploaded(false);
        m_logs->saveObject(log);
        return QStringList{"message", "visibility", "distance"}.at(qsizetype(what));
    }
    void editLog()
    {
        const auto log = randomLocalLog();
        if (!log || log->workoutStatus() != 2)
            return;
        const QString field = editAField(log, QString("note %1").arg(steps.size()));
        note(QString("edit the %1 of %2").arg(field, identityOf(*log)));
        uploadAsTheScreensDo(log);
    }
    void deleteLog(std::shared_ptr<WorkoutLogRecord> chosen = nullptr)
    {
        auto log = chosen ? chosen : randomLocalLog();
        if (!log || log->workoutStatus() != 2)
            return;
        const auto how = pick(3);
        if (how == 2 && !chosen) {
            deleteDay(log->workoutIndex());
            return;
        }
        const bool pager = how == 1;
        note(QString("delete %1 (of \"%2\") from the %3")
                 .arg(identityOf(*log), WorkoutLogAccounts::accountOf(*log), pager ? "pager" : "Log tab"));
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
        // A run of the user only the server held before it came to the
        // device may go from there now, though the delete fail (it may
        // have landed).
        if (fate == Fate::Gone)
            serverOnly.remove(identity);
        pendingDeletes.insert(++deletesTapped, [identity, account = signedInAs](const QString &runner, const QString &run) {
            return runner == account && run == identity;
        });
        deletesOut << deletesTapped;
        journal->deleteWorkoutWithListLogModel(
            KovaJournalAPIManager::Row{log->workoutIndex(), 0, positionOf(log), log},
            [this, journal, log, identity, fate, number = deletesTapped, life = lives](const std::optional<platform::Error> &error, const QString &) {
                deleteAnswered(number, error);
                if (error || life != lives || log->isDeleted() || !log->managedObjectContext())
                    return;
                if (fate == Fate::Either)
                    removedFromDevice({log});
                else
                    fates[identity] = fate;
                m_logs->removeWorkoutLog(log);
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
            // Every run of the day goes, whichever account's: the next
            // person at the machine must not see it. The servers keep theirs.
            removedFromDevice(day);
            m_logs->deleteWorklogAtIndex(quint32(index), std::nullopt);
            return;
        }
        if (!online)
            return;   // "Cannot delete"
        auto journal = std::make_shared<KovaJournalAPIManager>();
        const QString tapAccount = signedInAs;
        // The day goes by its name: every run of it on the server.
        const int number = userDeletesFromServer(tapAccount, index);
        journal->deleteWorkoutWithListLogModel(
            KovaJournalAPIManager::Row{index, day.size(), 0, day.first()},
            [this, journal, index, tapAccount, number, life = lives](const std::optional<platform::Error> &error, const QString &) {
                deleteAnswered(number, error);
                if (error || life != lives)
                    return;
                // The Log tab deletes the day's runs as they are when the
                // answer comes. The delete went to the server of the user
                // signed in at the tap: their runs of the day go, and
                // nobody's; another user's runs stay on the device for
                // that user.
                for (const auto &gone : DBDataHelperManager::sharedManager().workoutDayArrayWithIndex(quint32(index))) {
                    const QString owner = WorkoutLogAccounts::accountOf(*gone);
                    if (owner.isEmpty() || owner == tapAccount)
                        fates[identityOf(*gone)] = Fate::Gone;
                }
                const QMap<QString, QString> others = othersRunsOnTheDevice(tapAccount);
                m_logs->deleteWorklogAtIndex(quint32(index), tapAccount);
                checkNoneLost(others, "a day delete of " + tapAccount);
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
    // Whether a workout screen is up: the settings and the sign-in are out
    // of reach.
    bool inWorkout() const { return running || statistics; }
    void clearHistory()
    {
        if (inWorkout())
            return;
        note("clear history");
        const bool local = !signedIn;
        const QString tapAccount = local ? QString() : signedInAs;
        // It clears the runs of the one signed in and nobody's there are
        // now; one finished before it answers stays. Another user's runs
        // stay: on the device for that user, and on that user's server,
        // those removed from the device before (by Reset App or a delete
        // while signed out) alike. Signed out, it clears every run on the
        // device, each server keeping its own.
        const QStringList atTheTap = fates.keys();
        QSet<QString> others;
        // Signed out, every run goes, whichever account's.
        const auto isOthers = [local, tapAccount](const QString &owner) {
            return !local && !owner.isEmpty() && owner != tapAccount;
        };
        QSet<QString> onTheDevice;
        // The runs the clear removes from the device only, with their
        // accounts: nobody's, when nobody is signed in.
        QMap<QString, QString> deviceOnly;
        for (const auto &log : localLogs()) {
            onTheDevice << identityOf(*log);
            const QString owner = WorkoutLogAccounts::accountOf(*log);
            if (isOthers(owner))
                others << identityOf(*log);
            else if (local)
                deviceOnly.insert(identityOf(*log), owner);
        }
        for (const QString &identity : atTheTap) {
            if (!onTheDevice.contains(identity) && fates.value(identity) == Fate::Either
                && isOthers(accountWhenRemoved.value(identity)))
                others << identity;
        }
        const QMap<QString, QString> othersOnTheDevice = local ? QMap<QString, QString>() : othersRunsOnTheDevice(tapAccount);
        const int number = local ? 0 : userDeletesFromServer(signedInAs, -1);
        HistoryReset::resetWorkoutLog([this, local, tapAccount, atTheTap, others, othersOnTheDevice, deviceOnly,
                                       number](const std::optional<platform::Error> &error) {
            deleteAnswered(number, error);
            if (error)
                return;
            checkNoneLost(othersOnTheDevice, "a clear of the history by " + (local ? QString("nobody") : tapAccount));
            // Signed out, the next person at the machine sees none of them.
            for (auto it = deviceOnly.cbegin(); it != deviceOnly.cend(); ++it) {
                if (this->onTheDevice(it.key()))
                    problems << it.key() + ", a run of \"" + it.value()
                                    + "\", stayed on the device through a clear of the history while nobody was signed in";
            }
            for (const QString &identity : atTheTap) {
                if (others.contains(identity))
                    continue;
                if (fates.value(identity) != Fate::Gone)
                    fates[identity] = local ? Fate::Either : Fate::Gone;
                savedVisibility.remove(identity);
            }
            for (auto it = deviceOnly.cbegin(); it != deviceOnly.cend(); ++it) {
                if (fates.value(it.key()) == Fate::Either)
                    removedFromDevice(it.key(), it.value());
            }
        });
    }
    // The runs on the device of an account other than `account` (and not
    // nobody's), with their accounts.
    QMap<QString, QString> othersRunsOnTheDevice(const QString &account)
    {
        QMap<QString, QString> others;
        for (const auto &log : localLogs()) {
            const QString owner = WorkoutLogAccounts::accountOf(*log);
            if (!owner.isEmpty() && owner != account)
                others.insert(identityOf(*log), owner);
        }
        return others;
    }
    // No run of one account lost by another account's clear or day delete:
    // each run of `others` the user still keeps is on the device.
    void checkNoneLost(const QMap<QString, QString> &others, const QString &what)
    {
        for (auto it = others.cbegin(); it != others.cend(); ++it) {
            if (fates.value(it.key()) == Fate::Kept && !onTheDevice(it.key()))
                problems << it.key() + ", a run of " + it.value() + ", was lost by " + what;
        }
    }
    // What the settings screen's "Reset App" does with the history, the
    // badges and the sign-in, once the sync is quiet.
    void resetApp()
    {
        if (inWorkout())
            return;
        note("reset the app");
        HistoryReset::resetAppWhenSyncQuiet([this, life = lives] {
            if (life != lives)
                return;
            note("  the reset runs");
            removedFromDevice(localLogs());
            if (const auto user = manager.loggedInUser())
                m_badges->clearAllBadgesForUser(user->userId().toString());
            HistoryReset::resetUserData();
            m_logs->removeAllWorkoutlogs();
            if (signedIn && online)
                signOut();
        });
    }
    // The other person signs in on the device (after signing out whoever
    // is signed in), whatever is under way.
    void switchUser()
    {
        if (inWorkout())
            return;
        if (signedIn)
            signOut();
        signedInAs = signedInAs == kFirstRunner ? kSecondRunner : kFirstRunner;
        secondRunnerCame = true;
        note("sign in as " + signedInAs);
        signInAgain();
    }
    // The other person signs in while a delete, a clear, a list or the
    // import prompt of the one signed in is out.
    void switchWhileOut()
    {
        if (inWorkout() || !signedIn)
            return;
        const auto waiting = gate.waiting();
        const auto out = [&](const QString &path) {
            return std::any_of(waiting.cbegin(), waiting.cend(), [&](const RequestGate::Waiting &w) { return w.key.startsWith(path); });
        };
        QString what;
        if (!alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty())
            what = "the import prompt is open";
        else if (!deletesOut.isEmpty())
            what = "a delete or a clear is out";
        else if (out(WorkoutNetworkHelper::kListPath))
            what = "a list is out";
        else
            return;
        note("while " + what + ":");
        switchUser();
    }
    // The one signed in deletes from the Log tab a run of the other person
    // (one moved from the legacy archive first, if there is one).
    void deleteOthersRun()
    {
        if (!signedIn)
            return;
        std::shared_ptr<WorkoutLogRecord> chosen;
        for (const auto &log : localLogs()) {
            const QString owner = WorkoutLogAccounts::accountOf(*log);
            if (owner.isEmpty() || owner == signedInAs || log->workoutStatus() != 2)
                continue;
            if (!chosen || (log->workoutGuid().isEmpty() && !chosen->workoutGuid().isEmpty()))
                chosen = log;
        }
        if (chosen)
            deleteLog(chosen);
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
    // The wide mix (KOVA_SYNC_WIDE=1): see wideStep.
    static bool wideMix() { return qEnvironmentVariableIsSet("KOVA_SYNC_WIDE"); }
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
        // A workout under way ends unfinished, and the screens go.
        running.reset();
        statistics.reset();
        editor.reset();
        launchAgain();
    }
    // The app is killed whatever it is doing, and launched again. Each
    // request the service holds was handled by it or not, and its answer
    // never comes; the prompt and the screens go with the app, and what
    // the dying app would still send never reaches the service. The new
    // app reads the store as it was last saved.
    void kill()
    {
        note("kill the app");
        ++lives;
        deletesOut.clear();
        for (const auto &request : gate.waiting()) {
            const Delivery delivery = pick(2) ? Delivery::LoseAnswer : Delivery::Drop;
            note(QString("  the service %1 \"%2\"").arg(delivery == Delivery::Drop ? "never sees" : "handles", request.key.left(160)));
            if (!gate.deliver(request.id, delivery))
                problems << "the service never finished a request";
        }
        // The process's requests end with it: what the killed app had out
        // fails at once.
        endRequests();
        // Standing in for the process's end: whatever the dead app goes on
        // to do fails without reaching the service.
        for (int round = 0; round < 100; ++round) {
            for (auto *alert : platform::ui::AlertView::visibleAlerts())
                alert->dismissWithClickedButtonIndex(0, false);
            settle();
            const auto waiting = gate.waiting();
            if (waiting.isEmpty() && alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty())
                break;
            for (const auto &request : waiting)
                gate.deliver(request.id, Delivery::Drop);
        }
        running.reset();
        statistics.reset();
        editor.reset();
        launchAgain();
    }
    // Every request the client has out fails now. Left running, a request
    // whose connection the service dropped is sent again by the client's
    // connection pool, a few times and when a connection is free: the
    // killed app's requests would then race the new app's for connections,
    // as the threads' timing decides, and may keep them waiting.
    static void endRequests()
    {
        QNetworkAccessManager *manager = platform::NetworkAccess::manager();
        for (QNetworkReply *reply : manager->findChildren<QNetworkReply *>())
            reply->abort();
    }
    // The stores read again from disk, and the launch's pass.
    void launchAgain()
    {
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
        earnedByHand[*user] << id;
        auto record = m_badges->createBadge(id, "badge-distance", *user);
        record->setGroup("Distance");
        record->setEarnDate(1'700'000'000.0 + steps.size());
        m_badges->saveBadge(record);
    }

    // The most miles each runner's runs on the device (their own and
    // nobody's: the runs their badges count) added up to when a badge
    // request was answered or a pop-up shown, and the badges each user was
    // given by earnBadge.
    QMap<QString, double> mostMiles;
    QMap<QString, QSet<QString>> earnedByHand;
    int milesWatchedAt = -1;   // gate.badgeDeliveries() then
    void watchMiles()
    {
        milesWatchedAt = gate.badgeDeliveries();
        for (const QString &runner : {kFirstRunner, kSecondRunner}) {
            double miles = 0.0;
            for (const auto &log : localLogs()) {
                if (log->workoutStatus() == 2 && WorkoutLogAccounts::belongsTo(*log, runner))
                    miles += std::max(0.0f, log->distance());
            }
            mostMiles[runner] = std::max(mostMiles.value(runner), miles);
        }
    }
    // No badge of one runner earned by another's runs: each distance badge
    // in a runner's store or on their server is one their own runs (and
    // nobody's) reached, or one earnBadge gave them.
    int badgesCheckedAt = 0;   // gate.badgeDeliveries() then
    void checkBadgesEarned(const QString &when)
    {
        badgesCheckedAt = gate.badgeDeliveries();
        for (const QString &runner : {kFirstRunner, kSecondRunner}) {
            QSet<QString> earned = earnedByHand.value(userIdOf(runner));
            for (const BadgePtr &badge : DistanceBadge::createBadgesWithValue(mostMiles.value(runner) + 0.01))
                earned << badge->badgeId();
            QSet<QString> held;
            for (const auto &record : m_badges->allBadgesOfUser(userIdOf(runner)))
                held << record->badgeId();
            for (const QVariant &badge : badges.badgesOf(serverUserOf(runner)))
                held << badge.toMap().value("id").toString();
            for (const QString &id : std::as_const(held)) {
                if (id.startsWith(DistanceBadge::kGroupId) && !earned.contains(id))
                    problems << when + ": " + runner + " holds " + id + ", which their runs never earned (at most "
                                    + QString::number(mostMiles.value(runner)) + " miles)";
            }
        }
    }

    // ----- the aimed mix -----
    // With KOVA_SYNC_AIMED=1 each seed takes one family of steps aimed at
    // a narrow interleaving the wider world reaches too rarely (family =
    // seed % kFamilies). A family's steps run only for its own seeds, so a
    // seed of one family does what it did whatever the others become.
    // Each family answers whether it took the step; otherwise the step is
    // the usual one.
    static bool aimedMix() { return qEnvironmentVariableIsSet("KOVA_SYNC_AIMED"); }
    int family = -1;
    bool aimedStep()
    {
        switch (family) {
        case 0: return aimedAtAccounts();
        case 1: return aimedAtServerIds();
        case 2: return aimedAtRoutes();
        case 3: return aimedAtDeletes();
        case 4: return aimedAtPrompts();
        case 5: return aimedAtEdits();
        default: return false;
        }
    }

    // --- family 0: accounts switched around requests ---
#include "tests/app/services/sync/SyncRandomAimedAtAccounts.inl"

    // --- family 1: server ids, places and copies ---
#include "tests/app/services/sync/SyncRandomAimedAtServerIds.inl"

    // --- family 2: routes ---
#include "tests/app/services/sync/SyncRandomAimedAtRoutes.inl"

    // --- family 3: deletes by place and by id ---
#include "tests/app/services/sync/SyncRandomAimedAtDeletes.inl"

    // --- family 4: the import prompt, lists and resets ---
#include "tests/app/services/sync/SyncRandomAimedAtPrompts.inl"

    // --- family 5: edits and resets around uploads ---
#include "tests/app/services/sync/SyncRandomAimedAtEdits.inl"

    // ----- the wide mix -----
    // With KOVA_SYNC_WIDE=1, a fifth of the steps are ones aimed at what
    // the sync as one reconciler must meet: another device's earlier run
    // taking a copy's id (its runs sent again by their places), a route
    // download that fails and then finds its run moved, the device's own
    // delete racing a route answer, a synced run that is nobody's (synced
    // before runs carried an account), "No thanks", and a save answered
    // without an id; another device lists some runs in a zone the device
    // cannot read, or without a date, among dated neighbours; a run ends
    // in the second of another run of its workout (longer), or between a
    // run imported without a readable date and the run before it; the
    // user signs out and clears the history or deletes a day; and a
    // quarter of the seeds start with a long history (300 runs on the
    // server). After
    // every step, a run listed without a readable date is never listed
    // with one (the device does not send an end it made up). At
    // convergence, passes answered "No thanks" must leave no run of the
    // user waiting for its upload. Not part of the suite's run yet: the
    // pass of today fails some of its seeds.
    int longHistoryRuns = 0;
    bool wideStep()
    {
        if (pick(5) != 0)
            return false;
        switch (pick(10)) {
        case 0: return otherDeviceTakesIds(QList<qint32>{0, 1, 2, 27}.at(qsizetype(pick(4))));
        case 1: return routeFailsThenItsRunMoves();
        case 2: return ownDeleteRacesARoute();
        case 3: return syncedRunBecomesNobodys();
        case 4: return declineThePrompt();
        case 5: return saveAnsweredWithoutAnId();
        case 6: return sameSecondRun();
        case 7: return otherDeviceListsAnUndatedRun();
        case 8: return runEndsBesideAnUndatedRun();
        default: return signedOutClear();
        }
    }
    // A run of a workout ending in the second of another run of it, on the
    // device or on the server, and longer: finished here, or uploaded by
    // another device (at the place before the other run).
    bool sameSecondRun()
    {
        QStringList known;
        for (const auto &log : localLogs()) {
            if (log->workoutStatus() == 2)
                known << identityOf(*log);
        }
        for (const QVariant &item : workouts.logsOf(serverUserOf(signedInAs)))
            known << identityOfServerLog(item.toMap());
        known.removeIf([](const QString &identity) { return isTwin(identity) || endOfIdentity(identity) < 0; });
        if (known.isEmpty())
            return false;
        const QString other = known.at(qsizetype(pick(known.size())));
        const qint32 index = indexOfIdentity(other);
        const double end = double(endOfIdentity(other)) - kEndOrigin;
        if (fates.contains(identityAt(index, end) + kTwinMark))
            return false;
        if (pick(2) == 0) {
            if (!otherDeviceMayAct())
                return false;
            note("(a run ending in the second of " + other + ")");
            return !otherDeviceUploadsRunEnding(index, end, false, false, false, {true}).isEmpty();
        }
        if (localLogs().size() >= 8 + longHistoryRuns || (!allFaults() && awayFromTheDevice().contains(index)))
            return false;
        note("(a run ending in the second of " + other + ")");
        auto log = WorkoutSyncTest::makeLog(index, end, 2, pick(2) ? 2 + int(pick(4)) : 0);
        log->setWorkoutTime(kTwinLength + 1800 + qint32(std::abs(end)) % 1000);
        m_logs->saveWorkoutLog(log);
        withItsOwnRoute(log);
        const QString identity = identityOf(*log);
        fates[identity] = Fate::Kept;
        savedVisibility[identity] = sentVisibilityOf(*log);
        ownerOf[identity] = signedIn ? signedInAs : QString();
        note(QString("finish a run of index %1 (%2)").arg(index).arg(identity));
        uploadAsTheScreensDo(log);
        return true;
    }
    // Another device's run listed without a date, or in a zone the device
    // cannot read, ending before some run of its workout: between dated
    // neighbours, or at the end (now and then sending its later runs
    // again, so that one takes the id of the run a place down).
    bool otherDeviceListsAnUndatedRun()
    {
        if (!otherDeviceMayAct())
            return false;
        const qint32 index = QList<qint32>{0, 1, 2, 27}.at(qsizetype(pick(4)));
        const double end = endOffsetOf(index, pick(4) != 0);
        if (std::isnan(end))
            return false;
        const OtherRunShape shape{false, pick(2) ? OtherRunShape::Date::Unreadable : OtherRunShape::Date::None};
        return !otherDeviceUploadsRunEnding(index, end, false, false, pick(3) == 0, shape).isEmpty();
    }
    // A run of this device ends between a run imported without a readable
    // date (at the end the device gave it) and the run of its workout
    // before it: it takes the undated run's place, which moves a place down
    // on the server without ever going up with the end made up for it.
    bool runEndsBesideAnUndatedRun()
    {
        QList<std::pair<double, double>> gaps;   // end offsets: the run before, the undated run
        for (const auto &log : localLogs()) {
            // (Not one the device put in 1970 for want of dated neighbours.)
            if (log->workoutStatus() != 2 || !listedWithoutADate.contains(identityOf(*log))
                || endOffsetOfRun(*log) < -1e6)
                continue;
            double before = endOffsetOfRun(*log) - 600;
            for (const auto &other : localLogs()) {
                const double end = endOffsetOfRun(*other);
                if (other->workoutIndex() == log->workoutIndex() && end < endOffsetOfRun(*log))
                    before = std::max(before, end);
            }
            gaps << std::pair{before, endOffsetOfRun(*log)};
        }
        if (gaps.isEmpty() || localLogs().size() >= 8 + longHistoryRuns)
            return false;
        const auto [before, undatedEnd] = gaps.at(qsizetype(pick(gaps.size())));
        const double end = std::floor((before + undatedEnd) / 2);
        if (end <= before || end >= undatedEnd)
            return false;
        qint32 index = -1;
        for (const auto &log : localLogs()) {
            if (endOffsetOfRun(*log) == undatedEnd)
                index = log->workoutIndex();
        }
        if (index < 0 || endTaken(index, end) || (!allFaults() && awayFromTheDevice().contains(index)))
            return false;
        auto log = makeLog(index, end, 2, pick(2) ? 2 + int(pick(4)) : 0);
        const QString identity = identityOf(*log);
        fates[identity] = Fate::Kept;
        savedVisibility[identity] = sentVisibilityOf(*log);
        ownerOf[identity] = signedIn ? signedInAs : QString();
        note(QString("finish a run of index %1 (%2), before a run listed without a readable date").arg(index).arg(identity));
        uploadAsTheScreensDo(log);
        return true;
    }
    // Signed out (the one signed in signs out first), the user clears the
    // history or deletes a day: every run of the device goes, whichever
    // account's.
    bool signedOutClear()
    {
        if (inWorkout())
            return false;
        if (signedIn) {
            note("sign out");
            signOut();
        }
        const auto log = randomLocalLog();
        if (pick(2) == 0 || !log)
            clearHistory();
        else
            deleteDay(log->workoutIndex());
        return true;
    }
    // The runs the other device listed without a readable date, each with
    // the text it was listed with (empty for none).
    QMap<QString, QString> listedWithoutADate;
    // No such run is listed with a date the device made up: the runs
    // around it move by their places, and the run stays as listed.
    void checkNoMadeUpDateWentUp(const QString &when)
    {
        for (const QString &runner : {kFirstRunner, kSecondRunner}) {
            for (const QVariant &item : workouts.logsOf(serverUserOf(runner))) {
                const QVariantMap listed = item.toMap();
                const QString identity = identityOfServerLog(listed);
                const QString text = listed.value("completionDate").toString();
                if (listedWithoutADate.contains(identity) && listedSecond(text))
                    problems << when + ": " + identity + ", listed " + (listedWithoutADate.value(identity).isEmpty() ? QString("without a date") : "as " + listedWithoutADate.value(identity))
                                    + ", is listed as " + text + " on the server of " + runner + " (" + listed.value("guid").toString() + ")";
            }
        }
    }
    bool otherDeviceTakesIds(qint32 index)
    {
        if (!otherDeviceMayAct())
            return false;
        const double end = endOffsetOf(index, true);
        if (std::isnan(end))
            return false;
        return !otherDeviceUploadsRunEnding(index, end, false, false, true).isEmpty();
    }
    // A waiting route download, and the plan index of its run.
    std::optional<std::pair<RequestGate::Waiting, qint32>> waitingRoute()
    {
        static const QRegularExpression name(QStringLiteral("\"workoutName\":\"([^\"]*)\""));
        for (const auto &request : gate.waiting()) {
            if (!request.key.startsWith(WorkoutNetworkHelper::kRoutePath))
                continue;
            const auto match = name.match(request.key);
            const qint32 index = match.hasMatch() ? WorkoutWireFormat::workoutIndexForName(plan(), match.captured(1)) : -1;
            if (index >= 0)
                return std::pair{request, index};
        }
        return std::nullopt;
    }
    bool routeFailsThenItsRunMoves()
    {
        const auto route = waitingRoute();
        if (!route)
            return false;
        note(QString("deliver \"%1\": 500, then the run moves").arg(route->first.key.left(160)));
        if (!gate.deliver(route->first.id, Delivery::ServerError))
            problems << "the service never finished a request";
        settle();
        otherDeviceTakesIds(route->second);
        return true;
    }
    bool ownDeleteRacesARoute()
    {
        const auto route = waitingRoute();
        if (!route)
            return false;
        std::shared_ptr<WorkoutLogRecord> earlier;
        for (const auto &log : localLogs()) {
            if (log->workoutIndex() == route->second && log->workoutStatus() == 2 && (!earlier || pick(2)))
                earlier = log;
        }
        if (!earlier)
            return false;
        deleteLog(earlier);
        settle();
        note(QString("deliver \"%1\": answer, after the delete").arg(route->first.key.left(160)));
        if (!gate.deliver(route->first.id, Delivery::Answer))
            problems << "the service never finished a request";
        return true;
    }
    bool syncedRunBecomesNobodys()
    {
        QList<std::shared_ptr<WorkoutLogRecord>> synced;
        for (const auto &log : localLogs()) {
            if (log->uploaded() && !log->workoutGuid().isEmpty() && log->workoutStatus() == 2
                && !WorkoutLogAccounts::accountOf(*log).isEmpty() && !WorkoutUploadsInFlight::shared().contains(log.get()))
                synced << log;
        }
        if (synced.isEmpty())
            return false;
        const auto log = synced.at(qsizetype(pick(synced.size())));
        note(QString("%1 was synced before runs carried an account: nobody's").arg(identityOf(*log)));
        WorkoutLogAccounts::setAccount(*log, QString());
        return true;
    }
    bool declineThePrompt()
    {
        const auto prompts = alertsTitled(SyncWorkoutHelper::kPromptTitle);
        if (prompts.isEmpty())
            return false;
        note("answer the prompt No thanks");
        prompts.first()->dismissWithClickedButtonIndex(0, false);
        return true;
    }
    bool saveAnsweredWithoutAnId()
    {
        for (const auto &request : gate.waiting()) {
            if (!request.key.startsWith(WorkoutNetworkHelper::kUploadPath))
                continue;
            note(QString("deliver \"%1\": %2").arg(request.key.left(160), deliveryName(Delivery::AnswerWithoutId)));
            if (!gate.deliver(request.id, Delivery::AnswerWithoutId))
                problems << "the service never finished a request";
            return true;
        }
        return false;
    }
    // 300 runs of the first runner on the server, before any run of the
    // seed, as another device of theirs left them.
    void longHistory()
    {
        note("-- a long history on the server");
        for (int k = 0; k < 300; ++k) {
            const qint32 index = QList<qint32>{0, 1, 2, 27}.at(k % 4);
            if (!otherDeviceUploadsRunEnding(index, -200'000.0 + 100.0 * k).isEmpty())
                ++longHistoryRuns;
        }
    }
    // Passes answered "No thanks" leave no run of `runner` waiting.
    void declinedPassesHoldNothing(const QString &runner)
    {
        for (int pass = 0; pass < 2; ++pass) {
            launchSync->synchWorkoutsToServer();
            settleAnswering();
            for (auto *prompt : alertsTitled(SyncWorkoutHelper::kPromptTitle))
                prompt->dismissWithClickedButtonIndex(0, false);
            settleAnswering();
        }
        for (const auto &log : localLogs()) {
            const QString identity = identityOf(*log);
            const QString owner = ownerOf.value(identity);
            if (log->workoutStatus() == 2 && !log->uploaded() && WorkoutLogAccounts::belongsTo(*log, runner)
                && (owner.isEmpty() || owner == runner))
                problems << identity + " waits for its upload after passes of " + runner + " answered \"No thanks\"";
        }
    }

    void step()
    {
        if (wideMix() && wideStep()) {
            settle();
            return;
        }
        if (aimedStep()) {
            settle();
            return;
        }
        // The client's connections are all held: only a delivery moves on.
        // Choices from 100 on are the wider world: another device, kills,
        // workouts in progress, the screens' edits, users switched.
        const auto choice = gate.clientsWaiting() >= kConnectionsPerHost - 1 ? 50 + pick(28) : pick(122);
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
        else if (choice < 86) { if (inWorkout()) {} else if (signedIn) { note("sign out"); signOut(); } else { note("sign in"); signInAgain(); } }
        else if (choice < 87) switchUser();
        else if (choice < 90) relaunch();
        else if (choice < 92) earnBadge();
        else if (choice < 94) forgetServerId();
        else if (choice >= 120) deleteOthersRun();
        else if (choice >= 116) switchWhileOut();
        else if (choice >= 112) editScreen();
        else if (choice >= 108) workoutInProgress();
        else if (choice >= 106) kill();
        else if (choice >= 100) otherDevice();
        else if (signedIn && online) {
            note("sync badges");
            BadgeManager::sharedInstance().syncBadgesWithServerComplete(nullptr, nullptr);
        }
        settle();
    }

    // ----- checks -----

    void checkDevice(const QString &when)
    {
        learnNames();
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
            // A run off the device comes back as its server copy has it.
            if (seen.value(it.key()) == 0)
                savedVisibility.remove(it.key());
        }
    }

    // No run of one runner reaches the other's server, and a run leaves the
    // server of its runner only by a delete of that runner's user (or of
    // another device of theirs): a delete tapped while the other was signed
    // in, or sent after the other signed in, takes nothing there.
    void lookAtServers(const QString &when)
    {
        learnNames();
        for (const QString &runner : {kFirstRunner, kSecondRunner}) {
            QSet<QString> now;
            for (const QVariant &item : workouts.logsOf(serverUserOf(runner))) {
                const QString identity = identityOfServerLog(item.toMap());
                now << identity;
                const QString owner = ownerOf.value(identity);
                if (!owner.isEmpty() && owner != runner && !onServer[runner].contains(identity))
                    problems << when + ": " + identity + ", a run of " + owner + ", reached the server of " + runner;
            }
            for (const QString &identity : std::as_const(onServer[runner])) {
                if (now.contains(identity) || mayBeDeleted(runner, identity))
                    continue;
                if (std::any_of(answeredSinceLook.cbegin(), answeredSinceLook.cend(),
                                [&](const auto &covers) { return covers(runner, identity); }))
                    continue;
                // A pass moving runs to their places may send one over
                // another it holds: that one goes up again before the end.
                leftUntaken[runner].insert(identity, when);
            }
            onServer[runner] = now;
        }
        answeredSinceLook.clear();
    }
    // Runs that left their user's server with no delete of that user that
    // could have taken them, and the step after which they had.
    QMap<QString, QMap<QString, QString>> leftUntaken;
    // At convergence each is back on that server, unless the user deleted
    // it since.
    void checkLeftUntakenCameBack()
    {
        for (auto runner = leftUntaken.cbegin(); runner != leftUntaken.cend(); ++runner) {
            for (auto it = runner->cbegin(); it != runner->cend(); ++it) {
                if (fates.value(it.key()) != Fate::Gone && !onServer.value(runner.key()).contains(it.key()))
                    problems << it.key() + " left the server of " + runner.key() + " " + it.value()
                                    + ", which no delete of its user took, and never came back";
            }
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
        // The screens up are closed first: a workout is saved or discarded.
        while (running || statistics)
            workoutInProgress();
        while (editor)
            editScreen();
        settle();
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
        if (wideMix() && signedIn)
            declinedPassesHoldNothing(runner);
        for (int pass = 0; pass < 6; ++pass) {
            toldHeld = false;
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
        toldHeldTo[runner] = toldHeld;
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
            QMap<QString, int> seen;
            for (const QVariant &item : workouts.logsOf(serverUserOf(runner))) {
                const QVariantMap listed = item.toMap();
                servers[runner].insert(listed.value("guid").toString(), listed);
                const QString identity = identityOfServerLog(listed);
                if (++seen[identity] == 2)
                    problems << "the server of " + runner + " holds " + identity + " twice";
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
        QSet<QString> onTheDevice;
        for (const auto &log : localLogs()) {
            const QString identity = identityOf(*log);
            onTheDevice << identity;
            const QString runner = WorkoutLogAccounts::accountOf(*log);
            const QString owner = ownerOf.value(identity);
            if (!owner.isEmpty() && runner != owner) {
                problems << identity + ", a run of " + owner + ", is kept for \"" + runner + "\"";
                continue;
            }
            // A workout the app was killed in never finished: it stays unsent.
            if (log->workoutStatus() != 2)
                continue;
            const QString saved = savedVisibility.value(identity);
            if (!saved.isEmpty() && sentVisibilityOf(*log) != saved)
                problems << identity + " is " + sentVisibilityOf(*log) + " on the device, but its user saved " + saved;
            if (!log->uploaded()) {
                // Held back, the user must have been told why.
                if (!toldHeldTo.value(runner))
                    problems << identity + " is still waiting for its upload, and the user was not told why";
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
            if (!saved.isEmpty() && copy.value("visibility").toString() != saved)
                problems << identity + "'s server copy is " + copy.value("visibility").toString() + ", but its user saved " + saved;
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
        // The runs only the server held stay there (or came to the device).
        for (const QString &identity : std::as_const(serverOnly)) {
            if (fates.value(identity) == Fate::Gone || onTheDevice.contains(identity))
                continue;
            if (serverCopyOf(accountWhenRemoved.value(identity), identity).isEmpty())
                problems << identity + ", which only the server of " + accountWhenRemoved.value(identity)
                                + " held, is lost";
        }
        for (auto server = servers.cbegin(); server != servers.cend(); ++server) {
            for (const QVariantMap &orphan : server.value())
                problems << "the server of " + server.key() + " holds " + identityOfServerLog(orphan) + " ("
                                + orphan.value("guid").toString() + "), which is not on the device";
        }
        for (const QString &runner : runners) {
            QSet<QString> serverBadges;
            for (const QVariant &badge : badges.badgesOf(serverUserOf(runner)))
                serverBadges << badge.toMap().value("id").toString();
            for (const auto &record : m_badges->allBadgesOfUser(userIdOf(runner))) {
                if (!record->isSynced())
                    problems << "badge " + record->badgeId() + " of " + runner + " is still waiting for its upload";
                else if (!serverBadges.contains(record->badgeId()))
                    problems << "badge " + record->badgeId() + " of " + runner + " is marked synced, but the server lacks it";
            }
        }
        checkBadgesEarned("after convergence");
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
        serverOnly.clear();
        pendingDeletes.clear();
        deletesOut.clear();
        answeredSinceLook.clear();
        onServer.clear();
        leftUntaken.clear();
        savedVisibility.clear();
        toldHeldTo.clear();
        undated.clear();
        listedWithoutADate.clear();
        otherNames.clear();
        mostMiles.clear();
        earnedByHand.clear();
        milesWatchedAt = -1;
        badgesCheckedAt = gate.badgeDeliveries();
        runsMade = 0;
        longHistoryRuns = 0;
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
        family = aimedMix() ? int(seed % kFamilies) : -1;
        copiesInFamily3 = family == 3 && (seed / kFamilies) % 4 == 2;
        gate.orderAlikeBySending(aimedMix());
        signedInAs = kFirstRunner;
        secondRunnerCame = false;
        signIn();
        signedIn = true;
        loadUser();
        if (wideMix() && seed % 4 == 0)
            longHistory();
        for (int i = 0; i < kStepsPerSeed && problems.isEmpty(); ++i) {
            step();
            checkDevice(QString("after step %1").arg(steps.size()));
            lookAtServers(QString("after step %1").arg(steps.size()));
            checkRoutesAreTheirRuns(QString("after step %1").arg(steps.size()));
            if (wideMix())
                checkNoMadeUpDateWentUp(QString("after step %1").arg(steps.size()));
            if (badgesCheckedAt != gate.badgeDeliveries())
                checkBadgesEarned(QString("after step %1").arg(steps.size()));
            if (family == 2)
                watchRoutes();
        }
        if (problems.isEmpty()) {
            converge();
            lookAtServers("after convergence");
            checkLeftUntakenCameBack();
            checkConverged();
            checkRoutesAreTheirRuns("after convergence");
            if (wideMix())
                checkNoMadeUpDateWentUp("after convergence");
            checkNothingWaitsForARouteNeverServed();
            if (family == 2)
                checkRoutesKept();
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
// Each block runs its seeds in child processes of this program (the same
// case, with KOVA_SYNC_CHILD set; a fresh one every KOVA_SYNC_SEEDS_PER_CHILD
// seeds, 25 unless set), which report each seed as it starts and ends. A
// seed that crashes the child, or makes no progress for
// KOVA_SYNC_SEED_TIMEOUT seconds (90 unless set), fails with its number;
// the child is then started again at the next seed. The harness's own test
// gives its planted hang (KOVA_SYNC_HANG_SEED) a shorter bound,
// KOVA_SYNC_HANG_TIMEOUT, so that its real seeds keep theirs on a busy
// machine.
class SyncRandomRun : public SyncRandomTest
{
protected:
    // Runs seeds [first, first + count) in the aimed mix or not: in
    // children, or here in a child.
    void runSeeds(std::uint64_t first, std::uint64_t count, bool aimed);
};

class SyncRandomSeeds : public SyncRandomRun, public ::testing::WithParamInterface<int>
{
};

class SyncRandomAimedSeeds : public SyncRandomRun, public ::testing::WithParamInterface<int>
{
};

constexpr const char *kSeedStart = "KOVA_SYNC_SEED_START ";
constexpr const char *kSeedEnd = "KOVA_SYNC_SEED_END ";
constexpr const char *kSeedSkipped = "KOVA_SYNC_SEED_SKIPPED ";
constexpr const char *kSeedReport = "KOVA_SYNC_SEED_REPORT ";

void tellParent(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Runs seeds [first, end) in children of this program, in the aimed mix
// or not; answers the failures, each naming its seed.
QStringList runSeedsInChildren(std::uint64_t first, std::uint64_t end, bool aimed)
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QString("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name());
    const int seedTimeout = int(envNumber("KOVA_SYNC_SEED_TIMEOUT", 90));
    const std::uint64_t plantedHang = envNumber("KOVA_SYNC_HANG_SEED", 0);
    const int plantedHangTimeout = int(envNumber("KOVA_SYNC_HANG_TIMEOUT", std::uint64_t(seedTimeout)));
    QStringList failures;
    std::uint64_t ran = 0;
    std::uint64_t next = first;
    // A run stops after a few failures, or KOVA_SYNC_MAX_FAILURES (a
    // survey that lists every failing seed).
    const qsizetype maxFailures = qsizetype(envNumber("KOVA_SYNC_MAX_FAILURES", 5));
    // A child runs at most this many seeds, so that each seed of a long
    // survey runs much as it does alone: after some dozens of seeds with
    // long histories one child no longer brings a first pass's hundreds of
    // route downloads to rest within settle()'s bound.
    const std::uint64_t seedsPerChild = std::max<std::uint64_t>(1, envNumber("KOVA_SYNC_SEEDS_PER_CHILD", 25));
    while (next < end && failures.size() < maxFailures) {
        const std::uint64_t batchEnd = std::min(end, next + seedsPerChild);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KOVA_SYNC_CHILD", "1");
        environment.insert("KOVA_SYNC_FIRST_SEED", QString::number(next));
        environment.insert("KOVA_SYNC_SEEDS", QString::number(batchEnd - next));
        environment.remove("KOVA_SYNC_SEED");
        if (aimed)
            environment.insert("KOVA_SYNC_AIMED", "1");
        else
            environment.remove("KOVA_SYNC_AIMED");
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
                } else if (line.startsWith(kSeedSkipped)) {
                    next = line.mid(qsizetype(std::strlen(kSeedSkipped))).toULongLong() + 1;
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
            if (failures.size() >= maxFailures) {
                child.kill();
                child.waitForFinished(10000);
                return failures;
            }
            const int bound = running && *running == plantedHang ? plantedHangTimeout : seedTimeout;
            if (progress.elapsed() > qint64(bound) * 1000) {
                hung = true;
                child.kill();
                child.waitForFinished(10000);
                break;
            }
        }
        takeLines();
        if (!running) {
            if (next < batchEnd && child.exitStatus() != QProcess::NormalExit)
                return failures << "the child program died between seeds at seed " + QString::number(next);
            if (next < batchEnd)
                return failures << "the child program stopped before seed " + QString::number(next);
            continue;   // the next seeds in a fresh child
        }
        const int bound = *running == plantedHang ? plantedHangTimeout : seedTimeout;
        const QString how = hung ? QString("hung (no progress in %1 s)").arg(bound)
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

bool seedsChosen()
{
    return qEnvironmentVariableIsSet("KOVA_SYNC_SEEDS") || qEnvironmentVariableIsSet("KOVA_SYNC_SEED");
}

bool inChild() { return qEnvironmentVariableIsSet("KOVA_SYNC_CHILD"); }

void SyncRandomRun::runSeeds(std::uint64_t first, std::uint64_t count, bool aimed)
{
    if (const std::uint64_t only = envNumber("KOVA_SYNC_SEED", 0)) {
        first = only;
        count = 1;
    }
    if (!inChild()) {
        for (const QString &failure : runSeedsInChildren(first, first + count, aimed))
            ADD_FAILURE() << qPrintable(failure);
        return;
    }
    const std::uint64_t crashAt = envNumber("KOVA_SYNC_CRASH_SEED", 0);
    const std::uint64_t hangAt = envNumber("KOVA_SYNC_HANG_SEED", 0);
    // KOVA_SYNC_FAMILY=N runs only the aimed mix's seeds of family N.
    const auto onlyFamily = qEnvironmentVariableIsSet("KOVA_SYNC_FAMILY")
                                ? std::optional<std::uint64_t>(envNumber("KOVA_SYNC_FAMILY", 0))
                                : std::nullopt;
    for (std::uint64_t seed = first; seed < first + count; ++seed) {
        if (onlyFamily && seed % kFamilies != *onlyFamily) {
            tellParent(kSeedSkipped + QByteArray::number(qulonglong(seed)));
            continue;
        }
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

// With KOVA_SYNC_SEEDS or KOVA_SYNC_SEED set, the first block runs those
// seeds, in the aimed mix when KOVA_SYNC_AIMED is set too.
TEST_P(SyncRandomSeeds, EveryRunSurvivesTheSync)
{
    const bool chosen = seedsChosen();
    if (chosen && !inChild() && GetParam() > 0)
        GTEST_SKIP() << "the first block runs the seeds chosen";
    if (chosen)
        runSeeds(envNumber("KOVA_SYNC_FIRST_SEED", 1), envNumber("KOVA_SYNC_SEEDS", kSeedsPerBlock * kBlocks), aimedMix());
    else
        runSeeds(1 + std::uint64_t(GetParam()) * kSeedsPerBlock, kSeedsPerBlock, false);
}

// The aimed mix's first seeds, five of each family in a block.
TEST_P(SyncRandomAimedSeeds, EveryRunSurvivesTheAimedSteps)
{
    if (seedsChosen() && !inChild())
        GTEST_SKIP() << "the first block runs the seeds chosen";
    if (inChild())
        runSeeds(envNumber("KOVA_SYNC_FIRST_SEED", 1), envNumber("KOVA_SYNC_SEEDS", kAimedSeedsPerBlock), true);
    else
        runSeeds(1 + std::uint64_t(GetParam()) * kAimedSeedsPerBlock, kAimedSeedsPerBlock, true);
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
    environment.insert("KOVA_SYNC_HANG_TIMEOUT", "3");
    environment.remove("KOVA_SYNC_SEED_TIMEOUT");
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
INSTANTIATE_TEST_SUITE_P(Aimed, SyncRandomAimedSeeds, ::testing::Range(0, kAimedBlocks),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return "Seeds" + std::to_string(1 + info.param * kAimedSeedsPerBlock) + "To"
                                    + std::to_string((info.param + 1) * kAimedSeedsPerBlock);
                         });

} // namespace
} // namespace kova::test
