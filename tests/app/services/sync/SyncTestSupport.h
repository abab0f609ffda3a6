#pragma once

#include "app/services/plan/AppData.h"
#include "app/services/history/DBDataHelperManager.h"
#include "app/services/history/GpsRoutePoint.h"
#include "app/services/history/RouteUploadFile.h"
#include "app/services/history/UserData.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/sync/HistoryReset.h"
#include "app/services/sync/SyncWorkoutHelper.h"
#include "app/services/sync/WorkoutNetworkHelper.h"
#include "app/services/sync/WorkoutUploadsInFlight.h"
#include "app/services/sync/WorkoutWireFormat.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/screenkit/global/GlobalAlertPresenter.h"
#include "app/services/network/AlertPresenter.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/network/Reachability.h"
#include "platform/views/AlertView.h"
#include "tests/app/services/account/LoginManagerTestSupport.h"
#include "tests/app/services/badges/BadgeTestSupport.h"
#include "tests/service/BadgeEndpoints.h"
#include "tests/service/WorkoutEndpoints.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace kova::test {

// Requests the service holds until the test releases them (or ten seconds
// pass), so that the test acts while they are on their way.
struct HeldRequests
{
    std::mutex mutex;
    std::condition_variable changed;
    bool arrived = false;
    bool released = false;

    bool hasArrived()
    {
        std::lock_guard lock(mutex);
        return arrived;
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
};

// What a web call handed its caller.
struct SyncCalls
{
    int successes = 0;
    QList<platform::Error> failures;
    QVariant answer;
    QByteArray data;
    int total() const { return successes + failures.size(); }

    NetworkHelperBase::SuccessBlock onAnswer()
    {
        return [this](const QVariant &value) {
            ++successes;
            answer = value;
        };
    }
    WorkoutNetworkHelper::DataSuccess onData()
    {
        return [this](const QByteArray &bytes) {
            ++successes;
            data = bytes;
        };
    }
    NetworkHelperBase::FailureBlock onFailure()
    {
        return [this](const platform::Error &error) { failures << error; };
    }
};

// The app's alerts, as the program's launch installs them, counting the
// "Sync problem" alerts shown, or handing each to a judge of the case.
class SyncProblemCounter : public GlobalAlertPresenter
{
public:
    std::atomic<int> shown = 0;
    std::function<void(const QString &message)> judge;
    void presentAlert(const QString &title, const QString &message, const QList<Action> &actions) override
    {
        if (title == SyncWorkoutHelper::kProblemTitle) {
            ++shown;
            if (judge)
                judge(message);
        }
        GlobalAlertPresenter::presentAlert(title, message, actions);
    }
};

// A user signed in through the sign-on service, whose mobile API serves the
// workout, badge and user requests, over fresh log and badge stores, online,
// with a new legacy user data on the application delegate. The sync's
// prompt and alerts are the app's alerts, as the program's launch installs.
// A case sees no "Sync problem" alert unless it says how many it expects
// (expectSyncProblems) or judges each as it is shown (judgeSyncProblems):
// the tear-down checks.
class WorkoutSyncTest : public LoginManagerTest, public BadgeStoreFixture
{
protected:
    // The "Sync problem" alerts the case expects to be shown.
    void expectSyncProblems(int count) { m_syncProblemsExpected = count; }
    // The case tells each "Sync problem" alert, as it is shown, expected or
    // not (on the main thread, the alert not up yet).
    void judgeSyncProblems(std::function<void(const QString &message)> judge)
    {
        m_syncProblems->judge = std::move(judge);
        m_syncProblemsExpected = -1;
    }

    platform::ScopedManualClock clock;
    WorkoutEndpoints workouts;
    BadgeEndpoints badges;
    std::shared_ptr<UserData> legacy = std::make_shared<UserData>();
    // Made before the app's network source is set up for the test.
    std::shared_ptr<SyncWorkoutHelper> helper = std::make_shared<SyncWorkoutHelper>();
    int changedNotifications = 0;
    // Logs in the store when each change notification arrived.
    QList<qsizetype> logsAtNotification;

    void SetUp() override
    {
        LoginManagerTest::SetUp();
        AlertPresenter::setDefault(m_syncProblems);
        const auto userFor = [this](const QString &authorization) -> std::optional<QString> {
            return signOn.userNameForAuthorization(authorization) ? std::optional<QString>(kUser) : std::nullopt;
        };
        workouts.setUserForAuthorization(userFor);
        badges.setUserForAuthorization(userFor);
        users.setAuthorizationCheck(
            [this](const QString &authorization) { return signOn.userNameForAuthorization(authorization).has_value(); });
        workouts.install(apiService, [this](const RecordedRequest &request) {
            if (auto answer = badges.answer(request))
                return *answer;
            return users.answer(request).value_or(ScriptedAnswer::json(QVariantMap{{"success", false}}, 404));
        });
        openStore();
        platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
        kovaAppDelegate::shared().setUserData(legacy);
        platform::NotificationCenter::defaultCenter().addObserver(
            this, SyncWorkoutHelper::kWorkoutsChangedNotification, [this](const platform::Notification &) {
                ++changedNotifications;
                logsAtNotification << m_logs->getAllWorkoutLogs().size();
            });
    }

    void TearDown() override
    {
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        waitUntil([] { return !SyncWorkoutHelper::syncInProgress() && WorkoutUploadsInFlight::shared().isEmpty(); });
        if (m_syncProblemsExpected >= 0) {
            EXPECT_EQ(m_syncProblems->shown, m_syncProblemsExpected) << "\"Sync problem\" alerts shown";
        }
        m_syncProblems->judge = nullptr;
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        apiService.setFaults({});
        platform::Reachability::setOverride(std::nullopt);
        kovaAppDelegate::shared().setUserData(nullptr);
        closeStore();
        AlertPresenter::setDefault(nullptr);
        LoginManagerTest::TearDown();
    }

    void signIn()
    {
        restoreSignedIn();
        apiService.clearRequests();
    }

    static AppData &plan() { return *kovaAppDelegate::shared().appData(); }
    static QString nameOf(qint32 index) { return WorkoutWireFormat::workoutNameForIndex(plan(), index); }

    // A route document of `count` points a second apart.
    static QByteArray routeJson(int count, double latitude = 52.5)
    {
        QVariantList points;
        for (int i = 0; i < count; ++i) {
            points << QVariantMap{{"latitude", latitude + i * 0.0001}, {"longitude", 13.4},
                                  {"timeStamp", 1'700'000'000.0 + i}, {"gpsStatus", 2}, {"exerciseType", 2},
                                  {"horizontalAccuracy", 5.0}, {"speed", 3.0}, {"course", 90.0}};
        }
        return platform::Json::serialize(QVariantMap{{"gpsName", "route"}, {"gpsData", points}}).value_or(QByteArray());
    }

    // The route container an upload of a route of `count` points from
    // `latitude` on sends.
    static QByteArray routeContainer(int count, double latitude = 52.5)
    {
        const auto route = decodeRouteDocument(routeJson(count, latitude));
        EXPECT_TRUE(route && RouteUploadFile::compose(42.0, *route));
        QFile file(RouteUploadFile::filePathWithWorkoutStartTime(42.0));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        file.remove();
        return bytes;
    }
    // The server's copy of a run of kUser by its id (empty when none).
    QVariantMap serverCopy(const QString &guid) const
    {
        for (const QVariant &item : workouts.logsOf(kUser)) {
            if (item.toMap().value("guid").toString() == guid)
                return item.toMap();
        }
        return {};
    }

    // A saved log of plan index `index` ending `endOffset` seconds after
    // the clock's start.
    std::shared_ptr<WorkoutLogRecord> makeLog(qint32 index, double endOffset, qint32 status = 2, int routePoints = 0)
    {
        auto log = m_logs->newAndSaveWorkoutLogByIndex(index);
        log->setWorkoutStartTime(1'700'000'000.0 - 4000 + endOffset);
        log->setWorkoutStatus(status);
        log->setWorkoutEndTime(1'700'000'000.0 - 2000 + endOffset);
        log->setWorkoutTime(1800 + qint32(endOffset));
        log->setDistance(2.0f);
        log->setPace(900.0f);
        log->setCalories(250.0f);
        log->setUploaded(false);
        m_logs->saveWorkoutLog(log);
        if (routePoints > 0)
            log->saveRouteFromGpsEntity(routeJson(routePoints));
        return log;
    }

    // A server log in the list's form.
    static QVariantMap serverLog(qint32 index, const QString &iteration, const QString &date = "Tue Nov 14 20:13:20 UTC 2023")
    {
        return {{"workoutName", nameOf(index)}, {"iteration", iteration}, {"completionDate", date},
                {"elapsedTime", "1800000"}, {"distance", "3218.69"}, {"averagePace", "0.559234"},
                {"feeling", "2"}, {"visibility", "PUBLIC"}};
    }

    // The server's copy of a local log at `iteration`, as a pass that sent it
    // left it (the list's form; the copy's guid is answered).
    QString seedCopyOf(const WorkoutLogRecord &log, const QString &iteration)
    {
        const QVariantMap fields = WorkoutWireFormat::uploadFields(log, iteration.toLongLong(), nameOf(log.workoutIndex()));
        QVariantMap listed = serverLog(log.workoutIndex(), iteration,
                                       WorkoutEndpoints::listDateFromUploadDate(fields.value("completionDate").toString()));
        listed.insert("elapsedTime", fields.value("elapsedTime"));
        if (fields.contains("message"))
            listed.insert("message", fields.value("message"));
        return workouts.seedLog(kUser, listed);
    }

    static QVariantMap formOf(const RecordedRequest &request)
    {
        QVariantMap fields;
        for (const MultipartPart &part : parseMultipart(request.header("content-type"), request.body).value_or(QList<MultipartPart>()))
            fields.insert(part.fileName.isEmpty() ? part.name : part.name + "@file", QString::fromUtf8(part.data));
        return fields;
    }
    static QVariantMap jsonOf(const RecordedRequest &request)
    {
        return platform::Json::parse(request.body).value_or(QVariant()).toMap();
    }

    static QList<platform::ui::AlertView *> alertsTitled(const QString &title)
    {
        QList<platform::ui::AlertView *> found;
        for (auto *alert : platform::ui::AlertView::visibleAlerts()) {
            if (alert->title() == title)
                found << alert;
        }
        return found;
    }

    // Runs a pass of `sync` to its end; answers an import prompt with
    // `promptAnswer` (-1: expect none).
    bool runPass(const std::shared_ptr<SyncWorkoutHelper> &sync, int promptAnswer = -1)
    {
        sync->synchWorkoutsToServer();
        if (promptAnswer >= 0) {
            if (!waitUntil([] { return !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty(); }))
                return false;
            alertsTitled(SyncWorkoutHelper::kPromptTitle).first()->dismissWithClickedButtonIndex(promptAnswer, false);
        }
        return waitUntil([] { return !SyncWorkoutHelper::syncInProgress(); });
    }

    QList<RecordedRequest> uploads() const { return apiRequests(WorkoutNetworkHelper::kUploadPath); }

    // From now on the service holds every request to `path` until the
    // answer's release().
    std::shared_ptr<HeldRequests> holdRequestsTo(const QString &path)
    {
        auto held = std::make_shared<HeldRequests>();
        apiService.setFaults([held, path](const RecordedRequest &request) {
            if (request.path == path) {
                std::unique_lock lock(held->mutex);
                held->arrived = true;
                held->changed.notify_all();
                held->changed.wait_for(lock, std::chrono::seconds(10), [&] { return held->released; });
            }
            return LocalService::Fault::None;
        });
        return held;
    }

private:
    std::shared_ptr<SyncProblemCounter> m_syncProblems = std::make_shared<SyncProblemCounter>();
    int m_syncProblemsExpected = 0;
};

} // namespace kova::test
