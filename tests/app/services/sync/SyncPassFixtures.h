#pragma once

#include "app/services/history/GpsRoutePoint.h"
#include "tests/app/services/sync/SyncTestSupport.h"

#include <QtEndian>

#include <cmath>
#include <ostream>

namespace kova::test {

// Passes run to their ends over runs with routes: each route told apart by
// its points and first latitude, on the device and on the server.
class SyncPassesTest : public WorkoutSyncTest
{
protected:
    // A route told apart from others: its points and its first latitude.
    struct Route
    {
        qsizetype points = 0;
        double latitude = 0;
        bool operator==(const Route &other) const
        {
            return points == other.points && std::abs(latitude - other.latitude) < 1e-6;
        }
    };
    friend std::ostream &operator<<(std::ostream &out, const Route &route)
    {
        return out << route.points << " points from latitude " << route.latitude;
    }
    static Route routeOf(const WorkoutLogRecord &log)
    {
        const auto json = log.EntityByGpsRoute();
        const auto points = json ? decodeRouteDocument(*json).value_or(QList<GpsRoutePoint>()) : QList<GpsRoutePoint>();
        return points.isEmpty() ? Route{} : Route{points.size(), points.first().latitude};
    }
    // The route the server keeps for a guid: a 32-byte header, 32-byte
    // records (the latitude first), a 16-byte digest.
    Route serverRouteOf(const QString &guid) const
    {
        const QByteArray bytes = workouts.routeOf(kUser, guid);
        if (bytes.size() < 48 + 32)
            return {};
        return {(bytes.size() - 48) / 32, qFromLittleEndian<double>(bytes.constData() + 32)};
    }

    static bool promptOpen() { return !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty(); }
    // The pass under way (one is started when none is) and `more` passes
    // after it run to their ends, every import prompt answered `answer`;
    // answers how many "Sync problem" alerts they showed.
    int passesRun(int more, int answer = 1)
    {
        int problems = 0;
        for (int pass = 0; pass <= more; ++pass) {
            if (pass > 0 || (!SyncWorkoutHelper::syncInProgress() && !promptOpen()))
                helper->synchWorkoutsToServer();
            for (int prompts = 0; prompts < 3; ++prompts) {
                EXPECT_TRUE(waitUntil([] { return !SyncWorkoutHelper::syncInProgress() || promptOpen(); }));
                if (!promptOpen())
                    break;
                alertsTitled(SyncWorkoutHelper::kPromptTitle).first()->dismissWithClickedButtonIndex(answer, false);
            }
            drainEvents();
            for (auto *alert : alertsTitled(SyncWorkoutHelper::kProblemTitle)) {
                ++problems;
                alert->dismissWithClickedButtonIndex(0, false);
            }
        }
        return problems;
    }
    // A pass imports what the server lists while every route download
    // fails; true once the downloads (`routes` of them) have been asked and
    // answered.
    bool importWhileRoutesFail(qsizetype routes = 1)
    {
        apiService.setFaults([](const RecordedRequest &request) {
            return request.path == WorkoutNetworkHelper::kRoutePath ? LocalService::Fault::ServerError
                                                                    : LocalService::Fault::None;
        });
        const bool done = runPass(helper, 1) && waitUntil([&] {
            return apiRequests(WorkoutNetworkHelper::kRoutePath).size() == routes;
        });
        drainEvents();
        apiService.setFaults({});
        return done;
    }

    static inline const QString kEarlier = QStringLiteral("Tue Nov 14 20:00:00 UTC 2023");
    static inline const QString kLater = QStringLiteral("Tue Nov 14 23:00:00 UTC 2023");
};

// Two accounts on one device: the service keeps each account's runs apart
// by the user name of the token a request carries.
class SyncTwoAccountsTest : public WorkoutSyncTest
{
protected:
    static inline const QString kRunnerA = QStringLiteral("a@example.com");
    static inline const QString kRunnerB = QStringLiteral("b@example.com");

    void SetUp() override
    {
        WorkoutSyncTest::SetUp();
        workouts.setUserForAuthorization(
            [this](const QString &authorization) { return signOn.userNameForAuthorization(authorization); });
    }

    void signOut()
    {
        Outcomes done;
        manager.logoutWithCompletion(done.completion());
    }
    // Signs out whoever is signed in, then signs `user` in, as after the
    // sign-in screen.
    void signInAs(const QString &user)
    {
        signOut();
        MovaraTolvern::cacheToken(MTToken::fromJsonObject(signOn.issueToken(user)));
    }
};

} // namespace kova::test
