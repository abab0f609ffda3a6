// A run's end time as the sync sends and compares it: a run that ends just
// before a whole second, and listed runs whose date the device reads only
// by its zone's offset, or cannot read at all (issue 60, faults 1 and 2).

#include "app/services/sync/KovaJournalAPIManager.h"
#include "app/services/badges/Badge.h"
#include "app/services/badges/BadgeGenerator.h"
#include "app/features/history/pager/WorkoutLogsViewController.h"
#include "tests/app/services/sync/SyncTestSupport.h"

#include <algorithm>

#include <QLocale>
#include <QSet>
#include <QTimeZone>

namespace kova::test {
namespace {

// ---- The listed date, read in any zone ---------------------------------------

struct ListedDateCase
{
    const char *name;
    const char *text;
    std::optional<qint64> second;   // nullopt: it does not read
};

class ListedDateTest : public ::testing::TestWithParam<ListedDateCase>
{
};

TEST_P(ListedDateTest, ReadsToTheRightInstant)
{
    const ListedDateCase &row = GetParam();
    // The device's own zone plays no part: each text names its zone.
    ScopedTimeZone zone("Asia/Bangkok");
    const auto read = WorkoutWireFormat::completionDateFromText(QString::fromUtf8(row.text));
    if (!row.second) {
        EXPECT_FALSE(read.has_value()) << qPrintable(read->toString(Qt::ISODate));
        return;
    }
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->toSecsSinceEpoch(), *row.second);
}

// 1'700'000'000 is 2023-11-14 22:13:20 UTC; 1'686'744'000 2023-06-14 12:00:00 UTC.
INSTANTIATE_TEST_SUITE_P(
    CompletionDate, ListedDateTest,
    ::testing::Values(
        // Read by ICU: UTC, GMT, the US zones and the offsets it knows
        // ("GMT+01:00", "GMT-3", "UTC+5:30", a bare "-0300").
        ListedDateCase{"Utc", "Tue Nov 14 22:13:20 UTC 2023", 1'700'000'000},
        ListedDateCase{"Gmt", "Tue Nov 14 22:13:20 GMT 2023", 1'700'000'000},
        ListedDateCase{"Est", "Tue Nov 14 17:13:20 EST 2023", 1'700'000'000},
        ListedDateCase{"Edt", "Wed Jun 14 08:00:00 EDT 2023", 1'686'744'000},
        ListedDateCase{"Pst", "Tue Nov 14 14:13:20 PST 2023", 1'700'000'000},
        ListedDateCase{"GmtOffset", "Tue Nov 14 23:13:20 GMT+01:00 2023", 1'700'000'000},
        ListedDateCase{"GmtNegativeOffset", "Tue Nov 14 18:43:20 GMT-03:30 2023", 1'700'000'000},
        ListedDateCase{"UtcShortOffset", "Wed Nov 15 03:43:20 UTC+5:30 2023", 1'700'000'000},
        ListedDateCase{"BareOffset", "Tue Nov 14 19:13:20 -0300 2023", 1'700'000'000},
        // Read by the zone table, where ICU refuses the name: the common
        // names, east and west of Greenwich.
        ListedDateCase{"Cet", "Tue Nov 14 23:13:20 CET 2023", 1'700'000'000},
        ListedDateCase{"Cest", "Wed Jun 14 14:00:00 CEST 2023", 1'686'744'000},
        ListedDateCase{"Bst", "Wed Jun 14 13:00:00 BST 2023", 1'686'744'000},
        ListedDateCase{"Jst", "Wed Nov 15 07:13:20 JST 2023", 1'700'000'000},
        ListedDateCase{"Aedt", "Wed Nov 15 09:13:20 AEDT 2023", 1'700'000'000},
        ListedDateCase{"Msk", "Wed Nov 15 01:13:20 MSK 2023", 1'700'000'000},
        ListedDateCase{"Eet", "Wed Nov 15 00:13:20 EET 2023", 1'700'000'000},
        ListedDateCase{"Nzdt", "Wed Nov 15 11:13:20 NZDT 2023", 1'700'000'000},
        ListedDateCase{"NewfoundlandHalfHourWest", "Tue Nov 14 18:43:20 NST 2023", 1'700'000'000},
        ListedDateCase{"Brt", "Tue Nov 14 19:13:20 BRT 2023", 1'700'000'000},
        ListedDateCase{"Sst", "Tue Nov 14 11:13:20 SST 2023", 1'700'000'000},
        // Read by the offset reader, where ICU refuses the form: "GMT" with
        // four digits and no colon, either side of Greenwich.
        ListedDateCase{"GmtOffsetWithoutColon", "Wed Nov 15 03:43:20 GMT+0530 2023", 1'700'000'000},
        ListedDateCase{"GmtNegativeOffsetWithoutColon", "Tue Nov 14 18:43:20 GMT-0330 2023", 1'700'000'000},
        // What never reads: names that mean two zones are not guessed at.
        ListedDateCase{"IstMeansTwoZones", "Wed Nov 15 03:43:20 IST 2023", std::nullopt},
        ListedDateCase{"CstMeansTwoZones", "Tue Nov 14 16:13:20 CST 2023", std::nullopt},
        ListedDateCase{"Missing", "", std::nullopt},
        ListedDateCase{"UnknownZone", "Tue Nov 14 22:13:20 XYZ 2023", std::nullopt},
        ListedDateCase{"UploadForm", "2023-11-14 22:13:20+0000", std::nullopt},
        ListedDateCase{"OffsetTooFar", "Tue Nov 14 22:13:20 GMT+25:00 2023", std::nullopt}),
    [](const ::testing::TestParamInfo<ListedDateCase> &info) { return std::string(info.param.name); });

// ---- End times with a fraction of a second --------------------------------------

class SyncEndAndDateTest : public WorkoutSyncTest
{
protected:
    // A pass; answers whether it asked to import (and then answers `answer`).
    bool passAsked(int answer = 1)
    {
        helper->synchWorkoutsToServer();
        EXPECT_TRUE(waitUntil([] {
            return !SyncWorkoutHelper::syncInProgress() || !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty();
        }));
        const bool asked = !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty();
        for (auto *prompt : alertsTitled(SyncWorkoutHelper::kPromptTitle))
            prompt->dismissWithClickedButtonIndex(answer, false);
        EXPECT_TRUE(waitUntil([] { return !SyncWorkoutHelper::syncInProgress(); }));
        return asked;
    }
    // Dismisses the "Sync problem" alerts up; answers how many there were.
    static int problemsShown()
    {
        const auto shown = alertsTitled(SyncWorkoutHelper::kProblemTitle);
        for (auto *alert : shown)
            alert->dismissWithClickedButtonIndex(0, false);
        return int(shown.size());
    }
    QVariantMap listedUnder(const QString &guid) const
    {
        for (const QVariant &item : workouts.logsOf(kUser)) {
            if (item.toMap().value("guid").toString() == guid)
                return item.toMap();
        }
        return {};
    }
    static qint64 positionOf(const std::shared_ptr<WorkoutLogRecord> &log)
    {
        return DBDataHelperManager::sharedManager().workoutDayArrayWithIndex(quint32(log->workoutIndex())).indexOf(log);
    }
};

// makeLog's end offset 0.
constexpr double kEndOrigin = 1'700'000'000.0 - 2000;

TEST_F(SyncEndAndDateTest, TheEndSecondIsTheMillisecondsItRoundsTo)
{
    EXPECT_EQ(WorkoutWireFormat::endSecond(1'700'000'000.0), 1'700'000'000);
    EXPECT_EQ(WorkoutWireFormat::endSecond(1'700'000'000.4), 1'700'000'000);
    EXPECT_EQ(WorkoutWireFormat::endSecond(1'700'000'000.9994), 1'700'000'000);
    EXPECT_EQ(WorkoutWireFormat::endSecond(1'700'000'000.9996), 1'700'000'001);
    EXPECT_EQ(WorkoutWireFormat::endSecond(0.0), 0);

    // What goes up is what a copy is compared by.
    auto log = makeLog(0, 2000.9996);
    const QVariantMap fields = WorkoutWireFormat::uploadFields(*log, 1, nameOf(0));
    const QString listedDate = WorkoutEndpoints::listDateFromUploadDate(fields.value("completionDate").toString());
    EXPECT_EQ(listedDate, QStringLiteral("Tue Nov 14 22:13:21 UTC 2023"));
    QVariantMap listed = serverLog(0, "1", listedDate);
    listed.insert("elapsedTime", fields.value("elapsedTime"));
    EXPECT_TRUE(WorkoutWireFormat::isListedCopyOf(plan(), listed, *log));
    listed.insert("completionDate", QStringLiteral("Tue Nov 14 22:13:20 UTC 2023"));
    EXPECT_FALSE(WorkoutWireFormat::isListedCopyOf(plan(), listed, *log)) << "the second before is another run";
}

// A run ending 0.4 ms before a whole second went up as the next second and
// was compared by the one before: it never matched its own copy.
TEST_F(SyncEndAndDateTest, ARunEndingJustBeforeAWholeSecondSyncsOnceAndIsFoundByItsPlace)
{
    signIn();
    auto log = makeLog(0, 100.9996);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(log->uploaded());
    ASSERT_EQ(uploads().size(), 1);
    const QString guid = log->workoutGuid();
    ASSERT_EQ(workouts.logsOf(kUser).size(), 1);
    EXPECT_TRUE(WorkoutWireFormat::isListedCopyOf(plan(), workouts.logsOf(kUser).first().toMap(), *log))
        << "its own copy";

    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_FALSE(passAsked()) << "the run is offered for import in pass " << pass;
        EXPECT_EQ(problemsShown(), 0);
    }
    EXPECT_EQ(uploads().size(), 1) << "sent once";
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 1);
    EXPECT_EQ(log->workoutGuid(), guid);
    EXPECT_TRUE(log->uploaded());
    EXPECT_EQ(workouts.logsOf(kUser).size(), 1);

    // As moved from the legacy archive: deleted by its place, found there.
    log->setWorkoutGuid(QString());
    m_logs->saveWorkoutLog(log);
    std::optional<std::optional<platform::Error>> deleted;
    auto journal = std::make_shared<KovaJournalAPIManager>();
    journal->deleteWorkoutWithListLogModel(KovaJournalAPIManager::Row{0, 0, 0, log},
                                           [&](const std::optional<platform::Error> &error, const QString &) { deleted = error; });
    ASSERT_TRUE(waitUntil([&] { return deleted.has_value(); }));
    EXPECT_FALSE(*deleted);
    EXPECT_TRUE(workouts.logsOf(kUser).isEmpty()) << "the delete by place found no copy";
}

// Its upload's answer lost, the run finds its copy on the server: it is not
// offered for import, and takes the copy's id (and sends its fields again
// under it, as the copy holds other ones).
TEST_F(SyncEndAndDateTest, ARunEndingJustBeforeAWholeSecondWhoseAnswerWasLostTakesItsCopy)
{
    signIn();
    auto log = makeLog(2, 300.9998);
    const QString guid = seedCopyOf(*log, "1");
    EXPECT_FALSE(passAsked()) << "its own copy is offered for import";
    EXPECT_EQ(log->workoutGuid(), guid);
    EXPECT_TRUE(log->uploaded());
    const qsizetype sent = uploads().size();
    EXPECT_LE(sent, 1);
    EXPECT_FALSE(passAsked());
    EXPECT_EQ(uploads().size(), sent) << "sent again";
    EXPECT_EQ(log->workoutGuid(), guid);
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 1);
    EXPECT_EQ(workouts.logsOf(kUser).size(), 1);
}

// ---- Listed dates the device could not read ----------------------------------------

// How another device's server copy writes its date.
struct ForeignDateCase
{
    const char *name;
    const char *zone;    // nullptr: no date at all
    int offsetSeconds;
    bool reads;          // whether the device reads the zone
    bool earlier;        // the other device's run ends before the user's
};

class ForeignDate : public SyncEndAndDateTest, public ::testing::WithParamInterface<ForeignDateCase>
{
protected:
    static QString dateIn(qint64 second, int offsetSeconds, const QString &zone)
    {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(second, QTimeZone(offsetSeconds));
        return QLocale::c().toString(local, QStringLiteral("ddd MMM dd HH:mm:ss")) + " " + zone + " "
               + QString::number(local.date().year());
    }
};

// The other device's run of the user's workout is imported once, keeps its
// place and id; the user's own run keeps its id, is never held, and an edit
// of it goes up at its place. No "Sync problem" on any pass.
TEST_P(ForeignDate, AListedRunIsImportedOnceAndHoldsNoOtherRunsPlace)
{
    const ForeignDateCase &row = GetParam();
    signIn();
    auto own = makeLog(0, 1000);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(own->uploaded());
    const QString ownGuid = own->workoutGuid();

    const qint64 otherEnd = qint64(kEndOrigin) + (row.earlier ? 400 : 1600);
    QVariantMap other = serverLog(0, row.earlier ? "1" : "2",
                                  row.zone ? dateIn(otherEnd, row.offsetSeconds, row.zone) : QString());
    if (!row.zone)
        other.remove("completionDate");
    other.insert("elapsedTime", "1900000");
    other.insert("message", "from the other device");
    const QString otherGuid = workouts.insertLog(kUser, other);
    const qsizetype uploadsBefore = uploads().size();

    EXPECT_TRUE(passAsked(1)) << "the other device's run is offered";
    ASSERT_EQ(m_logs->getAllWorkoutLogs().size(), 2);
    EXPECT_EQ(problemsShown(), 0);
    const auto imported = m_logs->workoutLogsByWorkoutByUuid(otherGuid);
    ASSERT_TRUE(imported);
    if (row.reads) {
        EXPECT_EQ(WorkoutWireFormat::endSecond(imported->workoutEndTime()), otherEnd) << "its date read";
    }
    EXPECT_EQ(positionOf(imported), row.earlier ? 0 : 1) << "it sits at the place the server lists it at";
    EXPECT_EQ(positionOf(own), row.earlier ? 1 : 0);

    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_FALSE(passAsked(1)) << "offered again in pass " << pass;
        EXPECT_EQ(problemsShown(), 0) << "pass " << pass;
    }
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 2) << "imported once";
    EXPECT_EQ(uploads().size(), uploadsBefore) << "nothing went up again";
    EXPECT_EQ(own->workoutGuid(), ownGuid);
    EXPECT_TRUE(own->uploaded());
    EXPECT_EQ(imported->workoutGuid(), otherGuid);
    EXPECT_TRUE(imported->uploaded());

    // The user's run is not held: an edit goes up, at its place, under its id.
    own->setMessage("edited");
    own->setUploaded(false);
    m_logs->saveWorkoutLog(own);
    EXPECT_FALSE(passAsked(1));
    EXPECT_EQ(problemsShown(), 0);
    EXPECT_TRUE(own->uploaded());
    EXPECT_EQ(own->workoutGuid(), ownGuid);
    EXPECT_EQ(listedUnder(ownGuid).value("message").toString(), QStringLiteral("edited"));
    EXPECT_EQ(listedUnder(otherGuid).value("message").toString(), QStringLiteral("from the other device"));
    EXPECT_EQ(workouts.logsOf(kUser).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    SyncEndAndDate, ForeignDate,
    ::testing::Values(ForeignDateCase{"NoDateLater", nullptr, 0, false, false},
                      ForeignDateCase{"NoDateEarlier", nullptr, 0, false, true},
                      ForeignDateCase{"UnknownZoneLater", "XYZ", 0, false, false},
                      ForeignDateCase{"UnknownZoneEarlier", "XYZ", 0, false, true},
                      ForeignDateCase{"CestLater", "CEST", 7200, true, false},
                      ForeignDateCase{"CetEarlier", "CET", 3600, true, true},
                      ForeignDateCase{"BstLater", "BST", 3600, true, false},
                      ForeignDateCase{"JstEarlier", "JST", 32400, true, true},
                      ForeignDateCase{"IstLater", "IST", 19800, false, false}),
    [](const ::testing::TestParamInfo<ForeignDateCase> &info) { return std::string(info.param.name); });

// Two runs of a workout without a date, after the user's: both are offered
// and imported once (neither is taken for a copy of the other), each at its
// place.
TEST_F(SyncEndAndDateTest, TwoListedRunsWithoutADateAreBothImportedOnceAtTheirPlaces)
{
    signIn();
    auto own = makeLog(1, 1000);
    ASSERT_TRUE(runPass(helper));
    QStringList guids;
    for (const char *place : {"2", "3"}) {
        QVariantMap undated = serverLog(1, place);
        undated.remove("completionDate");
        undated.insert("elapsedTime", QString::number(1900000 + 1000 * QString(place).toInt()));
        guids << workouts.seedLog(kUser, undated);
    }
    EXPECT_TRUE(passAsked(1));
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_FALSE(passAsked(1)) << "offered again in pass " << pass;
        EXPECT_EQ(problemsShown(), 0) << "pass " << pass;
    }
    ASSERT_EQ(m_logs->getAllWorkoutLogs().size(), 3);
    for (qsizetype i = 0; i < guids.size(); ++i) {
        const auto log = m_logs->workoutLogsByWorkoutByUuid(guids.at(i));
        ASSERT_TRUE(log) << "place " << i + 2;
        EXPECT_EQ(positionOf(log), i + 1);
    }
    EXPECT_TRUE(own->uploaded());
    EXPECT_EQ(workouts.logsOf(kUser).size(), 3);
}

// A run of the user's, not sent yet, ends before the other device's run
// listed without a date at place 1 (by the dated run after it): imported,
// that run moves up to place 2, and the user's run takes place 1. While
// the user's run cannot land there, the copy left at place 1 is still the
// imported run's, though that run went up under another id: it is never
// offered again.
TEST_F(SyncEndAndDateTest, ACopyLeftBehindByARunImportedWithoutADateIsNeverOfferedAgain)
{
    signIn();
    auto own = makeLog(2, 100);
    QVariantMap undated = serverLog(2, "1");
    undated.remove("completionDate");
    undated.insert("elapsedTime", "2100000");
    const QString undatedGuid = workouts.seedLog(kUser, undated);
    QVariantMap later = serverLog(2, "2", "Tue Nov 14 22:00:00 UTC 2023");
    later.insert("elapsedTime", "2300000");
    workouts.seedLog(kUser, later);
    // The user's run never lands at place 1 while this holds.
    expectSyncProblems(4);   // the passes whose upload at place 1 failed
    apiService.setFaults([](const RecordedRequest &request) {
        return request.path == WorkoutNetworkHelper::kUploadPath && formOf(request).value("iteration") == "1"
                   ? LocalService::Fault::ServerError
                   : LocalService::Fault::None;
    });

    EXPECT_TRUE(passAsked(1));
    // By its elapsed time: it went up again to place 2, under that place's id.
    std::shared_ptr<WorkoutLogRecord> imported;
    for (const auto &log : m_logs->getAllWorkoutLogs()) {
        if (log->workoutTime() == 2100)
            imported = log;
    }
    ASSERT_TRUE(imported);
    EXPECT_EQ(positionOf(imported), 1) << "after the user's run";
    EXPECT_NE(imported->workoutGuid(), undatedGuid) << "the run moved up a place";
    EXPECT_EQ(listedUnder(undatedGuid).value("iteration").toString(), QStringLiteral("1")) << "its copy is left";
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_FALSE(passAsked(1)) << "the copy left at place 1 is offered in pass " << pass;
        problemsShown();
    }
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 3);

    apiService.setFaults({});
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_FALSE(passAsked(1)) << "offered in pass " << pass << " after the fault";
        problemsShown();
    }
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 3);
    EXPECT_TRUE(own->uploaded());
    EXPECT_EQ(positionOf(own), 0);
    const QVariantList held = workouts.logsOf(kUser);
    EXPECT_EQ(held.size(), 3);
    for (const auto &log : m_logs->getAllWorkoutLogs()) {
        EXPECT_TRUE(log->uploaded());
        const QVariantMap copy = listedUnder(log->workoutGuid());
        EXPECT_TRUE(WorkoutWireFormat::isListedCopyOf(plan(), copy, *log));
        EXPECT_EQ(copy.value("iteration").toString(), QString::number(positionOf(log) + 1));
    }
}

// A listed run without a date is placed between its neighbours' ends, and
// the middle of that span is where a run of the user's, not sent yet, may
// end: the imported run must not take that run's end, or the two are one
// run to every comparison (each goes up over the other's copy, one of them
// leaves the server and the other is on it twice).
TEST_F(SyncEndAndDateTest, ARunImportedWithoutADateTakesNoEndOfAnUnsentRun)
{
    signIn();
    auto own = makeLog(0, 400);   // midway between the dated runs below
    QVariantMap first = serverLog(0, "1", "Tue Nov 14 21:45:00 UTC 2023");
    first.insert("elapsedTime", "2100000");
    workouts.seedLog(kUser, first);
    QVariantMap undated = serverLog(0, "2");
    undated.remove("completionDate");
    undated.insert("elapsedTime", "2250000");
    undated.insert("message", "from the other device");
    workouts.seedLog(kUser, undated);
    QVariantMap last = serverLog(0, "3", "Tue Nov 14 21:48:20 UTC 2023");
    last.insert("elapsedTime", "2300000");
    workouts.seedLog(kUser, last);

    EXPECT_TRUE(passAsked(1));
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_FALSE(passAsked(1)) << "offered again in pass " << pass;
        EXPECT_EQ(problemsShown(), 0) << "pass " << pass;
    }
    // Each run edited and sent again, the imported one first.
    auto logs = m_logs->getAllWorkoutLogs();
    ASSERT_EQ(logs.size(), 4);
    std::stable_partition(logs.begin(), logs.end(), [&](const auto &log) { return log != own; });
    for (const auto &log : logs) {
        log->setMessage(QStringLiteral("edited %1").arg(log->workoutTime()));
        log->setUploaded(false);
        m_logs->saveWorkoutLog(log);
        EXPECT_FALSE(passAsked(1)) << "offered after the edit of the run of " << log->workoutTime() << " s";
        EXPECT_EQ(problemsShown(), 0);
    }
    QSet<qint64> ends;
    for (const auto &log : logs)
        ends.insert(WorkoutWireFormat::endSecond(log->workoutEndTime()));
    EXPECT_EQ(ends.size(), 4) << "two runs share an end second";
    EXPECT_TRUE(own->uploaded());
    const QVariantList held = workouts.logsOf(kUser);
    EXPECT_EQ(held.size(), 4);
    int undatedCopies = 0;
    int ownCopies = 0;
    for (const QVariant &item : held) {
        const QVariantMap copy = item.toMap();
        undatedCopies += copy.value("elapsedTime").toString() == QStringLiteral("2250000");
        ownCopies += copy.value("elapsedTime").toString() == QString::number(qint64(own->workoutTime()) * 1000);
    }
    EXPECT_EQ(undatedCopies, 1) << "the run without a date";
    EXPECT_EQ(ownCopies, 1) << "the user's run";
    for (const auto &log : logs) {
        EXPECT_TRUE(log->uploaded());
        EXPECT_TRUE(WorkoutWireFormat::isListedCopyOf(plan(), listedUnder(log->workoutGuid()), *log))
            << "the copy under the id of the run of " << log->workoutTime() << " s";
    }
}

// With no dated run of its workout to place it by, a run without a date
// ends its place's seconds after 1970 (place 1: 1 s), the end of a run
// the user recorded with the clock at 1970: it takes the next free second.
TEST_F(SyncEndAndDateTest, ARunImportedWithoutADateOrNeighboursTakesNoEndOfAnUnsentRun)
{
    signIn();
    auto own = makeLog(0, 1 - kEndOrigin);   // ends 1 s after 1970
    ASSERT_EQ(WorkoutWireFormat::endSecond(own->workoutEndTime()), 1);
    QVariantMap undated = serverLog(0, "1");
    undated.remove("completionDate");
    undated.insert("elapsedTime", "2250000");
    workouts.seedLog(kUser, undated);

    EXPECT_TRUE(passAsked(1));
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_FALSE(passAsked(1)) << "offered again in pass " << pass;
        EXPECT_EQ(problemsShown(), 0) << "pass " << pass;
    }
    const auto logs = m_logs->getAllWorkoutLogs();
    ASSERT_EQ(logs.size(), 2);
    EXPECT_NE(WorkoutWireFormat::endSecond(logs.at(0)->workoutEndTime()),
              WorkoutWireFormat::endSecond(logs.at(1)->workoutEndTime()))
        << "two runs share an end second";
    EXPECT_EQ(workouts.logsOf(kUser).size(), 2);
}

// Runs imported without a date end their places' seconds after 1970, or
// between their dated neighbours: neither is their date. Three of them earn
// no badge of three runs in a week of 1970, and their pages show no date;
// three dated runs of one week earn that week's badge as before.
TEST_F(SyncEndAndDateTest, RunsImportedWithoutADateEarnNoBadgeOfTheirMadeUpWeekAndShowNoDate)
{
    signIn();
    QStringList undatedIds;
    for (qint32 index : {0, 1}) {
        QVariantMap undated = serverLog(index, "1");
        undated.remove("completionDate");
        undatedIds << workouts.seedLog(kUser, undated);
    }
    undatedIds << workouts.seedLog(kUser, serverLog(2, "1", "Tue Nov 14 19:00:00 QQT 2023"));
    const QStringList oneWeek{"Tue Nov 14 18:00:00 UTC 2023", "Wed Nov 15 18:00:00 UTC 2023",
                              "Thu Nov 16 18:00:00 UTC 2023"};
    for (qint32 index : {3, 4, 5})
        workouts.seedLog(kUser, serverLog(index, "1", oneWeek.at(index - 3)));
    EXPECT_TRUE(passAsked(1));
    ASSERT_EQ(m_logs->getAllWorkoutLogs().size(), 6);

    QList<std::pair<qint64, qint64>> weeks;   // year, week
    for (const BadgePtr &badge : BadgeGenerator::calculateBadgesFromLocalWorkoutLogs()) {
        if (const auto weekly = std::dynamic_pointer_cast<FrequencyWeeklyBadge>(badge))
            weeks << std::pair{weekly->year(), weekly->weekOfYear()};
    }
    ASSERT_EQ(weeks.size(), 1) << "a badge of a made-up week";
    EXPECT_EQ(weeks.first().first, 2023);
    for (const QString &id : undatedIds) {
        const auto log = m_logs->workoutLogsByWorkoutByUuid(id);
        ASSERT_TRUE(log);
        EXPECT_EQ(WorkoutLogsViewController::logDateForWorkout(log), QString()) << "a made-up date shown";
    }
}

// The server may come to list a run the device sent with a date the device
// cannot read (in a zone it does not know): the run under the log's own id
// is still the log's copy. Nothing is offered, sent again or held.
TEST_F(SyncEndAndDateTest, ARunTheDeviceSentListedWithoutAReadableDateIsStillItsCopy)
{
    signIn();
    auto own = makeLog(0, 1000);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(own->uploaded());
    QVariantMap listed = listedUnder(own->workoutGuid());
    ASSERT_FALSE(listed.isEmpty());
    listed.insert("completionDate", "Tue Nov 14 22:13:20 XYZ 2023");
    workouts.seedLog(kUser, listed);
    ASSERT_EQ(listedUnder(own->workoutGuid()).value("completionDate").toString(),
              QStringLiteral("Tue Nov 14 22:13:20 XYZ 2023"));
    const qsizetype uploadsBefore = uploads().size();

    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_FALSE(passAsked(1)) << "the user's own run is offered in pass " << pass;
        EXPECT_EQ(problemsShown(), 0) << "pass " << pass;
    }
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 1);
    EXPECT_EQ(uploads().size(), uploadsBefore) << "sent again";
    EXPECT_TRUE(own->uploaded());
    EXPECT_EQ(workouts.logsOf(kUser).size(), 1);
}

} // namespace
} // namespace kova::test
