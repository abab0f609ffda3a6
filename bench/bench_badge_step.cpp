// What the post-workout badge step costs over reading the log it works on.
//
// A store of 5,000 completed workout logs, one every other day (so most
// weeks hold a run of three and earn the weekly badge), whose badges the
// user holds already, as after every workout but the first. Each iteration
// runs, on the main thread, what the badge step does before its upload
// request goes out: the rules over the whole log, the merge into the user's
// stored badges, the fetch of the unsynced records with their upload form,
// and the grouping of the new badges for the pop-up. The baseline fetches
// the same completed logs ordered by end time, nothing else. The reported
// time is the step's; the counter "ratio" is step time over fetch time,
// both measured in the same run.

#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/badges/BadgeDBManager.h"
#include "app/services/badges/BadgeGenerator.h"
#include "app/services/badges/BadgeManager.h"
#include "app/services/badges/BadgeSynchronizer.h"
#include "platform/dispatch/ManualClock.h"

#include "bench/BenchSupport.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kLogs = 5000;
const QString kUser = QStringLiteral("12");

using Clock = std::chrono::steady_clock;

struct Store
{
    QTemporaryDir dir;
    std::shared_ptr<CoreDataDBProvider> provider;
};

Store &store()
{
    static Store s;
    return s;
}

bool setUpStore()
{
    Store &s = store();
    s.provider = std::make_shared<CoreDataDBProvider>(s.dir.path());
    if (s.provider->setupDB())
        return false;
    WorkoutLogDBManager::setSharedManager(WorkoutLogDBManager::initWithProvider(s.provider));
    BadgeDBManager::setSharedManager(BadgeDBManager::initWithProvider(s.provider));
    auto logs = WorkoutLogDBManager::sharedManager();
    for (int i = 0; i < kLogs; ++i) {
        auto log = logs->newAndSaveWorkoutLogByIndex(i % 27);
        log->setWorkoutStatus(2);
        log->setWorkoutStartTime(1.2e9 + i * 2 * 86400.0);
        log->setWorkoutEndTime(1.2e9 + i * 2 * 86400.0 + 1800);
        log->setDistance(2.5f);
        log->setCalories(i % 10 == 0 ? -1.0f : 250.0f);
    }
    if (logs->saveContext())
        return false;
    // The badges of every workout before this one are held already.
    BadgeDBManager::sharedManager()->mergeDBBadgesWithBadges(BadgeGenerator::calculateBadgesFromLocalWorkoutLogs(), kUser);
    return true;
}

qsizetype badgeStep()
{
    const auto added = BadgeDBManager::sharedManager()->mergeDBBadgesWithBadges(
        BadgeGenerator::calculateBadgesFromLocalWorkoutLogs(), kUser);
    const auto unsynced = BadgeDBManager::sharedManager()->badgesForSyncOfUser(kUser);
    const QVariantList upload = BadgeSynchronizer::convertBadgesForUpload(unsynced);
    const GroupedBadges grouped = BadgeManager::sharedInstance().groupAndSortBadges(added.value_or(BadgeList{}), false);
    return grouped.size() + upload.size();
}

qsizetype fetchLogs()
{
    return WorkoutLogDBManager::sharedManager()->getAllWorkoutLogsByKey(QStringLiteral("workoutEndTime"), true).size();
}

void BM_BadgeStepOver5000Logs(benchmark::State &state)
{
    platform::ScopedManualClock clock(1.7e9);
    double stepSeconds = 0;
    double fetchSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(badgeStep());
        const auto middle = Clock::now();
        const qsizetype fetched = fetchLogs();
        const auto end = Clock::now();
        if (fetched != kLogs) {
            state.SkipWithError("the store lost logs");
            return;
        }
        const double step = std::chrono::duration<double>(middle - start).count();
        stepSeconds += step;
        fetchSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(step);
    }
    state.counters["ratio"] = fetchSeconds > 0 ? stepSeconds / fetchSeconds : 0;
    state.counters["fetch_ms"] = 1000.0 * fetchSeconds / double(state.iterations());
}
BENCHMARK(BM_BadgeStepOver5000Logs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kova::bench::iterations(5));

} // namespace

int main(int argc, char **argv)
{
    return kova::bench::runInTemporaryHome(argc, argv, setUpStore);
}
