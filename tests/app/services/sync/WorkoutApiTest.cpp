/*
 * Checks the workout web calls from the fields of an upload form to the state they leave on a log
 * and on the service. The first tests need no network: they build a form from a log, or fill a log
 * from a downloaded map, and compare units, dates and defaults. The others sign in, make logs in a
 * fresh store, start a call and wait for its callback. They then compare three places: the
 * requests recorded, the service's copies and the local log. Calls are asynchronous, so a test has
 * to wait for the callback before it reads any of these.
 */
#include "app/services/Global.h"
#include "app/services/sync/KovaJournalAPIManager.h"
#include "tests/app/services/sync/SyncTestSupport.h"

#include <QDir>
#include <QFile>

namespace kova::test {
namespace {

// ---- The upload form of one log --------------------------------------------

struct UploadFieldCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores.
    const char *name;
    // May be null: the row then checks the log as the test body sets it up.
    std::function<void(WorkoutLogRecord &)> edit;
    // The form key to look up; a row checks this one field and says nothing of the rest.
    const char *field;
    std::optional<QString> expected;   // nullopt: the field is left out
    // ICU locale to build the form under; null keeps the current one. The rows that set it expect
    // the same text as without it, since the service must not get Buddhist years or Arabic digits.
    const char *icuLocale = nullptr;
};

// The test needs a log store and app data but no sign-in or service, so it leaves out the heavier
// sync fixture.
class UploadFieldTest : public ::testing::TestWithParam<UploadFieldCase>, public BadgeStoreFixture
{
protected:
    void SetUp() override
    {
        resetAppData();
        openStore();
    }
    void TearDown() override { closeStore(); }
};

// Makes one log with known values, lets the row change it, then builds the upload form and
// compares a single field. The fixed zone is seven hours ahead of UTC, so 22:13:20 on 14 November
// has to come out as 05:13:20 on the 15th, with +0700.
TEST_P(UploadFieldTest, FieldReadsAsTheServiceExpects)
{
    const UploadFieldCase &row = GetParam();
    ScopedTimeZone zone("Asia/Bangkok");
    // Held in an optional because most rows set no locale; when set, it lasts until the test body
    // ends, so the form is built under it.
    std::optional<ScopedIcuLocale> locale;
    if (row.icuLocale)
        locale.emplace(row.icuLocale);
    // Two completed runs of the free run before this one: its iteration is 3.
    for (int i = 0; i < 2; ++i) {
        auto earlier = m_logs->newAndSaveWorkoutLogByIndex(27);
        earlier->setWorkoutStatus(2);
        // Both end long before the log under test and a second apart, so their order is definite
        // and the third log's position is 3.
        earlier->setWorkoutEndTime(1'600'000'000.0 + i);
        m_logs->saveWorkoutLog(earlier);
    }
    auto log = m_logs->newAndSaveWorkoutLogByIndex(27);
    log->setWorkoutStatus(2);
    log->setWorkoutEndTime(1'700'000'000.0);   // 2023-11-14 22:13:20 +0000
    // One mile, which the form gives as 1609.34 metres.
    log->setDistance(1.0f);
    // Seconds per mile: 600 / 1609.34 gives the 0.372823 seconds per metre that the form sends.
    log->setPace(600.0f);
    // The fraction tells rounding from truncation: 312.9 must be sent as 313, where cutting it off
    // would give 312.
    log->setCalories(312.9f);
    // Runs after the common values are set, so that a row can override them, and before the save.
    if (row.edit)
        row.edit(*log);
    m_logs->saveWorkoutLog(log);

    const auto fields = WorkoutNetworkHelper::assembleSyncWorkoutLogParamDicFromWorkoutLog(log);
    ASSERT_TRUE(fields);
    // A missing key also reads as an empty string, so a field that must be left out is checked
    // with contains() and not by its value.
    if (row.expected)
        EXPECT_EQ(fields->value(row.field).toString(), *row.expected);
    else
        EXPECT_FALSE(fields->contains(row.field));
}

// Rows without an edit rely on the values set in the test body, so changing those values means
// changing the expectations here. An example with an edit: a workout time of 1805 seconds is sent
// as 1805000 milliseconds.
INSTANTIATE_TEST_SUITE_P(
    WorkoutUpload, UploadFieldTest,
    ::testing::Values(
        UploadFieldCase{"OneMileInMetres", nullptr, "distance", QStringLiteral("1609.34")},
        UploadFieldCase{"PaceInSecondsPerMetre", nullptr, "averagePace", QStringLiteral("0.372823")},
        UploadFieldCase{"NoMessageNoField", nullptr, "message", std::nullopt},
        UploadFieldCase{"MessageSent", [](WorkoutLogRecord &l) { l.setMessage("Felt great"); }, "message",
                        QStringLiteral("Felt great")},
        UploadFieldCase{"NoVisibilityIsFriends", nullptr, "visibility", QStringLiteral("FRIENDS")},
        UploadFieldCase{"CaloriesRoundedAsTheScreensShowThem", nullptr, "calories", QStringLiteral("313")},
        UploadFieldCase{"UnknownCaloriesStayMinusOne", [](WorkoutLogRecord &l) { l.setCalories(-1.0f); }, "calories",
                        QStringLiteral("-1")},
        UploadFieldCase{"IterationIsPositionAmongCompleted", nullptr, "iteration", QStringLiteral("3")},
        UploadFieldCase{"ElapsedInMilliseconds", [](WorkoutLogRecord &l) { l.setWorkoutTime(1805); }, "elapsedTime",
                        QStringLiteral("1805000")},
        UploadFieldCase{"CompletionDateLocalZone", nullptr, "completionDate", QStringLiteral("2023-11-15 05:13:20+0700")},
        UploadFieldCase{"CompletionDateUnderThai", nullptr, "completionDate",
                        QStringLiteral("2023-11-15 05:13:20+0700"), "th_TH@calendar=buddhist"},
        UploadFieldCase{"CompletionDateUnderArabic", nullptr, "completionDate",
                        QStringLiteral("2023-11-15 05:13:20+0700"), "ar_EG"},
        UploadFieldCase{"DistanceUnderArabic", nullptr, "distance", QStringLiteral("1609.34"), "ar_EG"}),
    [](const ::testing::TestParamInfo<UploadFieldCase> &info) { return std::string(info.param.name); });

// Fills three logs: from an empty map, from a complete one and from one whose date is in the wrong
// form. Downloaded values arrive as strings in metres and milliseconds and must end up in the
// log's miles and seconds.
TEST(WorkoutDownload, MissingFieldsTakeTheirDefaultsAndPresentOnesConvert)
{
    const platform::ScopedManualClock clock;
    auto empty = std::make_shared<WorkoutLogRecord>();
    // Gives the end time a known start, so the check below does not depend on what a new record
    // holds.
    empty->setWorkoutEndTime(0);
    WorkoutWireFormat::fillLogFromDownload(*empty, {});
    // A downloaded log counts as completed and as already uploaded even when the answer says
    // nothing about it; otherwise a later sync could send it back.
    EXPECT_EQ(empty->workoutStatus(), 2);
    EXPECT_TRUE(empty->uploaded());
    // QString compares null and empty as equal, so this holds for either.
    EXPECT_EQ(empty->workoutGuid(), QString());
    EXPECT_EQ(empty->workoutEndTime(), 0.0);
    EXPECT_EQ(empty->workoutTime(), 0);
    EXPECT_EQ(empty->distance(), 0.0f);
    EXPECT_EQ(empty->pace(), 0.0f);
    EXPECT_EQ(empty->feeling(), 0);
    EXPECT_EQ(empty->message(), QString());
    // Missing calories become -1, the value for unknown, while missing distance, pace and time
    // become 0.
    EXPECT_EQ(empty->calories(), -1.0f);
    EXPECT_EQ(empty->visibility(), QStringLiteral("FRIENDS"));

    auto full = std::make_shared<WorkoutLogRecord>();
    WorkoutWireFormat::fillLogFromDownload(
        *full, {{"guid", "g-7"}, {"completionDate", "Tue Nov 14 22:13:20 UTC 2023"}, {"elapsedTime", "1805999"},
                {"distance", "1609.34"}, {"averagePace", "0.372823"}, {"feeling", "3"}, {"message", "ok"},
                {"calories", "250"}, {"visibility", "PRIVATE"}});
    EXPECT_EQ(full->workoutGuid(), QStringLiteral("g-7"));
    EXPECT_EQ(full->workoutEndTime(), 1'700'000'000.0);
    // Whole seconds are kept and the rest is dropped: 1805999 ms gives 1805, not 1806.
    EXPECT_EQ(full->workoutTime(), 1805);
    // The metres were rounded to two decimals and divided back into miles, hence the tolerance
    // here and, for the pace, below.
    EXPECT_NEAR(full->distance(), 1.0f, 1e-5);
    EXPECT_NEAR(full->pace(), 600.0f, 0.01);
    EXPECT_EQ(full->feeling(), 3);
    EXPECT_EQ(full->calories(), 250.0f);
    EXPECT_EQ(full->visibility(), QStringLiteral("PRIVATE"));

    auto unreadable = std::make_shared<WorkoutLogRecord>();
    unreadable->setWorkoutEndTime(0);
    // This is the date form that uploads use. The download reads the list's form, "Tue Nov 14
    // 22:13:20 UTC 2023", so the same instant written this way is not understood.
    WorkoutWireFormat::fillLogFromDownload(*unreadable, {{"completionDate", "2023-11-14 22:13:20+0000"}});
    EXPECT_EQ(unreadable->workoutEndTime(), 0.0) << "an unreadable date leaves the end time at 0";
}

// ---- The calls against the stand-in ----------------------------------------

class WorkoutApiTest : public WorkoutSyncTest
{
protected:
    // Collects the results of a test's calls. The blocks it hands out capture its address, so it
    // must outlive each call it is given to.
    SyncCalls calls;
    WorkoutNetworkHelper api;

    // Takes the running total of successes and failures since the test began, not the number of
    // new ones: a test's second call waits for 2. It returns false if the wait gives up, so
    // callers assert on it.
    bool waitForCalls(int count) { return waitUntil([&] { return calls.total() >= count; }); }
};

TEST_F(WorkoutApiTest, UploadSendsTheFormWithTheRouteAndMarksTheLogWithTheServersId)
{
    signIn();
    // Plan index 3, completed (status 2), with a route of two points.
    auto log = makeLog(3, 0, 2, 2);
    api.syncWorkoutLog(log, calls.onAnswer(), calls.onFailure());
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_EQ(calls.successes, 1);

    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].header("content-type").startsWith("multipart/form-data"));
    const QVariantMap form = formOf(sent[0]);
    EXPECT_EQ(form.value("workoutName").toString(), nameOf(3));
    EXPECT_EQ(form.value("apiVersion").toString(), "3");
    EXPECT_EQ(form.value("deviceOs").toString(), "ios");
    EXPECT_EQ(form.value("trainingPlan").toString(), "0");
    EXPECT_FALSE(form.value("appName").toString().isEmpty());
    const auto stored = workouts.uploadsOf(kUser);
    ASSERT_EQ(stored.size(), 1);
    // Two points make 2 * 32 + 48 = 112 bytes.
    EXPECT_EQ(stored[0].route.size(), 2 * 32 + 48) << "two points in the route container";
    EXPECT_EQ(stored[0].route.left(4), QByteArray("QRWF"));

    // The id is read from the service's own copy, so the next check proves that the log took the
    // id the service gave out.
    const QString guid = workouts.logsOf(kUser).value(0).toMap().value("guid").toString();
    EXPECT_EQ(log->workoutGuid(), guid);
    EXPECT_TRUE(log->uploaded());
    EXPECT_TRUE(legacy->lastSyncDate.isValid());
    EXPECT_FALSE(QFile::exists(WorkoutNetworkHelper::filePathWithWorkoutlog(log))) << "the temporary file goes";
}

TEST_F(WorkoutApiTest, ALogWithoutRouteSendsAnEmptyRoutePart)
{
    signIn();
    auto log = makeLog(0, 0);
    api.syncWorkoutLog(log, calls.onAnswer(), calls.onFailure());
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_EQ(calls.successes, 1);
    const auto stored = workouts.uploadsOf(kUser);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].route.isEmpty());
    // formOf() adds "@file" to the name of a part that has a file name, which keeps the route
    // apart from plain fields.
    EXPECT_EQ(formOf(uploads()[0]).value("gpsData@file").toString(), QString());
}

// Sent with an empty route, the log would be marked synced and its route
// never sent: a route that cannot be written fails the upload instead, and
// the log goes up whole once the file can be written.
TEST_F(WorkoutApiTest, ARouteThatCannotBeWrittenFailsTheUploadAndLeavesTheLogPending)
{
    signIn();
    auto log = makeLog(0, 0, 2, 2);
    const QString path = WorkoutNetworkHelper::filePathWithWorkoutlog(log);
    // Opening a path for writing fails when a directory has that name, which forces the failure
    // without touching permissions.
    ASSERT_TRUE(QDir().mkpath(path + "/in-the-way"));   // a folder where the file goes
    api.syncWorkoutLog(log, calls.onAnswer(), calls.onFailure());
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_EQ(calls.failures.size(), 1);
    // The helper's own error domain marks a failure on the device; a refusal by the service
    // carries "kJournalDomain" instead.
    EXPECT_EQ(calls.failures[0].domain, WorkoutNetworkHelper::kErrorDomain);
    EXPECT_FALSE(log->uploaded());
    EXPECT_TRUE(uploads().isEmpty());

    ASSERT_TRUE(QDir(path).removeRecursively());
    api.syncWorkoutLog(log, calls.onAnswer(), calls.onFailure());
    // The earlier failure still counts, so the second call brings the total to 2.
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(calls.successes, 1);
    EXPECT_TRUE(log->uploaded());
    ASSERT_EQ(workouts.uploadsOf(kUser).size(), 1);
    EXPECT_EQ(workouts.uploadsOf(kUser)[0].route.size(), 2 * 32 + 48);
}

// Seeds four runs, two of them of the same plan day, then lists them, fetches a route and deletes
// by id, by name and by position. Each step works on what the one before left on the service, so
// the order matters.
TEST_F(WorkoutApiTest, ListRouteAndDeleteCallsReachTheirEndpoints)
{
    signIn();
    // The service hands the bytes back as seeded, so they need the right opening mark but no real
    // points.
    const QByteArray route = QByteArray("QRWF") + QByteArray(60, 'x');
    const QString first = workouts.seedLog(kUser, serverLog(0, "1"), route);
    auto log = makeLog(0, 0);
    // The service now holds this day's runs as iterations 1 and 2, while the local store holds
    // just one.
    seedCopyOf(*log, "2");
    workouts.seedLog(kUser, serverLog(1, "1"));
    workouts.seedLog(kUser, serverLog(2, "1"));

    api.getEnduranceWorkoutsForUsersSuccess(calls.onAnswer(), calls.onFailure());
    ASSERT_TRUE(waitForCalls(1));
    // The answer nests the list under a repeated key and in the first element of an array. If a
    // level is missing, the lookups yield an empty list and the size check below fails.
    const QVariantList listed = calls.answer.toMap()["results"].toMap()["enduranceWorkoutsForUsers"].toMap()
                                    ["enduranceWorkoutsForUsers"].toList().value(0).toMap()["enduranceWorkouts"].toList();
    ASSERT_EQ(listed.size(), 4);
    EXPECT_EQ(listed[0].toMap().value("hasGpsData").toString(), "1");
    EXPECT_EQ(jsonOf(apiRequests(WorkoutNetworkHelper::kListPath).value(0)).value("apiVersion").toInt(), 3);

    api.getBinaryRouteData(Global::appName(), 3, nameOf(0), "1", calls.onData(), calls.onFailure());
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(calls.data, route);
    const RecordedRequest routeRequest = apiRequests(WorkoutNetworkHelper::kRoutePath).value(0);
    EXPECT_EQ(routeRequest.header("accept"), "application/octet-stream");
    EXPECT_FALSE(routeRequest.header("authorization").isEmpty());
    EXPECT_EQ(jsonOf(routeRequest).value("deviceOs").toString(), "ios");

    KovaJournalAPIManager journal;
    QList<std::optional<platform::Error>> deletes;
    const auto done = [&](const std::optional<platform::Error> &error, const QString &) { deletes << error; };
    // The log borrows the id of the first run, so the delete removes iteration 1 and leaves the
    // log's own copy, which moves up to place 1.
    log->setWorkoutGuid(first);
    journal.deleteWorkoutWithListLogModel({0, 0, 0, log}, done);                 // by guid
    ASSERT_TRUE(waitUntil([&] { return deletes.size() == 1; }));
    // With a count of 1 the delete goes by the name of plan day 1, and no log is needed.
    journal.deleteWorkoutWithListLogModel({1, 1, 0, nullptr}, done);             // by name
    ASSERT_TRUE(waitUntil([&] { return deletes.size() == 2; }));
    // Without an id the delete falls back on the position. It must wait for the first delete,
    // because the remaining copy is at place 1 only after that.
    log->setWorkoutGuid(QString(""));
    journal.deleteWorkoutWithListLogModel({0, 0, 0, log}, done);                 // iteration "1", its position
    ASSERT_TRUE(waitUntil([&] { return deletes.size() == 3; }));
    for (const auto &error : deletes)
        EXPECT_FALSE(error);
    QStringList left;
    for (const QVariant &item : workouts.logsOf(kUser))
        left << item.toMap().value("workoutName").toString() + "#" + item.toMap().value("iteration").toString();
    // The second run of the first day took the first place when the first
    // went, and went by that place.
    EXPECT_EQ(left, (QStringList{nameOf(2) + "#1"}));

    api.deleteAllWorkoutsSuccess(calls.onAnswer(), calls.onFailure());
    // The journal's deletes report to their own list, so this is just the third call counted here.
    ASSERT_TRUE(waitForCalls(3));
    EXPECT_TRUE(Global::isServiceSuccess(calls.answer));
    EXPECT_TRUE(workouts.logsOf(kUser).isEmpty());
}

TEST_F(WorkoutApiTest, CommentsAndHighFivesOfASyncedLog)
{
    signIn();
    const QString guid = workouts.seedLog(kUser, serverLog(0, "1"));
    workouts.seedHighFives(guid, {QVariantMap{{"user", "friend"}}});

    api.getWorkoutHighFives(guid, calls.onAnswer(), calls.onFailure());
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(calls.answer.toMap()["results"].toMap()["highFives"].toList().size(), 1);
    api.postWorkoutComments(guid, "Nice run", calls.onAnswer(), calls.onFailure());
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_TRUE(Global::isServiceSuccess(calls.answer));
    api.getWorkoutComments(guid, calls.onAnswer(), calls.onFailure());
    ASSERT_TRUE(waitForCalls(3));
    const QVariantList comments = calls.answer.toMap()["results"].toMap()["comments"].toList();
    ASSERT_EQ(comments.size(), 1);
    EXPECT_EQ(comments[0].toMap().value("message").toString(), "Nice run");
    // For each path the first recorded request must carry the log's id and ask for page 1.
    for (const QString &path : {WorkoutNetworkHelper::kHighFivesPath, WorkoutNetworkHelper::kCommentsPath}) {
        const QVariantMap body = jsonOf(apiRequests(path).value(0));
        EXPECT_EQ(body.value("guid").toString(), guid);
        EXPECT_EQ(body.value("page").toString(), "1");
    }
}

// ---- The Log tab row's delete ------------------------------------------------

struct RowDeleteCase
{
    const char *name;
    qint32 index;
    // Above 0, the row stands for a whole plan day and the delete goes by name, even if the log
    // has an id of its own.
    qint64 count;
    // How many older runs of the same plan index come before this one; a delete by position sends
    // this plus one, so 2 becomes iteration "3".
    qint64 innerIndex;
    std::optional<QString> guid;   // nullopt: the log has never been synced
    QString path;                  // empty: no request
    QVariantMap body;              // the fields checked
};

// The sync fixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class RowDeleteTest : public WorkoutSyncTest, public ::testing::WithParamInterface<RowDeleteCase>
{
};

TEST_P(RowDeleteTest, RowPicksItsDelete)
{
    const RowDeleteCase &row = GetParam();
    signIn();
    QList<std::shared_ptr<WorkoutLogRecord>> day;
    // Goes from oldest to newest: an inner index of 2 gives logs ending 200 and 100 seconds before
    // the row's own, so the list's order is also the order of iterations.
    for (qint64 earlier = row.innerIndex; earlier > 0; --earlier)
        day << makeLog(row.index, -100.0 * double(earlier));   // the row's older siblings
    auto log = makeLog(row.index, 0);
    day << log;
    // For nullopt the log keeps the id state that makeLog() left, as one that was never sent.
    if (row.guid)
        log->setWorkoutGuid(*row.guid);
    if (row.guid && row.guid->isEmpty()) {
        // Synced without an id: the server holds the day's runs at their places.
        for (qsizetype place = 0; place < day.size(); ++place)
            seedCopyOf(*day[place], QString::number(place + 1));
    }
    KovaJournalAPIManager journal;
    QList<std::optional<platform::Error>> outcomes;
    journal.deleteWorkoutWithListLogModel({row.index, row.count, row.innerIndex, log},
                                          [&](const std::optional<platform::Error> &error, const QString &) {
                                              outcomes << error;
                                          });
    // The callback must come even when nothing is sent, and without an error: a log unknown to the
    // service counts as deleted there.
    ASSERT_TRUE(waitUntil([&] { return !outcomes.isEmpty(); }));
    EXPECT_FALSE(outcomes[0]);
    // Holds what was sent since signIn() cleared the record, so the sign-in's own requests do not
    // count.
    QList<RecordedRequest> sent = apiService.requests();
    // A log without an id looks for a copy its lost upload answer left.
    sent.removeIf([](const RecordedRequest &request) { return request.path == WorkoutNetworkHelper::kListPath; });
    if (row.path.isEmpty()) {
        EXPECT_TRUE(sent.isEmpty());
        return;
    }
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].path, row.path);
    // Compares just the fields the row names; others in the body may change without failing the
    // test.
    QVariantMap body = jsonOf(sent[0]);
    for (auto it = row.body.cbegin(); it != row.body.cend(); ++it)
        EXPECT_EQ(body.value(it.key()), it.value()) << qPrintable(it.key());
}

INSTANTIATE_TEST_SUITE_P(
    LogTab, RowDeleteTest,
    ::testing::Values(
        RowDeleteCase{"PlanDayRowDeletesByName", 4, 2, 0, QString("g1"), "/fitness/deleteEnduranceWorkoutsForName",
                      {{"workoutName", "WEEK 2 DAY 2"}, {"trainingPlan", "0"}, {"apiVersion", 3}}},
        RowDeleteCase{"PlanLogWithoutIdDeletesItsPosition", 4, 0, 2, QString(""), "/fitness/deleteEnduranceWorkout",
                      {{"iteration", "3"}, {"workoutName", "WEEK 2 DAY 2"}}},
        RowDeleteCase{"FreeRunWithoutIdDeletesItsPosition", 27, 0, 2, QString(""), "/fitness/deleteEnduranceWorkout",
                      {{"iteration", "3"}}},
        RowDeleteCase{"SyncedLogDeletesByGuid", 4, 0, 0, QString("g-9"), "/fitness/deleteEnduranceWorkoutsByGuid",
                      {{"guids", QVariantList{QVariantMap{{"guid", "g-9"}}}}}},
        RowDeleteCase{"LogNeverSyncedDeletesNothingOnTheServer", 4, 0, 0, std::nullopt, QString(), {}}),
    [](const ::testing::TestParamInfo<RowDeleteCase> &info) { return std::string(info.param.name); });

TEST_F(WorkoutApiTest, RowDeleteRefusedIsAJournalRefusal)
{
    signIn();
    // Queues a one-off answer for this path, so the refusal does not depend on what the service
    // holds.
    apiService.enqueue("POST", "/fitness/deleteEnduranceWorkoutsByGuid",
                       ScriptedAnswer::json(QVariantMap{{"success", false}, {"errorString", "no"}}));
    auto log = makeLog(0, 0);
    log->setWorkoutGuid("g-1");
    KovaJournalAPIManager journal;
    std::optional<platform::Error> error;
    QString action;
    // Kept apart from the error, so that a callback without an error ends the wait too and then
    // fails the assertion below.
    bool done = false;
    journal.deleteWorkoutWithListLogModel({0, 0, 0, log}, [&](const std::optional<platform::Error> &e, const QString &a) {
        error = e;
        action = a;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "kJournalDomain");
    EXPECT_EQ(error->code, 9999999);
    EXPECT_EQ(action, "delete workout");
}

// ---- Upload outcomes ---------------------------------------------------------

TEST_F(WorkoutApiTest, AnAnswerWithoutSuccessOrWithoutIdFailsAndLeavesTheLogPending)
{
    // The first answer carries an id but no success, the second success but no id. Either lack
    // must fail the upload, since a log marked as sent without both would not be sent again.
    signIn();
    const QList<QVariantMap> answers{
        {{"success", false}, {"results", QVariantMap{{"saveEnduranceWorkout", QVariantMap{{"workoutGuid", "g"}}}}}},
        {{"success", true}, {"results", QVariantMap{}}},
    };
    for (const QVariantMap &answer : answers) {
        apiService.enqueue("POST", WorkoutNetworkHelper::kUploadPath, ScriptedAnswer::json(answer));
        SyncCalls outcome;
        // The total serves as a plain counter here: 0, then 1 after the increment at the loop's
        // end, so the second log ends a second after the first.
        auto log = makeLog(0, calls.total());
        api.syncWorkoutLog(log, outcome.onAnswer(), outcome.onFailure());
        ASSERT_TRUE(waitUntil([&] { return outcome.total() == 1; }));
        ASSERT_EQ(outcome.failures.size(), 1);
        EXPECT_EQ(outcome.failures[0].domain, "kJournalDomain");
        EXPECT_EQ(outcome.failures[0].code, 9999999);
        EXPECT_FALSE(log->uploaded());
        // The id "g" in the refused answer must not reach the log.
        EXPECT_EQ(log->workoutGuid(), QString());
        ++calls.successes;
    }
}

TEST_F(WorkoutApiTest, ALogEditedWhileItsUploadIsAwayStaysPendingAndADeletedOneStaysDeleted)
{
    signIn();
    auto edited = makeLog(0, 0);
    auto deleted = makeLog(1, 10);
    api.syncWorkoutLog(edited, calls.onAnswer(), calls.onFailure());
    api.syncWorkoutLog(deleted, calls.onAnswer(), calls.onFailure());
    // Both changes follow the calls directly, with no wait between, so they are made before the
    // test handles either answer. The uploaded flag is not touched here: the upload's end has to
    // notice the edit by itself.
    edited->setMessage("Edited after the form was built");
    m_logs->saveWorkoutLog(edited);
    m_logs->removeWorkoutLog(deleted);
    ASSERT_TRUE(waitForCalls(2));

    EXPECT_FALSE(edited->uploaded()) << "the edit goes up with a later upload";
    EXPECT_FALSE(edited->workoutGuid().isEmpty()) << "under the id the server gave it";
    const auto all = m_logs->getAllWorkoutLogs();
    ASSERT_EQ(all.size(), 1) << "the deleted log is not brought back";
    // Compares pointers: the store must still hand out the very object that was edited.
    EXPECT_EQ(all[0], edited);
}

// The pager uploads a log after an edit; when that log's upload is still on
// its way (the statistics screen sent it), the pager waits on it. The edit
// then goes up once that upload is back, not with the next launch.
TEST_F(WorkoutApiTest, AnEditThatWaitedOnAnUploadGoesUpOnceMore)
{
    signIn();
    auto log = makeLog(0, 0);
    api.syncWorkoutLog(log, calls.onAnswer(), calls.onFailure());
    log->setMessage("Added while it was on its way");
    log->setUploaded(false);
    m_logs->saveObject(log);
    // A second helper, as another screen would have, so the wait has to work across instances and
    // not just within one.
    WorkoutNetworkHelper pager;
    pager.syncWorkoutLog(log, calls.onAnswer(), calls.onFailure());
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(calls.successes, 2);
    EXPECT_TRUE(log->uploaded());
    // One upload from before the edit and one after it. Without an edit the second caller shares
    // the first upload and a single request is sent, as ALogOnItsWayIsNotSentTwice checks.
    ASSERT_EQ(uploads().size(), 2);
    const QVariantMap server = workouts.logsOf(kUser).value(0).toMap();
    EXPECT_EQ(server.value("message").toString(), "Added while it was on its way");
    EXPECT_EQ(log->workoutGuid(), server.value("guid").toString());
}

TEST_F(WorkoutApiTest, UnfinishedLogsAreRefusedWithoutARequest)
{
    signIn();
    // Status 1 instead of the 2 of a completed run; the refusal still arrives through the failure
    // block, so a caller that waits for an answer gets one.
    auto log = makeLog(0, 0, 1);
    api.syncWorkoutLog(log, calls.onAnswer(), calls.onFailure());
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_EQ(calls.failures.size(), 1);
    EXPECT_EQ(calls.failures[0].code, WorkoutNetworkHelper::kNotUploadable);
    EXPECT_TRUE(apiService.requests().isEmpty());
}

TEST_F(WorkoutApiTest, ALogOnItsWayIsNotSentTwice)
{
    signIn();
    auto log = makeLog(0, 0);
    WorkoutNetworkHelper other;
    api.syncWorkoutLog(log, calls.onAnswer(), calls.onFailure());
    other.syncWorkoutLog(log, calls.onAnswer(), calls.onFailure());
    ASSERT_TRUE(waitForCalls(2));
    // The second caller gets its own success once the first upload is back, though it sent
    // nothing.
    EXPECT_EQ(calls.successes, 2);
    EXPECT_EQ(uploads().size(), 1);
}

// ---- The route download ------------------------------------------------------

TEST_F(WorkoutApiTest, ARouteAnsweredWithAnErrorStatusFails)
{
    signIn();
    // The body is not empty, so the failure must come from the status; otherwise the page's text
    // would be passed on as route data.
    apiService.enqueue("POST", WorkoutNetworkHelper::kRoutePath, ScriptedAnswer::text("<html>oops</html>", 500, "text/html"));
    api.getBinaryRouteData(Global::appName(), 3, nameOf(0), "1", calls.onData(), calls.onFailure());
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(calls.failures.size(), 1);
}

// The limit runs on the manual clock, so the test steps over the thirty seconds instead of waiting
// for them.
TEST_F(WorkoutApiTest, ARouteDownloadTimesOutAfterThirtySecondsOfThePlatformClock)
{
    signIn();
    ScriptedAnswer held = ScriptedAnswer::text("late", 200, "application/octet-stream");
    held.hold = true;
    apiService.enqueue("POST", WorkoutNetworkHelper::kRoutePath, held);
    api.getBinaryRouteData(Global::appName(), 3, nameOf(0), "1", calls.onData(), calls.onFailure());
    // The request must have arrived before the clock moves, so that the steps below count against
    // a download under way.
    ASSERT_TRUE(waitUntil([&] { return apiService.requestCount() == 1; }));
    clock.clock.advance(29);
    // Gives a timeout that fired too early the chance to report before the check that nothing has.
    drainEvents();
    EXPECT_EQ(calls.total(), 0);
    // 29 + 2 = 31 seconds, just past the limit.
    clock.clock.advance(2);
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(calls.failures.size(), 1);
    // Lets the held answer go, so that the service does not keep it into the tear-down.
    apiService.releaseHeld();
}

} // namespace
} // namespace kova::test
