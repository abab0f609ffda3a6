// What the sync's upload pass costs over sending its requests bare.
//
// A store of 200 completed workout logs, each with a route of 600 points
// (ten minutes at one fix a second). Each iteration marks every log not
// uploaded and runs the upload pass to its end: for each log the upload
// form, the temporary route file and its container, the multipart upload
// through the app's client base, and on the answer the log marked and
// saved and the legacy data written. The baseline sends the same 200
// multipart requests (same fields, same route bytes, built beforehand)
// through the platform HTTP client at once and waits for every answer. The
// reported time is the pass's; the counter "ratio" is pass time over bare
// time, both measured in the same run against the same loopback service.

#include "bench/BenchSupport.h"
#include "app/base/AppSettings.h"
#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/GpsRoutePoint.h"
#include "app/services/history/RouteUploadFile.h"
#include "app/services/history/UserData.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/sync/SyncWorkoutHelper.h"
#include "app/services/sync/WorkoutNetworkHelper.h"
#include "app/services/sync/WorkoutUploadsInFlight.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/services/network/AppNetworkSetup.h"
#include "app/services/network/AuthorizationProvider.h"

#include "platform/codec/Json.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/network/HttpSessionManager.h"
#include "platform/network/MultipartFormBuilder.h"
#include "platform/network/TlsTrust.h"
#include "tests/service/LocalService.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace {

constexpr int kLogs = 200;
constexpr int kRoutePoints = 600;
// The pass, through BenchAuthorization, and the bare requests send this same header value, so the
// two sides do not differ in their authorization.
const QString kToken = QStringLiteral("Bearer bench-token");

using Clock = std::chrono::steady_clock;

class BenchAuthorization : public AuthorizationProvider
{
public:
    bool isLoggedIn() const override { return true; }
    QVariantMap authorizationHeader() const override { return {{QStringLiteral("Authorization"), kToken}}; }
    // Answers at once, before returning, with an empty optional; a null completion is allowed.
    void refreshTokenWithCompletion(RefreshCompletion completion) override
    {
        if (completion)
            completion(std::nullopt);
    }
    void setPushToken(const QString &) override {}
};

// The lists run in parallel: index i of logs, fields and routes is the same workout, and runBare
// relies on that to pair a form with its route. The directory is declared first so that it is
// destroyed last, after the records and the provider whose store lies in it.
struct Fixture
{
    QTemporaryDir dir;
    std::shared_ptr<CoreDataDBProvider> provider;
    QList<std::shared_ptr<WorkoutLogRecord>> logs;
    // The bare requests: fields and the route container of each log.
    QList<QVariantMap> fields;
    QList<QByteArray> routes;
    QString uploadUrl;
};

Fixture &fixture()
{
    // Built on the first call, which main makes once the application object exists, and kept until
    // the process exits.
    static Fixture f;
    return f;
}

// The seed is the log's position in the store. It shifts the latitude a little and moves the times
// to that log's own start, so no two logs have the same route document.
QByteArray routeDocument(int seed)
{
    QVariantList points;
    for (int i = 0; i < kRoutePoints; ++i) {
        // Seed 3 at i = 0 gives latitude 52.50003 and time 1.6e9 + 12000, which is the start time
        // setUp gives log 3. The last point lies 599 seconds later, well inside the 1800 second
        // workout.
        points << QVariantMap{{QStringLiteral("latitude"), 52.5 + (seed + i) * 1e-5},
                              {QStringLiteral("longitude"), 13.4 + i * 1e-5},
                              {QStringLiteral("timeStamp"), 1.6e9 + seed * 4000.0 + i},
                              {QStringLiteral("gpsStatus"), 2},
                              {QStringLiteral("exerciseType"), i % 2 ? 2 : 3},
                              {QStringLiteral("horizontalAccuracy"), 5.0},
                              {QStringLiteral("speed"), 3.0},
                              {QStringLiteral("course"), 90.0}};
    }
    return platform::Json::serialize(QVariantMap{{QStringLiteral("gpsName"), QStringLiteral("r")},
                                                 {QStringLiteral("gpsData"), points}})
        .value_or(QByteArray());
}

// Fills the store first and then builds the bare requests from the saved logs through the app's
// own helpers, so both sides send the same content. False means the benchmark has nothing valid to
// measure.
bool setUp()
{
    Fixture &f = fixture();
    f.provider = std::make_shared<CoreDataDBProvider>(f.dir.path());
    if (f.provider->setupDB())
        return false;
    // Has to precede the next line, which fetches the manager the logs are made through.
    WorkoutLogDBManager::setSharedManager(WorkoutLogDBManager::initWithProvider(f.provider));
    auto store = WorkoutLogDBManager::sharedManager();
    for (int i = 0; i < kLogs; ++i) {
        // Indexes stay within 0 to 27 and repeat: log 30 gets index 2, as log 2 does.
        auto log = store->newAndSaveWorkoutLogByIndex(i % 28);
        log->setWorkoutStatus(2);
        // Starts lie 4000 seconds apart and workouts last 1800, so logs never overlap and each
        // start time is unique.
        log->setWorkoutStartTime(1.6e9 + i * 4000.0);
        log->setWorkoutEndTime(1.6e9 + i * 4000.0 + 1800);
        log->setWorkoutTime(1800);
        log->setDistance(2.5f);
        // Agrees with the two values above: 1800 / 2.5 = 720.
        log->setPace(720.0f);
        log->setCalories(250.0f);
        // Both calls return something true on failure. The log is saved before its route is, and a
        // failed save skips the route.
        if (store->saveWorkoutLog(log) || log->saveRouteFromGpsEntity(routeDocument(i)))
            return false;
        f.logs << log;
    }
    for (const auto &log : f.logs) {
        const auto form = WorkoutNetworkHelper::assembleSyncWorkoutLogParamDicFromWorkoutLog(log);
        if (!form || !WorkoutNetworkHelper::composeOldBinaryDataWithWorkoutLog(log))
            return false;
        // The container has to be composed before this point, since its file is what gets read
        // back here.
        QFile file(WorkoutNetworkHelper::filePathWithWorkoutlog(log));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        f.fields << *form;
        f.routes << file.readAll();
    }
    kovaAppDelegate::shared().setUserData(std::make_shared<UserData>());
    return true;
}

// Returns true only when every log ended up marked as uploaded. The caller's timing covers the
// whole function, including the reset of the marks and the save.
bool runPass(const std::shared_ptr<SyncWorkoutHelper> &helper)
{
    Fixture &f = fixture();
    // An earlier iteration left the logs marked; without this reset a later pass would not have
    // the same 200 logs to send.
    for (const auto &log : f.logs)
        log->setUploaded(false);
    if (WorkoutLogDBManager::sharedManager()->saveContext())
        return false;
    helper->uploadWorkoutsToServer();
    (void)QTest::qWaitFor([] { return WorkoutUploadsInFlight::shared().isEmpty(); }, 120000);
    // The wait's own result is dropped because this check covers it: a timeout and a failed upload
    // both leave a log unmarked.
    for (const auto &log : f.logs) {
        if (!log->uploaded())
            return false;
    }
    return true;
}

bool runBare(platform::HttpSessionManager &session)
{
    Fixture &f = fixture();
    int answered = 0;
    int failed = 0;
    platform::HttpHeaderFields headers;
    headers.setValue(QStringLiteral("Authorization"), kToken);
    for (int i = 0; i < kLogs; ++i) {
        // The copy shares its bytes with the fixture, and the form callback holds it by value, so
        // the callback does not depend on this loop's locals.
        const QByteArray route = f.routes.at(i);
        // Fixed notation without decimals keeps all digits of the start time: log 1 gives
        // "1600004000".
        const QString fileName = QString::number(f.logs.at(i)->workoutStartTime(), 'f', 0);
        session.POST(
            f.uploadUrl, f.fields.at(i), headers,
            [route, fileName](platform::MultipartFormBuilder &form) {
                form.appendPart(route, QStringLiteral("gpsData"), fileName, QStringLiteral("application/octet-stream"));
            },
            nullptr, [&](const platform::HttpTaskPtr &, const QVariant &) { ++answered; },
            [&](const platform::HttpTaskPtr &, const platform::Error &) {
                // A failure counts as an answer too, so the wait ends when all requests are
                // settled instead of running to its timeout.
                ++answered;
                ++failed;
            });
    }
    (void)QTest::qWaitFor([&] { return answered == kLogs; }, 120000);
    return answered == kLogs && failed == 0;
}

void BM_UploadPassOf200LogsWithRoutes(benchmark::State &state)
{
    // Helper and session are made once, outside the timed loop, and serve all iterations.
    auto helper = std::make_shared<SyncWorkoutHelper>();
    auto session = std::make_shared<platform::HttpSessionManager>();
    session->setResponseSerializer(std::make_shared<platform::JsonResponseSerializer>());
    double passSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool passed = runPass(helper);
        // One reading ends the pass and starts the bare run, so no time falls between the two.
        const auto middle = Clock::now();
        const bool bare = runBare(*session);
        const auto end = Clock::now();
        if (!passed || !bare) {
            state.SkipWithError(passed ? "a bare request failed" : "the pass did not upload every log");
            return;
        }
        const double pass = std::chrono::duration<double>(middle - start).count();
        passSeconds += pass;
        bareSeconds += std::chrono::duration<double>(end - middle).count();
        // Only the pass is reported; the bare run reaches the results through the counters alone.
        state.SetIterationTime(pass);
    }
    // A ratio of sums, not a mean of ratios: passes of 300 and 500 ms over bare runs of 200 ms
    // each give 800 / 400 = 2.
    state.counters["ratio"] = bareSeconds > 0 ? passSeconds / bareSeconds : 0;
    state.counters["bare_ms"] = 1000.0 * bareSeconds / double(state.iterations());
}
BENCHMARK(BM_UploadPassOf200LogsWithRoutes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kova::bench::iterations(5));

} // namespace

// The service, its certificate, the host setting and the authorization are all in place before the
// network setup and the first request. A failed preparation exits with 2 before any benchmark
// runs.
int main(int argc, char **argv)
{
    const kova::bench::TemporaryHome home;
    if (!home.isValid())
        return 2;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kova"));
    QLoggingCategory::setFilterRules(QStringLiteral("kova.mvnetwork=false\ndefault.debug=false"));
    // Later than every log, the last of which ends at 1600797800. The measured times come from the
    // steady clock and are not affected.
    const platform::ScopedManualClock clock(1.7e9);

    // Each upload gets a guid of its own, as the service gives: the sync
    // refuses a log whose answer names another log's guid.
    kova::test::LocalService service;
    // Never reset, so guids keep rising across iterations, and bare requests use up numbers as
    // well. The handler shares ownership of the counter.
    auto uploads = std::make_shared<std::atomic<int>>(0);
    service.setHandler([uploads](const kova::test::RecordedRequest &) {
        const QString guid = QStringLiteral("bench-guid-%1").arg(++*uploads);
        const QByteArray answer = *platform::Json::serialize(QVariantMap{
            {QStringLiteral("success"), true},
            {QStringLiteral("results"),
             QVariantMap{{QStringLiteral("saveEnduranceWorkout"), QVariantMap{{QStringLiteral("workoutGuid"), guid}}}}}});
        return kova::test::ScriptedAnswer::text(answer, 200, QStringLiteral("application/json"));
    });
    // The loopback service presents its own certificate authority, which has to be accepted before
    // a TLS connection to it can succeed.
    platform::TlsTrust::setAdditionalCaCertificates(QSslCertificate::fromData(service.caCertificatePem(), QSsl::Pem));
    AppSettings::setValue(QStringLiteral("127.0.0.1:%1").arg(service.port()), AppSettings::kMobileApiHost);
    AuthorizationProvider::setCurrent(std::make_shared<BenchAuthorization>());
    AppNetworkSetup::setupNetworkSetting();
    // Built from the app's own path constant, so the bare requests go to the path the app uploads
    // to.
    fixture().uploadUrl = service.baseUrl() + WorkoutNetworkHelper::kUploadPath;
    if (!setUp())
        return 2;
    return kova::bench::runBenchmarks(argc, argv);
}
