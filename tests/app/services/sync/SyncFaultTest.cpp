#include "tests/app/services/sync/SyncTestSupport.h"

#include <QSet>

#include <mutex>

namespace kova::test {
namespace {

// Sync passes against a service that drops connections before and after it
// stored a request, answers 500 and refuses tokens, until the passes
// converge on one server copy of each completed log.
class SyncFaultTest : public WorkoutSyncTest
{
protected:
    static QString keyOf(const QString &name, const QString &iteration) { return name + "#" + iteration; }

    void dismissProblemAlerts()
    {
        for (auto *alert : alertsTitled(SyncWorkoutHelper::kProblemTitle))
            alert->dismissWithClickedButtonIndex(0, false);
    }
};

TEST_F(SyncFaultTest, PassesConvergeOnOneServerCopyOfEachCompletedLog)
{
    expectSyncProblems(2);   // the passes whose uploads failed
    signIn();
    QList<std::shared_ptr<WorkoutLogRecord>> completed;
    for (int i = 0; i < 8; ++i)
        completed << makeLog(i % 3, i * 100, 2, i % 2 ? 3 : 0);   // three plan days, several runs each
    QList<std::shared_ptr<WorkoutLogRecord>> unfinished{makeLog(0, 5000, 0), makeLog(4, 6000, 1)};

    // Every kind of fault, in turn, on the first uploads; the first list
    // request fails too. A dropped request stays dropped: the client's own
    // quiet resends of it (same bytes) are dropped as well, so the device
    // hears of the failure, even where the service stored the log.
    const QList<LocalService::Fault> plan{
        LocalService::Fault::DropAfterHandling, LocalService::Fault::DropBeforeHandling,
        LocalService::Fault::ServerError,       LocalService::Fault::Unauthorized,
        LocalService::Fault::DropAfterHandling, LocalService::Fault::None,
        LocalService::Fault::ServerError,       LocalService::Fault::DropAfterHandling,
        LocalService::Fault::Unauthorized,      LocalService::Fault::DropBeforeHandling,
        LocalService::Fault::DropAfterHandling, LocalService::Fault::None,
    };
    struct FaultState
    {
        std::mutex mutex;
        int next = 0;
        int lists = 0;
        QSet<QByteArray> dropped;
    };
    auto state = std::make_shared<FaultState>();
    apiService.setFaults([plan, state](const RecordedRequest &request) {
        std::lock_guard lock(state->mutex);
        if (request.path == WorkoutNetworkHelper::kListPath)
            return state->lists++ == 0 ? LocalService::Fault::ServerError : LocalService::Fault::None;
        if (request.path != WorkoutNetworkHelper::kUploadPath)
            return LocalService::Fault::None;
        if (state->dropped.contains(request.body))
            return LocalService::Fault::DropBeforeHandling;
        const auto fault = state->next < plan.size() ? plan.at(state->next++) : LocalService::Fault::None;
        if (fault == LocalService::Fault::DropAfterHandling || fault == LocalService::Fault::DropBeforeHandling)
            state->dropped.insert(request.body);
        return fault;
    });
    const auto next = std::shared_ptr<int>(state, &state->next);

    QSet<QString> heard;   // logs whose success the device had heard before a pass
    int passes = 0;
    const auto allUploaded = [&] {
        return std::all_of(completed.cbegin(), completed.cend(), [](const auto &log) { return log->uploaded(); });
    };
    while (!allUploaded() && passes < 12) {
        const qsizetype uploadsBefore = workouts.uploadsOf(kUser).size();
        ASSERT_TRUE(runPass(helper)) << "pass " << passes;
        ++passes;
        EXPECT_TRUE(alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty()) << "nothing of our own is offered back";
        dismissProblemAlerts();
        const auto sent = workouts.uploadsOf(kUser).mid(uploadsBefore);
        for (const auto &upload : sent) {
            const QString key = keyOf(upload.fields.value("workoutName"), upload.fields.value("iteration"));
            EXPECT_FALSE(heard.contains(key)) << qPrintable(key) << " sent again after its success was heard";
        }
        for (const auto &log : completed) {
            if (log->uploaded()) {
                const auto form = WorkoutNetworkHelper::assembleSyncWorkoutLogParamDicFromWorkoutLog(log);
                heard << keyOf(form->value("workoutName").toString(), form->value("iteration").toString());
            }
        }
    }
    ASSERT_TRUE(allUploaded()) << "no convergence after " << passes << " passes";
    EXPECT_GE(*next, plan.size()) << "every fault was met";
    EXPECT_GT(passes, 1);
    EXPECT_GT(signOn.refreshCount(), 0) << "a 401 brings a real refresh";

    // The server holds exactly one copy of each completed log, and nothing else.
    QMap<QString, QString> server;   // key -> guid
    for (const QVariant &item : workouts.logsOf(kUser)) {
        const QVariantMap log = item.toMap();
        const QString key = keyOf(log.value("workoutName").toString(), log.value("iteration").toString());
        EXPECT_FALSE(server.contains(key)) << qPrintable(key);
        server.insert(key, log.value("guid").toString());
    }
    EXPECT_EQ(server.size(), completed.size());
    for (const auto &log : completed) {
        const auto form = WorkoutNetworkHelper::assembleSyncWorkoutLogParamDicFromWorkoutLog(log);
        const QString key = keyOf(form->value("workoutName").toString(), form->value("iteration").toString());
        ASSERT_TRUE(server.contains(key)) << qPrintable(key);
        EXPECT_EQ(log->workoutGuid(), server.value(key)) << "marked with the server's id";
    }
    for (const auto &log : unfinished) {
        EXPECT_FALSE(log->uploaded());
        EXPECT_EQ(log->workoutGuid(), QString());
    }
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), completed.size() + unfinished.size()) << "nothing imported";
}

} // namespace
} // namespace kova::test
