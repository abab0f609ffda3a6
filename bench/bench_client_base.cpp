// What the app's web-API client base costs over a bare QNetworkAccessManager.
//
// Each iteration sends N sequential JSON GETs to the loopback stand-in of the
// web service through NetworkHelperBase (URL from the source, "appName"
// parameter, authorization header under the credential rule, the network
// library's request engine and JSON parsing) and the same N requests (same
// URL, query and header) through a bare QNetworkAccessManager that only
// reads the body, the two taking turns in blocks of 50. The reported time is that of the client base; the counter
// "ratio" is client-base time over bare time, measured in the same run so the
// machine's speed cancels out.

#include "bench/BenchSupport.h"
#include "app/base/AppSettings.h"
#include "app/services/Global.h"
#include "app/services/network/AppNetworkSetup.h"
#include "app/services/network/AuthorizationProvider.h"
#include "app/services/network/NetworkHelperBase.h"

#include "platform/codec/Json.h"
#include "platform/network/TlsTrust.h"
#include "tests/service/LocalService.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include <time.h>

namespace {

const QString kPath = QStringLiteral("/rest/bench/item");
const QString kToken = QStringLiteral("Bearer bench-token");
constexpr int kBlock = 50; // requests per turn of each path

kova::test::LocalService *g_service = nullptr;

class BenchAuthorization : public AuthorizationProvider
{
public:
    bool isLoggedIn() const override { return true; }
    QVariantMap authorizationHeader() const override { return {{QStringLiteral("Authorization"), kToken}}; }
    void refreshTokenWithCompletion(RefreshCompletion completion) override
    {
        if (completion)
            completion(std::nullopt);
    }
    void setPushToken(const QString &) override {}
};

// CPU time of the calling (main) thread: what each path costs the app's own
// thread, apart from waiting for the service, and far less disturbed by
// other work on the machine than the wall time.
std::chrono::nanoseconds threadCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Each path stays a function of its own (never inlined), so a profile of the
// main thread tells the two apart.
[[gnu::noinline]] bool getThroughClientBase(QEventLoop &loop)
{
    bool ok = false;
    NetworkHelperBase().sendGetRequestByPath(
        kPath, {}, {{QStringLiteral("id"), 7}},
        [&](const QVariant &object) {
            ok = Global::isServiceSuccess(object);
            loop.quit();
        },
        [&](const platform::Error &) { loop.quit(); });
    loop.exec();
    return ok;
}

[[gnu::noinline]] bool getThroughBareManager(QNetworkAccessManager &manager, const QNetworkRequest &request,
                                             QEventLoop &loop)
{
    QNetworkReply *reply = manager.get(request);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->error() == QNetworkReply::NoError && !reply->readAll().isEmpty();
    reply->deleteLater();
    return ok;
}

QNetworkRequest bareRequest()
{
    QUrl url(g_service->baseUrl() + kPath);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("appName"), Global::appName());
    query.addQueryItem(QStringLiteral("id"), QStringLiteral("7"));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", kToken.toUtf8());
    request.setSslConfiguration(platform::TlsTrust::configuration());
    return request;
}

void BM_ClientBaseVersusBareManager(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    QNetworkAccessManager bare;
    const QNetworkRequest request = bareRequest();
    QEventLoop loop;

    using Clock = std::chrono::steady_clock;
    Clock::duration baseTotal{}, bareTotal{};
    std::chrono::nanoseconds baseCpu{}, bareCpu{};
    for (auto _ : state) {
        // The two paths take turns in short blocks, so a change in the
        // machine's load during the run falls on both alike.
        Clock::duration baseIteration{};
        for (int done = 0; done < count; done += kBlock) {
            const int block = std::min(kBlock, count - done);
            const auto baseStart = Clock::now();
            const auto baseCpuStart = threadCpuTime();
            for (int i = 0; i < block; ++i) {
                if (!getThroughClientBase(loop)) {
                    state.SkipWithError("client base request failed");
                    return;
                }
            }
            const auto baseEnd = Clock::now();
            const auto baseCpuEnd = threadCpuTime();
            for (int i = 0; i < block; ++i) {
                if (!getThroughBareManager(bare, request, loop)) {
                    state.SkipWithError("bare request failed");
                    return;
                }
            }
            const auto bareEnd = Clock::now();
            bareCpu += threadCpuTime() - baseCpuEnd;
            baseCpu += baseCpuEnd - baseCpuStart;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            baseIteration += baseEnd - baseStart;
            bareTotal += bareEnd - baseEnd;
        }
        baseTotal += baseIteration;
        state.SetIterationTime(std::chrono::duration<double>(baseIteration).count());
    }

    const double requests = static_cast<double>(state.iterations()) * count;
    const double baseUs = std::chrono::duration<double, std::micro>(baseTotal).count();
    const double bareUs = std::chrono::duration<double, std::micro>(bareTotal).count();
    state.counters["client_base_us_per_request"] = baseUs / requests;
    state.counters["bare_us_per_request"] = bareUs / requests;
    state.counters["ratio"] = bareUs > 0 ? baseUs / bareUs : 0;
    const double baseCpuUs = std::chrono::duration<double, std::micro>(baseCpu).count();
    const double bareCpuUs = std::chrono::duration<double, std::micro>(bareCpu).count();
    state.counters["client_base_cpu_us_per_request"] = baseCpuUs / requests;
    state.counters["bare_cpu_us_per_request"] = bareCpuUs / requests;
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_ClientBaseVersusBareManager)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const kova::bench::TemporaryHome home;
    if (!home.isValid())
        return 2;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kova"));
    // The request log goes to the console, which the bare path does not
    // write to. Qt reads QT_LOGGING_RULES once, before main() runs here, so
    // the rule is set directly.
    QLoggingCategory::setFilterRules(QStringLiteral("kova.mvnetwork=false"));

    kova::test::LocalService service;
    g_service = &service;
    const QByteArray answer = *platform::Json::serialize(
        QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("results"), QVariantMap{{QStringLiteral("id"), 7}}}});
    service.setHandler([answer](const kova::test::RecordedRequest &) {
        return kova::test::ScriptedAnswer::text(answer, 200, QStringLiteral("application/json"));
    });
    platform::TlsTrust::setAdditionalCaCertificates(QSslCertificate::fromData(service.caCertificatePem(), QSsl::Pem));
    AppSettings::setValue(QStringLiteral("127.0.0.1:%1").arg(service.port()), AppSettings::kMobileApiHost);
    AuthorizationProvider::setCurrent(std::make_shared<BenchAuthorization>());
    AppNetworkSetup::setupNetworkSetting();

    const int result = kova::bench::runBenchmarks(argc, argv);
    g_service = nullptr;
    return result;
}
