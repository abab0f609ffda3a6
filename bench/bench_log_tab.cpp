// What opening the Log tab costs over the bare SQLite reads it needs.
//
// The store holds 5,000 completed logs, each with a route. Each iteration:
//  - opens the Log tab: a fresh store context over the file, the tab's
//    screen in a navigation controller in a 320 x 568 window, shown and run
//    until the list has painted its first frame (list, header page and both
//    charts built);
//  - selects the same rows and columns (every attribute column of the
//    completed logs, ordered by plan index and end time) through the SQLite
//    C API from the same file, stepping every row.
// The reported time is the tab's; the counter "ratio" is tab time over C
// API time, measured in the same run.

#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/GpsRouteDataRecord.h"
#include "app/services/history/KovaModel.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/features/history/logtab/KovaLogListViewController.h"
#include "platform/tables/TableView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include "bench/WidgetBenchSupport.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <optional>

namespace {

constexpr int kLogs = 5000;
QString g_folder;

class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget *widget) { widget->installEventFilter(this); }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    bool m_painted = false;
};

bool fillStore(const QString &folder)
{
    auto provider = std::make_shared<CoreDataDBProvider>(folder);
    if (provider->setupDB())
        return false;
    const auto manager = WorkoutLogDBManager::initWithProvider(provider);
    const QByteArray route(4096, 'r');
    for (int i = 0; i < kLogs; ++i) {
        auto log = manager->newAndSaveWorkoutLogByIndex(i % 28);
        log->setWorkoutStatus(2);
        log->setWorkoutEndTime(1.6e9 + i * 3600.0);
        log->setWorkoutTime(1500 + i % 600);
        log->setDistance(1.0f + float(i % 50) / 10);
        log->setPace(500.0f + float(i % 300));
        log->setCalories(200.0f + float(i % 100));
        auto record = std::dynamic_pointer_cast<GpsRouteDataRecord>(
            manager->createObjectByName(QStringLiteral("GpsRouteDataRecord")));
        if (!record)
            return false;
        record->setGpsRouteData(route);
        log->setRouteData(record);
    }
    return !manager->saveContext();
}

// Nanoseconds from opening the store to the list's first frame.
std::optional<qint64> logTabFirstFrame()
{
    QElapsedTimer timer;
    timer.start();
    std::optional<qint64> elapsed;
    {
        auto provider = std::make_shared<CoreDataDBProvider>(g_folder);
        if (provider->setupDB())
            return std::nullopt;
        WorkoutLogDBManager::setSharedManager(WorkoutLogDBManager::initWithProvider(provider));
        auto tab = std::make_shared<KovaLogListViewController>();
        auto navigation = std::make_shared<platform::ui::NavigationController>(tab);
        platform::ui::Window window;
        window.resize(platform::ui::Window::designSize());
        window.setRootViewController(navigation);
        FirstPaint watch(tab->tableView());
        window.makeKeyAndVisible();
        QElapsedTimer guard;
        guard.start();
        while (!watch.painted() && guard.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (watch.painted() && tab->logListArray().size() == 10)
            elapsed = timer.nsecsElapsed();
        WorkoutLogDBManager::setSharedManager(nullptr);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return elapsed;
}

std::optional<qint64> sqliteSelect(double *checksum)
{
    QElapsedTimer timer;
    timer.start();
    const auto model = KovaModel::model();
    const auto &entity = model->entity(model->entityIndex(QStringLiteral("WorkoutLogRecord")));
    QByteArrayList columns;
    for (const auto &attribute : entity.attributes)
        columns << '"' + attribute.name.toUtf8() + '"';
    const QByteArray path = QFile::encodeName(g_folder + QLatin1Char('/') + CoreDataDBProvider::storeFileName());
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return std::nullopt;
    const QByteArray sql = "SELECT " + columns.join(", ")
                           + " FROM \"WorkoutLogRecord\" WHERE \"workoutStatus\" = 2"
                             " ORDER BY \"workoutIndex\", \"workoutEndTime\"";
    sqlite3_stmt *select = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    int rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int c = 0; c < int(columns.size()); ++c)
            *checksum += sqlite3_column_double(select, c);
        ++rows;
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    if (rows != kLogs)
        return std::nullopt;
    return timer.nsecsElapsed();
}

void BM_LogTabFirstFrame(benchmark::State &state)
{
    double tabNs = 0;
    double sqliteNs = 0;
    double checksum = 0;
    for (auto _ : state) {
        const auto tab = logTabFirstFrame();
        const auto plain = sqliteSelect(&checksum);
        if (!tab || !plain) {
            state.SkipWithError("the tab never painted or the select failed");
            return;
        }
        tabNs += double(*tab);
        sqliteNs += double(*plain);
        state.SetIterationTime(double(*tab) / 1e9);
    }
    benchmark::DoNotOptimize(checksum);
    const double n = double(state.iterations());
    state.counters["tab_ms"] = tabNs / n / 1e6;
    state.counters["sqlite_ms"] = sqliteNs / n / 1e6;
    state.counters["ratio"] = sqliteNs > 0 ? tabNs / sqliteNs : 0;
}

BENCHMARK(BM_LogTabFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const kova::bench::WidgetBenchApplication app(argc, argv);
    if (!app.isValid())
        return 2;
    QTemporaryDir folder;
    if (!folder.isValid())
        return 2;
    g_folder = folder.path();
    if (!fillStore(g_folder))
        return 2;
    return kova::bench::runBenchmarks(argc, argv);
}
