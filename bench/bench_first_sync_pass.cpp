// What a first sync pass costs over its bare requests, and how long it
// keeps the window from drawing.
//
// The server lists 1,000 (and 10,000) runs, each with a route of 60 points,
// spread over the plan's workouts; the device holds none of them. Each
// iteration empties the device's history and runs a whole pass as the app
// does: the list, the import prompt answered "OK" at once, the import with
// every route, and the checks and lists again the pass makes; it ends once
// the pass is over and every imported run holds its route. The baseline,
// in the same run against the same loopback service, is the bare list
// request and the route downloads sent through the platform HTTP client
// (all at once) and waited for. The reported time is the pass's; the
// counters are "ratio" (pass time over bare time), "bare_ms" and
// "stall_ms": the longest the main thread stayed away from its event loop
// during the pass (a window would not draw meanwhile), measured by a 1 ms
// timer. The goal: a stall of 100 ms at most and a ratio of 2 at most.
//
// A smoke run (the test suite) lists 50 runs. A pass that has not ended
// after ten minutes ends the benchmark with an error that says how far it
// came and the longest stall until then.

#include "bench/BenchSupport.h"
#include "app/base/AppSettings.h"
#include "app/services/Global.h"
#include "app/services/account/LoginManager.h"
#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/GpsRoutePoint.h"
#include "app/services/history/RouteUploadFile.h"
#include "app/services/history/UserData.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/network/AlertPresenter.h"
#include "app/services/network/AppNetworkSetup.h"
#include "app/services/network/AuthorizationProvider.h"
#include "app/services/plan/AppData.h"
#include "app/services/sync/SyncWorkoutHelper.h"
#include "app/services/sync/WorkoutNetworkHelper.h"
#include "app/services/sync/WorkoutWireFormat.h"
#include "app/program/startup/kovaAppDelegate.h"

#include "MovaraTolvernCore/MTToken.h"
#include "MovaraTolvernCore/MovaraTolvern.h"
#include "platform/codec/Json.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/keychain/Keychain.h"
#include "platform/network/HttpSessionManager.h"
#include "platform/network/Reachability.h"
#include "platform/network/TlsTrust.h"
#include "tests/service/LocalService.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTimer>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace {

constexpr int kRoutePoints = 60;
constexpr int kPlanWorkouts = 28;
constexpr qint64 kPassLimitMs = 10 * 60 * 1000;
const QString kUser = QStringLiteral("bench@example.com");

using Clock = std::chrono::steady_clock;

// The server's runs, as the list answers them, and their routes by
// (workout name, place). Served from the service's threads.
struct Server
{
    QByteArray listAnswer;
    QHash<QString, QByteArray> routes;   // "name\nplace" -> container
    std::atomic<int> routesServed = 0;
    QString listUrl;
    QString routeUrl;
};

Server &server()
{
    static Server s;
    return s;
}

QString routeKey(const QString &name, const QString &place)
{
    return name + QLatin1Char('\n') + place;
}

// The route container an upload of a 60-point route sends, as the server
// keeps it.
QByteArray routeContainer()
{
    QVariantList points;
    for (int i = 0; i < kRoutePoints; ++i) {
        points << QVariantMap{{QStringLiteral("latitude"), 52.5 + i * 1e-4}, {QStringLiteral("longitude"), 13.4},
                              {QStringLiteral("timeStamp"), 1.6e9 + i},  {QStringLiteral("gpsStatus"), 2},
                              {QStringLiteral("exerciseType"), 2},       {QStringLiteral("horizontalAccuracy"), 5.0},
                              {QStringLiteral("speed"), 3.0},            {QStringLiteral("course"), 90.0}};
    }
    const auto json = platform::Json::serialize(
        QVariantMap{{QStringLiteral("gpsName"), QStringLiteral("route")}, {QStringLiteral("gpsData"), points}});
    const auto route = json ? decodeRouteDocument(*json) : std::nullopt;
    if (!route || !RouteUploadFile::compose(42.0, *route))
        return {};
    QFile file(RouteUploadFile::filePathWithWorkoutStartTime(42.0));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    file.close();
    file.remove();
    return bytes;
}

// Lists `count` runs, an hour apart, over the plan's workouts.
bool serveRuns(int count)
{
    const auto plan = kovaAppDelegate::shared().appData();
    if (!plan)
        return false;
    const QByteArray route = routeContainer();
    if (route.isEmpty())
        return false;
    Server &s = server();
    s.routes.clear();
    QHash<QString, int> places;
    QVariantList runs;
    for (int i = 0; i < count; ++i) {
        const QString name = WorkoutWireFormat::workoutNameForIndex(*plan, i % kPlanWorkouts);
        const QString place = QString::number(++places[name]);
        const QDateTime end = QDateTime::fromSecsSinceEpoch(1'500'000'000 + qint64(i) * 3600, QTimeZone::utc());
        runs << QVariantMap{{QStringLiteral("workoutName"), name},
                            {QStringLiteral("iteration"), place},
                            {QStringLiteral("completionDate"),
                             QLocale::c().toString(end, QStringLiteral("ddd MMM dd HH:mm:ss 'UTC' yyyy"))},
                            {QStringLiteral("elapsedTime"), QString::number(1'800'000 + i)},
                            {QStringLiteral("distance"), QStringLiteral("3218.69")},
                            {QStringLiteral("averagePace"), QStringLiteral("0.559234")},
                            {QStringLiteral("feeling"), QStringLiteral("2")},
                            {QStringLiteral("visibility"), QStringLiteral("PUBLIC")},
                            {QStringLiteral("guid"), QStringLiteral("bench-%1").arg(i)},
                            {QStringLiteral("hasGpsData"), QStringLiteral("1")}};
        s.routes.insert(routeKey(name, place), route);
    }
    const QVariantMap entry{{QStringLiteral("enduranceWorkouts"), runs}};
    s.listAnswer = platform::Json::serialize(QVariantMap{
                                                 {QStringLiteral("success"), true},
                                                 {QStringLiteral("results"),
                                                  QVariantMap{{QStringLiteral("enduranceWorkoutsForUsers"),
                                                               QVariantMap{{QStringLiteral("enduranceWorkoutsForUsers"),
                                                                            QVariantList{entry}}}}}},
                                             })
                       .value_or(QByteArray());
    return !s.listAnswer.isEmpty();
}

kova::test::ScriptedAnswer answer(const kova::test::RecordedRequest &request)
{
    Server &s = server();
    if (request.path == WorkoutNetworkHelper::kListPath)
        return kova::test::ScriptedAnswer::text(s.listAnswer, 200, QStringLiteral("application/json"));
    if (request.path == WorkoutNetworkHelper::kRoutePath) {
        const QVariantMap body = platform::Json::parse(request.body).value_or(QVariant()).toMap();
        const auto route = s.routes.constFind(routeKey(body.value(QStringLiteral("workoutName")).toString(),
                                                       body.value(QStringLiteral("iteration")).toString()));
        if (route == s.routes.cend())
            return kova::test::ScriptedAnswer::text("no route", 404);
        ++s.routesServed;
        return kova::test::ScriptedAnswer::text(*route, 200, QStringLiteral("application/octet-stream"));
    }
    // Badges and anything else: nothing to give.
    return kova::test::ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 404);
}

// The import prompt answered "OK" as soon as it shows; other alerts
// dismissed unanswered.
class OkPresenter : public AlertPresenter
{
public:
    void presentAlert(const QString &title, const QString &, const QList<Action> &actions) override
    {
        if (title != SyncWorkoutHelper::kPromptTitle)
            return;
        for (const Action &action : actions) {
            if (action.title == QStringLiteral("OK") && action.handler)
                QTimer::singleShot(0, action.handler);
        }
    }
};

// The longest time the main thread stayed away from its event loop while
// it turns, seen by a 1 ms timer; `done` is asked at each tick and ends the
// turning.
struct StallMeter
{
    qint64 longestMs = 0;

    // Answers false when `done` did not come true within `limitMs`.
    bool turnUntil(const std::function<bool()> &done, qint64 limitMs)
    {
        QEventLoop loop;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QElapsedTimer since;
        QElapsedTimer total;
        bool ended = false;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestMs = std::max(longestMs, since.restart());
            if (done()) {
                ended = true;
                loop.quit();
            } else if (total.elapsed() > limitMs) {
                loop.quit();
            }
            since.restart();   // the check's own time is the meter's, not the app's
        });
        since.start();
        total.start();
        tick.start();
        loop.exec();
        return ended;
    }
};

std::shared_ptr<WorkoutLogDBManager> store()
{
    return WorkoutLogDBManager::sharedManager();
}

// Every listed run is on the device with its route.
bool everyRunImportedWithItsRoute(int count)
{
    const auto logs = store()->getAllWorkoutLogs();
    if (logs.size() != count)
        return false;
    return std::all_of(logs.cbegin(), logs.cend(), [](const std::shared_ptr<WorkoutLogRecord> &log) {
        return !log->EntityByGpsRoute().value_or(QByteArray()).isEmpty();
    });
}

// The whole first pass; answers an error text, empty when it ended well.
QString runPass(int count, StallMeter &meter)
{
    auto helper = std::make_shared<SyncWorkoutHelper>();
    helper->synchWorkoutsToServer();
    if (!SyncWorkoutHelper::syncInProgress())
        return QStringLiteral("the pass did not start");
    QElapsedTimer lastScan;
    lastScan.start();
    const bool ended = meter.turnUntil(
        [&] {
            if (SyncWorkoutHelper::syncInProgress() || server().routesServed < count)
                return false;
            // A scan of the store a tenth of a second at most.
            if (lastScan.elapsed() < 100)
                return false;
            lastScan.restart();
            return everyRunImportedWithItsRoute(count);
        },
        kPassLimitMs);
    if (ended)
        return {};
    const auto logs = store()->getAllWorkoutLogs();
    const auto withRoute = std::count_if(logs.cbegin(), logs.cend(), [](const auto &log) {
        return !log->EntityByGpsRoute().value_or(QByteArray()).isEmpty();
    });
    return QStringLiteral("the pass had not ended after %1 s: %2 of %3 runs imported, %4 with their routes, "
                          "%5 routes served; longest stall %6 ms")
        .arg(kPassLimitMs / 1000)
        .arg(logs.size())
        .arg(count)
        .arg(withRoute)
        .arg(server().routesServed.load())
        .arg(meter.longestMs);
}

// The bare list request and every route download, sent at once through
// the platform HTTP client; true when all were answered well.
bool runBare(int count)
{
    Server &s = server();
    const auto plan = kovaAppDelegate::shared().appData();
    auto session = std::make_shared<platform::HttpSessionManager>();
    session->setResponseSerializer(std::make_shared<platform::HttpResponseSerializer>());
    const QString authorization = LoginManager::sharedInstance().authorizationHeader().value(QStringLiteral("Authorization")).toString();
    int answered = 0;
    int failed = 0;
    const auto send = [&](const QString &url, const QVariantMap &body) {
        platform::HttpRequest request;
        request.method = QStringLiteral("POST");
        request.url = QUrl(url);
        request.body = platform::Json::serialize(body).value_or(QByteArray());
        request.setValue(QStringLiteral("application/json"), QStringLiteral("Content-Type"));
        request.setValue(authorization, QStringLiteral("Authorization"));
        auto task = session->dataTask(request, nullptr, nullptr,
                                      [&](const platform::HttpTaskPtr &, const std::optional<platform::HttpResponse> &,
                                          const QVariant &, const std::optional<platform::Error> &error) {
                                          ++answered;
                                          if (error)
                                              ++failed;
                                      });
        task->resume();
    };
    const QString appName = plan->valueForKey(QStringLiteral("app_name"));
    send(s.listUrl, {{QStringLiteral("appName"), appName}, {QStringLiteral("apiVersion"), 3}});
    QHash<QString, int> places;
    for (int i = 0; i < count; ++i) {
        const QString name = WorkoutWireFormat::workoutNameForIndex(*plan, i % kPlanWorkouts);
        send(s.routeUrl, {{QStringLiteral("appName"), appName},
                          {QStringLiteral("apiVersion"), 3},
                          {QStringLiteral("workoutName"), name},
                          {QStringLiteral("iteration"), QString::number(++places[name])}});
    }
    StallMeter unused;
    unused.turnUntil([&] { return answered == count + 1; }, kPassLimitMs);
    return answered == count + 1 && failed == 0;
}

void BM_FirstSyncPass(benchmark::State &state)
{
    const int count = int(state.range(0));
    if (!serveRuns(count)) {
        state.SkipWithError("the server's runs could not be made");
        return;
    }
    double passSeconds = 0;
    double bareSeconds = 0;
    qint64 longestStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store()->deleteCurrentDBdata();
        server().routesServed = 0;
        state.ResumeTiming();

        StallMeter meter;
        const auto start = Clock::now();
        const QString error = runPass(count, meter);
        const auto middle = Clock::now();
        longestStall = std::max(longestStall, meter.longestMs);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        const bool bare = runBare(count);
        const auto end = Clock::now();
        if (!bare) {
            state.SkipWithError("a bare request failed");
            return;
        }
        const double pass = std::chrono::duration<double>(middle - start).count();
        passSeconds += pass;
        bareSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(pass);
    }
    state.counters["ratio"] = bareSeconds > 0 ? passSeconds / bareSeconds : 0;
    state.counters["bare_ms"] = 1000.0 * bareSeconds / double(state.iterations());
    state.counters["stall_ms"] = double(longestStall);
}

void listedRuns(benchmark::internal::Benchmark *benchmark)
{
    if (kova::bench::smokeRun()) {
        benchmark->Arg(50);
        return;
    }
    benchmark->Arg(1000)->Arg(10000);
}
BENCHMARK(BM_FirstSyncPass)->Apply(listedRuns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    const kova::bench::TemporaryHome home;
    if (!home.isValid())
        return 2;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kova"));
    QLoggingCategory::setFilterRules(QStringLiteral("kova.mvnetwork=false\ndefault.debug=false\ndefault.info=false"));
    const platform::ScopedManualClock clock(1.7e9);

    kova::test::LocalService service;
    service.setHandler(answer);
    server().listUrl = service.baseUrl() + WorkoutNetworkHelper::kListPath;
    server().routeUrl = service.baseUrl() + WorkoutNetworkHelper::kRoutePath;
    platform::TlsTrust::setAdditionalCaCertificates(QSslCertificate::fromData(service.caCertificatePem(), QSsl::Pem));
    AppSettings::setValue(QStringLiteral("127.0.0.1:%1").arg(service.port()), AppSettings::kMobileApiHost);
    AppNetworkSetup::setupNetworkSetting();
    platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);

    // Signed in, as after a launch that restored a token; the logs belong
    // to the account signed in, as the program's launch wires it.
    QTemporaryDir keychain;
    if (!keychain.isValid())
        return 2;
    platform::Keychain::useFileBackendForTests(keychain.path());
    movaratolvern::MovaraTolvern::cacheToken(movaratolvern::MTToken::fromJsonObject(QVariantMap{
        {QStringLiteral("accessToken"), QStringLiteral("bench-token")},
        {QStringLiteral("expires"), qint64(24 * 3600)},
        {QStringLiteral("refreshToken"), QStringLiteral("bench-refresh")},
        {QStringLiteral("refreshExpires"), qint64(2592000)},
        {QStringLiteral("tokenType"), QStringLiteral("Bearer")},
        {QStringLiteral("userName"), kUser},
    }));
    AuthorizationProvider::setCurrent(LoginManager::sharedPointer());
    WorkoutLogAccounts::setSignedInAccountSource([] { return LoginManager::sharedInstance().accountName(); });
    if (!LoginManager::sharedInstance().isLoggedIn())
        return 2;
    AlertPresenter::setDefault(std::make_shared<OkPresenter>());

    QTemporaryDir storeDir;
    auto provider = std::make_shared<CoreDataDBProvider>(storeDir.path());
    if (!storeDir.isValid() || provider->setupDB())
        return 2;
    WorkoutLogDBManager::setSharedManager(WorkoutLogDBManager::initWithProvider(provider));
    kovaAppDelegate::shared().setUserData(std::make_shared<UserData>());
    return kova::bench::runBenchmarks(argc, argv);
}
