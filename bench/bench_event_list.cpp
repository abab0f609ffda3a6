// What the Events tab's All page costs over the bare HTTP client.
//
// The stand-in event service holds 600 races: 20 full pages of 30 rows (a
// 21st asks past the end and gets none). Each iteration:
//  - the All page (KovaEventListViewController in a navigation controller
//    in a 320 x 568 window, signed out, online) refreshes and is scrolled
//    to its last row after every page, so the table itself asks for the
//    next page, as a user scrolling to the end does. The span ends when the
//    600th row is laid out in sight;
//  - the bare path: the same 20 GETs (the parameters the page sent, the
//    growing "id" exclusions included), sent one after the other through a
//    bare platform::HttpSessionManager and decoded by its JSON serializer.
// The reported time is the page's; the counter "ratio" is page time over
// bare time, measured in the same run so the machine's speed cancels out.
// The *_cpu_ms counters are the main thread's CPU time of each path.

#include "app/base/AppSettings.h"
#include "app/services/events/MovaraSearchSettings.h"
#include "app/features/events/screens/KovaEventListViewController.h"
#include "app/services/network/AppNetworkSetup.h"
#include "app/screenkit/widgets/RefreshTableView.h"
#include "platform/codec/Json.h"
#include "platform/network/HttpSessionManager.h"
#include "platform/network/Reachability.h"
#include "platform/network/TlsTrust.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/service/LocalService.h"

#include "bench/WidgetBenchSupport.h"

#include <QDate>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSslCertificate>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <optional>

#include <time.h>

namespace {

constexpr int kPages = 20;
constexpr int kPerPage = 30;
constexpr int kRows = kPages * kPerPage;
const QString kFeedPath = QStringLiteral("/feed");

kova::test::LocalService *g_service = nullptr;
QList<QByteArray> g_pageAnswers; // index 0: page 1
QByteArray g_emptyAnswer;

std::chrono::nanoseconds threadCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

QByteArray feedAnswer(const QVariantList &rows)
{
    const QVariantMap answer{
        {QStringLiteral("success"), true},
        {QStringLiteral("results"),
         QVariantMap{{QStringLiteral("getEvents"),
                      QVariantMap{{QStringLiteral("eventNum"), rows.size()}, {QStringLiteral("events"), rows}}}}}};
    return platform::Json::serialize(answer).value_or(QByteArray());
}

// The 20 pages as the service sends them: rows of every shape the cell
// shows (open and closed, long and short names, with and without a state).
void makePageAnswers()
{
    const QDate first(2027, 1, 9);
    const QStringList cities{QStringLiteral("Austin"), QStringLiteral("Round Rock"), QStringLiteral("San Marcos"),
                             QStringLiteral("Georgetown"), QStringLiteral("Pflugerville")};
    for (int page = 1; page <= kPages; ++page) {
        QVariantList rows;
        for (int i = 0; i < kPerPage; ++i) {
            const int n = (page - 1) * kPerPage + i;
            const QString name = n % 4 == 0
                ? QStringLiteral("Bench Trail Series %1: Sunrise Hill Climb and Riverside Family Fun Run").arg(n)
                : QStringLiteral("Bench 5K %1").arg(n);
            rows << QVariantMap{{QStringLiteral("assetId"), QStringLiteral("b%1-8c1e-4f0a-9d2b-%2")
                                                                 .arg(n, 4, 10, QLatin1Char('0'))
                                                                 .arg(n * 7919, 12, 10, QLatin1Char('0'))},
                                {QStringLiteral("assetTypeId"), QStringLiteral("3BF82BBE-CF88-4E8C-A56F-78F5CE87E4C6")},
                                {QStringLiteral("eventId"), QString::number(500000 + n)},
                                {QStringLiteral("eventName"), name},
                                {QStringLiteral("city"), cities.at(n % cities.size())},
                                {QStringLiteral("state"), n % 7 == 0 ? QString() : QStringLiteral("TX")},
                                {QStringLiteral("eventDate"), first.addDays(n).toString(QStringLiteral("MM/dd/yyyy"))},
                                {QStringLiteral("latitude"), QStringLiteral("30.2672")},
                                {QStringLiteral("longitude"), QStringLiteral("-97.7431")},
                                {QStringLiteral("regStatus"), n % 3 == 0 ? QStringLiteral("reg-unavailable")
                                                                         : QStringLiteral("reg-open")},
                                {QStringLiteral("metaInterestNames"),
                                 QVariantList{QStringLiteral("Running"), QStringLiteral("5K")}}};
        }
        g_pageAnswers << feedAnswer(rows);
    }
    g_emptyAnswer = feedAnswer({});
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Runs the event loop until `done`; false after 30 s.
bool runUntil(const std::function<bool()> &done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > 30'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

struct PathTime
{
    qint64 wallNs = 0;
    std::chrono::nanoseconds cpu{};
};

// The All page from its refresh to its 600th row laid out in sight. Puts
// the parameters of its feed GETs into `sent` (page order).
[[gnu::noinline]] std::optional<PathTime> loadAllPage(QList<QVariantMap> *sent, int *cells)
{
    auto settings = std::make_shared<MovaraSearchSettings>();
    settings->locationName = QStringLiteral("Austin, TX");
    settings->searchString = QStringLiteral("5K");
    auto page = std::make_shared<KovaEventListViewController>();
    auto navigation = std::make_shared<platform::ui::NavigationController>(page);
    platform::ui::Window window;
    window.resize(platform::ui::Window::designSize());
    window.setRootViewController(navigation);
    window.show();
    settle();
    RefreshTableView *table = page->searchResultsTableView();
    page->setCurrentSearchSettings(settings);
    g_service->clearRequests();

    // Scrolls to the end once each page has arrived: showing the last row
    // makes the table ask for the next page.
    bool lastRowInSight = false;
    auto scrollToEnd = [&] {
        const int rows = int(page->events().size());
        auto visible = table->indexPathsForVisibleRows();
        const bool atEnd = rows > 0 && !visible.isEmpty() && visible.last().row == rows - 1;
        if (!atEnd && !table->isRefreshing() && !table->isLoadingMore()) {
            table->setContentOffset(table->maximumContentOffset());
            visible = table->indexPathsForVisibleRows();
        }
        lastRowInSight = rows == kRows && !visible.isEmpty() && visible.last().row == kRows - 1;
    };

    QElapsedTimer timer;
    const auto cpuStart = threadCpuTime();
    timer.start();
    page->reloadEventsWithRefresh(true);
    const bool reached = runUntil([&] {
        scrollToEnd();
        return lastRowInSight;
    });
    PathTime time{timer.nsecsElapsed(), threadCpuTime() - cpuStart};
    if (!reached) {
        std::fprintf(stderr, "stopped at %d rows after %d requests (can load more: %d)\n",
                     int(page->events().size()), int(g_service->requests().size()), int(page->canLoadMore()));
    }

    // The 21st page (past the end) is let in outside the span.
    const bool ended = reached && runUntil([&] { return !table->isLoadingMore(); });
    *cells = int(table->findChildren<platform::ui::TableViewCell *>().size());
    sent->clear();
    for (const auto &request : g_service->requests()) {
        if (request.path != kFeedPath)
            continue;
        QVariantMap parameters;
        for (const auto &[name, value] : request.query)
            parameters.insert(name, value);
        *sent << parameters;
    }
    window.hide();
    window.setRootViewController(nullptr);
    navigation.reset();
    page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!ended || sent->size() < kPages)
        return std::nullopt;
    return time;
}

// The same GETs, one after the other, through a bare session decoding JSON.
[[gnu::noinline]] std::optional<PathTime> getBare(const QList<QVariantMap> &sent)
{
    auto session = std::make_shared<platform::HttpSessionManager>();
    const QString url = g_service->baseUrl() + kFeedPath;
    QElapsedTimer timer;
    const auto cpuStart = threadCpuTime();
    timer.start();
    for (int i = 0; i < kPages; ++i) {
        int rows = -1;
        bool finished = false;
        session->GET(
            url, sent.at(i), {}, {},
            [&](const platform::HttpTaskPtr &, const QVariant &answer) {
                rows = int(answer.toMap()
                               .value(QStringLiteral("results"))
                               .toMap()
                               .value(QStringLiteral("getEvents"))
                               .toMap()
                               .value(QStringLiteral("events"))
                               .toList()
                               .size());
                finished = true;
            },
            [&](const platform::HttpTaskPtr &, const platform::Error &) { finished = true; });
        if (!runUntil([&] { return finished; }) || rows != kPerPage)
            return std::nullopt;
    }
    return PathTime{timer.nsecsElapsed(), threadCpuTime() - cpuStart};
}

void BM_EventListTwentyPages(benchmark::State &state)
{
    double pageNs = 0;
    double bareNs = 0;
    std::chrono::nanoseconds pageCpu{}, bareCpu{};
    int cells = 0;
    QList<QVariantMap> sent;
    for (auto _ : state) {
        const auto page = loadAllPage(&sent, &cells);
        if (!page) {
            state.SkipWithError("the All page did not reach its last row");
            return;
        }
        const auto bare = getBare(sent);
        if (!bare) {
            state.SkipWithError("a bare GET failed");
            return;
        }
        pageNs += double(page->wallNs);
        bareNs += double(bare->wallNs);
        pageCpu += page->cpu;
        bareCpu += bare->cpu;
        state.SetIterationTime(double(page->wallNs) / 1e9);
    }
    const double n = double(state.iterations());
    state.counters["page_ms"] = pageNs / n / 1e6;
    state.counters["bare_ms"] = bareNs / n / 1e6;
    state.counters["page_cpu_ms"] = std::chrono::duration<double, std::milli>(pageCpu).count() / n;
    state.counters["bare_cpu_ms"] = std::chrono::duration<double, std::milli>(bareCpu).count() / n;
    state.counters["cells"] = cells;
    state.counters["ratio"] = bareNs > 0 ? pageNs / bareNs : 0;
}

BENCHMARK(BM_EventListTwentyPages)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const kova::bench::WidgetBenchApplication app(argc, argv);
    if (!app.isValid())
        return 2;
    // The request log goes to the console, which the bare path does not
    // write to.
    QLoggingCategory::setFilterRules(QStringLiteral("kova.mvnetwork=false"));

    makePageAnswers();
    kova::test::LocalService service;
    g_service = &service;
    service.setHandler([](const kova::test::RecordedRequest &request) {
        if (request.path != kFeedPath)
            return kova::test::ScriptedAnswer::empty(404);
        const int page = request.queryValue(QStringLiteral("current_page")).toInt();
        const QByteArray &body = page >= 1 && page <= kPages ? g_pageAnswers.at(page - 1) : g_emptyAnswer;
        return kova::test::ScriptedAnswer::text(body, 200, QStringLiteral("application/json"));
    });
    platform::TlsTrust::setAdditionalCaCertificates(QSslCertificate::fromData(service.caCertificatePem(), QSsl::Pem));
    AppSettings::setValue(QStringLiteral("127.0.0.1:%1").arg(service.port()), AppSettings::kMobileApiHost);
    AppNetworkSetup::setupNetworkSetting();
    platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);

    const int result = kova::bench::runBenchmarks(argc, argv);
    platform::Reachability::setOverride(std::nullopt);
    g_service = nullptr;
    return result;
}
